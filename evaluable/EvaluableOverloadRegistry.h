// The table that binds every operator and function call of the expression language to the typed
// node that implements it: by the intrinsic's name and the value types of its typed arguments.
// When no overload takes the argument types exactly, the cheapest implicit conversion wins (the
// conversion costs of ImplicitConversionTable, a flat price for conversions that exist only as
// "ImplicitTo..." overloads), the first registered among equals; the converted arguments are
// typed again for the chosen parameter types. A name written in another case is accepted with a
// warning asking the data designers to mend it. A second table finds the generated (compiled)
// node registered for the digest of an expression's canonical form.
//
// Filled on the start-up thread while the expression module starts; read without locks after.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/Vector.h"
#include "evaluable/EvaluatorFactoryEntry.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TEvaluable;
class TEvaluationContext;
class TGlobalEvaluableCache;
class TTypingFrame;

// Intrinsic names: interned, compared as 16-bit indices; spellings differing in case differ.
using TIntrinsicNameToken = TFastToken0;

// The name of a call and the value types of its arguments, in call order.
struct TOverloadSignature {
  // Most intrinsics take one or two arguments.
  static constexpr std::uint32_t InPlaceArgumentCount = 2;

  TContiguousVectorWithInSituStorage<std::int32_t, InPlaceArgumentCount> ArgumentTypes;
  TIntrinsicNameToken Name;
};

// Builds the typed node of an overload on its typed arguments, or null when it cannot.
using TOverloadFactory = TAbstractTypedEvaluable *(*)(TAbstractTypedEvaluable *const *arguments,
                                                      std::uint32_t count, TTypingFrame *frame);
// Builds a generated node on the leaves of an expression's canonical form.
using TGeneratedFactory = TAbstractTypedEvaluable *(*)(TAbstractTypedEvaluable *const *leaves,
                                                       std::uint32_t count, TTypingFrame *frame);

// One registered overload: a typing factory, or an operator family's factory (which takes the
// calling site's variability from the frame).
struct TOverloadRecord {
  TOverloadSignature Signature;
  TOverloadFactory Factory = nullptr;
  TEvaluatorFactory Evaluator = nullptr;

  // The factory's node for the arguments, or null.
  TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *arguments, std::uint32_t count,
                                  TTypingFrame *frame) const;
};

// The overloads of one name, in registration order.
struct TOverloadList {
  TIntrinsicNameToken Name;
  evector<TOverloadRecord> Records;
};

// A 16-byte digest of a canonical expression form.
struct TGeneratedDigest {
  static constexpr std::uint32_t Size = 16;
  std::uint8_t Bytes[Size] = {};
  friend bool operator==(const TGeneratedDigest &, const TGeneratedDigest &) = default;
};

// Name keys hash the 16-bit index with the registry's own mix.
struct TIntrinsicNameHash {
  std::uint32_t operator()(const TIntrinsicNameToken &token) const;
};
// Digests are already uniform: their first four bytes, little-endian.
struct TGeneratedDigestHash {
  std::uint32_t operator()(const TGeneratedDigest &digest) const;
};

class TEvaluableOverloadRegistry final : public Meta::TSingleton<TEvaluableOverloadRegistry, 0> {
public:
  // The cost of an argument that needs no conversion.
  static constexpr std::uint32_t ExactCost = 0;
  // The flat cost of a conversion that exists only as an "ImplicitTo..." overload: dearer than any
  // entry of the cost table, so table conversions win.
  static constexpr std::uint32_t OverloadConversionCost = 1048576;
  // The cost of an overload that cannot take the arguments.
  static constexpr std::uint32_t ImpossibleCost = 0xFFFFFFFFu;
  // Type codes the conversion names exist for.
  static constexpr std::int32_t ConversionNameCount = 38;
  // Prefix of generated-node names, followed by the digest's 32 hexadecimal digits.
  static constexpr const char *GeneratedPrefix = "CodeGen";

  // What a new registry holds.
  enum class EContents { Empty, BuiltInOverloads };

  // An empty registry, published as the instance.
  TEvaluableOverloadRegistry();
  // A registry published as the instance; the expression module starts it with the whole
  // vocabulary of the language in its registration order (BuiltInOverloads.h).
  explicit TEvaluableOverloadRegistry(EContents contents);
  // Frees both tables, then withdraws the instance.
  ~TEvaluableOverloadRegistry() override;

  // Appends the overload to its name's list (no duplicate check: an earlier record with the same
  // types hides a later one).
  void RegisterOverload(const TOverloadSignature &signature, TOverloadFactory factory);
  // Appends an operator family's overload.
  void RegisterEvaluator(const TEvaluatorFactoryEntry &entry);
  // Appends every entry of the tables, in order.
  void RegisterEvaluators(TListView<TEvaluatorFactoryEntry> entries);
  // Shorthands building the signature from a name and argument types.
  void Register(const char *name, TOverloadFactory factory);
  void Register(const char *name, std::int32_t type, TOverloadFactory factory);
  void Register(const char *name, std::int32_t first, std::int32_t second,
                TOverloadFactory factory);
  void Register(const char *name, std::int32_t first, std::int32_t second, std::int32_t third,
                TOverloadFactory factory);
  void RegisterRepeated(std::uint32_t count, const char *name, std::int32_t type,
                        TOverloadFactory factory);
  // Stores a generated node's factory under the digest its name spells ("CodeGen" and 32 hex
  // digits, either case; an empty digit text gives the zero digest).
  void RegisterGenerated(const char *name, TGeneratedFactory factory);

  // The typed node of the call: an exact overload, else the cheapest convertible one with its
  // arguments typed again from the untyped ones. Never null: throws EStatificationException.
  TAbstractTypedEvaluable *
  CreateTypedOverload(TIntrinsicNameToken name, TAbstractTypedEvaluable *const *typed,
                      TEvaluable *const *untyped, std::uint32_t count, TGlobalEvaluableCache &cache,
                      const TEvaluationContext *context, TTypingFrame *frame) const;
  // The exact overload's node, or null (no case recovery, no conversion).
  TAbstractTypedEvaluable *TryCreateExact(TIntrinsicNameToken name,
                                          TAbstractTypedEvaluable *const *typed,
                                          std::uint32_t count, TTypingFrame *frame) const;
  // TryCreateExact, throwing EStatificationException instead of answering null.
  TAbstractTypedEvaluable *CreateExact(TIntrinsicNameToken name,
                                       TAbstractTypedEvaluable *const *typed, std::uint32_t count,
                                       TTypingFrame *frame) const;
  // The generated node of the digest built on the leaves and interned in the cache, linked as
  // the node's substitute twin; null when none is registered.
  TAbstractTypedEvaluable *CreateGenerated(TAbstractTypedEvaluable &node,
                                           const TGeneratedDigest &digest,
                                           TAbstractTypedEvaluable *const *leaves,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           TTypingFrame *frame) const;

  // True when a generated node's factory is stored under the digest.
  bool HasGenerated(const TGeneratedDigest &digest) const;
  // The overloads of the name, or null.
  const TOverloadList *FindList(TIntrinsicNameToken name) const;
  // The first list, in table order, whose name equals the name ignoring ASCII case; or null.
  const TOverloadList *FindListIgnoringCase(TIntrinsicNameToken name) const;
  // What the record costs for the actual argument types (ImpossibleCost when it cannot take them).
  std::uint32_t ComputeCost(const TOverloadSignature &record, const std::int32_t *actual,
                            std::uint32_t count) const;
  // The cost of handing a value of type `from` to a parameter of type `to`, or ImpossibleCost.
  std::uint32_t ComputeConversionCost(std::int32_t from, std::int32_t to) const;
  // True when `to` equals `from` or the conversion overloads of `to` take `from`.
  bool HasImplicitConversion(std::int32_t from, std::int32_t to) const;

  // The name of the conversion to a type code ("ImplicitToFloat"...), built once.
  static TIntrinsicNameToken GetImplicitConversionName(std::int32_t type);
  // Parses a generated-node name into its digest.
  static TGeneratedDigest ParseGeneratedName(const char *name);

private:
  TFastHashMap<TIntrinsicNameToken, TOverloadList *, TIntrinsicNameHash> Names;
  TFastHashMap<TGeneratedDigest, TGeneratedFactory, TGeneratedDigestHash> Generated;
};

} // namespace Qelvane::Evaluable
