// The executable form of an expression of the game data: every node of a typed expression tree is
// a TAbstractTypedEvaluable. Typing builds trees of them; data objects, particles and actions then
// evaluate the roots again and again, for one value or for a batch (one value per particle...).
// The base carries what every node shares: the value type, the variability (how often the value
// may change), the children, a one-value cache checked against a change stamp, the evaluation
// protocol into raw memory and into function results, the link to a generated twin, and the flags
// the global cache uses to share and sweep nodes. Nodes come from pools by size class.
//
// Evaluation runs on many threads at once. Caches of plain values are read without a lock: the
// stamp is published with release/acquire and checked again around the copy, so a copy that
// overlapped a refresh is thrown away. Caches of strings and counted references are refreshed and
// copied out under one process-wide lock, the reference being taken before the lock is left.
#pragma once

#include "application/tasks/Variabilities.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "evaluable/EvaluableMemory.h"
#include "evaluable/EvaluationContext.h"
#include "evaluable/FunctionResult.h"
#include "evaluable/TypedEvaluableDescription.h"
#include "evaluable/VariabilityIndex.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qelvane {
class TCriticalSection;
}

namespace Qelvane::Evaluable {

class TTypingFrame;

// The per-value function of a node, run by the byte-code evaluator over one working buffer: reads
// operand i at base + offsets[i] (i from 1) and stores the result at base + offsets[0].
using TRawFunction = void (*)(std::uint8_t *base, const std::uint32_t *offsets,
                              const TEvaluationContext &context);
// The raw function of nodes that have none: writes nothing.
inline void IgnoreRawFunctionCall(std::uint8_t *, const std::uint32_t *,
                                  const TEvaluationContext &) {}

// The lock under which caches of strings and counted references are refreshed and read.
TCriticalSection &GetTypedEvaluableCacheLock();

class TAbstractTypedEvaluable : public RTTI::TClassWithVirtualDestructor, public TSafeCountable {
public:
  // Flags.
  static constexpr std::uint8_t FlagCached = 0x01;
  static constexpr std::uint8_t FlagMarked = 0x02;
  static constexpr std::uint8_t FlagResultsByReference = 0x04;
  static constexpr std::uint8_t FlagSubstitute = 0x08;
  static constexpr std::uint8_t FlagNeverCache = 0x10;
  static constexpr std::uint8_t FlagContextDependent = 0x20;
  static constexpr std::uint8_t FlagSubstitutionTried = 0x40;
  static constexpr std::uint8_t FlagInterned = 0x80;
  // Room of the value cache: the largest value type.
  static constexpr std::size_t ValueCacheSize = 16;

  // No type (-1), no variability, no child.
  TAbstractTypedEvaluable(bool contextDependent, bool neverCache);
  // The type, variability and children given; context-dependent when a child is.
  TAbstractTypedEvaluable(const TVariability *variability, std::int32_t valueType,
                          TAbstractTypedEvaluable **children, std::uint32_t childCount,
                          bool contextDependent, bool neverCache);
  // The type given, no children.
  TAbstractTypedEvaluable(std::int32_t valueType, bool contextDependent, bool neverCache);
  // Cuts a twin link still set (twins never own each other: the global cache owns both) and
  // destroys the cached value.
  ~TAbstractTypedEvaluable() override;
  TAbstractTypedEvaluable(const TAbstractTypedEvaluable &) = delete;
  TAbstractTypedEvaluable &operator=(const TAbstractTypedEvaluable &) = delete;

  // Writes count values of the node's type from values; result is the function result being
  // filled, or null for raw memory. The base writes nothing.
  virtual void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                        const TEvaluationContext &context) const;
  // The node's per-value function (the same for both variants of a class); the base's writes
  // nothing.
  virtual TRawFunction GetRawFunction() const { return &IgnoreRawFunctionCall; }
  // The reflected field a particle accessor reads; none here.
  virtual const void *GetAccessedField() const { return nullptr; }
  // Writes the defaults into the record (empty text, no operand, no form, plain batch; the
  // script name is left as it was) and answers it; evaluators add their own values.
  virtual TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const;
  // A new node of the same class over the same children, its variability worked out again for the
  // context variability; null when the node cannot be cloned.
  virtual TAbstractTypedEvaluable *Clone(const TVariability *) const { return nullptr; }
  // Whether the node may be interned and shared: when it has children.
  virtual bool IsShareable() const { return ChildCount != 0; }
  // What tells the node's class and variant apart when identical nodes are shared: the address of
  // a static of the class (see TypedNodeIdentity.h). Classes that name none share the base's.
  virtual const void *GetClassTag() const { return &ClassTag; }

  // Stores the children; the variability becomes the highest of the given one (the first
  // child's when none) and the children's; context-dependent when a child is.
  void SetParams(TAbstractTypedEvaluable **children, std::uint32_t childCount,
                 const TVariability *variability);
  // Stores the children and propagates context-dependent, leaving the variability alone.
  void SetChildren(TAbstractTypedEvaluable **children, std::uint32_t childCount);
  // Stores the value type and the variability.
  void SetTypeAndVariability(std::int32_t valueType, const TVariability *variability);
  // The other when one is absent, the higher when both are present, "Always" when both absent.
  static const TVariability *CombineVariabilities(const TVariability *a, const TVariability *b);

  // One value into out: through the cache when cached, else one Evaluate.
  template <class T> void EvaluateInto(T &out, const TEvaluationContext &context) const;
  // Fills the result: the cached value spread, one value spread when the node's variability has
  // one value per batch, else the whole batch.
  template <class T>
  void EvaluateIntoResult(TTypedFunctionResult<T> &result, const TEvaluationContext &context) const;
  // A new pooled result of the node's type sized for its variability, filled; null for a type
  // results do not have.
  TAbstractFunctionResult *CreateResultAndEvaluate(const TEvaluationContext &context) const;

  // Switches the value cache on, when the variability and the value type allow it; otherwise the
  // node becomes never-cache.
  void EnableCache();
  // Marks the node and, once, its subtree, counting parent links and caching children that are
  // shared or change less often than their parent.
  void Mark();
  // Looks the node up once for a generated twin (a region large enough), or else gives it a
  // clone over its children's substitutes when any child has one; a constant or childless node
  // is left alone.
  void SubstituteGenerated(TTypingFrame *frame);
  // The node that evaluates in place of this one: a substitute answers itself, otherwise the
  // twin found by SubstituteGenerated (run here when not tried yet), else the node.
  TAbstractTypedEvaluable *GetSubstitute(TTypingFrame *frame);
  // The twin when the node has one and is not itself a substitute, else the node.
  TAbstractTypedEvaluable *GetEffective() {
    return Twin != nullptr && (Flags & FlagSubstitute) == 0 ? Twin : this;
  }
  // The twin when the node is a substitute, else the node.
  TAbstractTypedEvaluable *GetReplaced() {
    return Twin != nullptr && (Flags & FlagSubstitute) != 0 ? Twin : this;
  }
  // Links two nodes as twins, the second standing in for the first.
  static void LinkTwins(TAbstractTypedEvaluable &original, TAbstractTypedEvaluable &substitute);
  void MarkResultsByReference() { Flags |= FlagResultsByReference; }
  // Sets the flags given (the global cache's substitute, substitution-tried and interned bits).
  void AddFlags(std::uint8_t flags) { Flags |= flags; }
  // Unlinks the node and its twin on both sides; nothing without a twin.
  void CutTwinLinks() {
    if (Twin != nullptr) {
      Twin->Twin = nullptr;
      Twin = nullptr;
    }
  }
  // Forgets the stamp of the cached value, so the next cached evaluation computes it again.
  void ResetValueStamp() { CacheStamp.store(0, std::memory_order_release); }

  // The node's change stamp: the level's own for the five slow levels, the context's from "Fx".
  std::int32_t GetChangeStamp(const TEvaluationContext &context) const;
  // True when the value type can live in the value cache.
  static bool IsCacheableValueType(std::int32_t valueType);

  const TVariability *GetVariability() const { return Variability; }
  std::int32_t GetValueType() const { return ValueType; }
  std::uint32_t GetChildCount() const { return ChildCount; }
  TAbstractTypedEvaluable *GetChild(std::uint32_t index) const { return Children[index]; }
  TAbstractTypedEvaluable *GetTwin() const { return Twin; }
  std::uint8_t GetFlags() const { return Flags; }
  bool HasFlag(std::uint8_t flag) const { return (Flags & flag) != 0; }
  std::uint8_t GetUseCount() const { return UseCount; }
  // Nodes on the longest path from this node down to a leaf (1 for a leaf), as the children were
  // when they were set; saturates at 65535.
  std::uint32_t GetHeight() const { return Height; }

  QEL_EVALUABLE_POOL_ALLOCATION(PoolBlockSizeFor(sizeof(TAbstractTypedEvaluable)),
                                TPoolAllocation<TAbstractTypedEvaluable>)

protected:
  // Raises the variability to the context variability when the node is context-dependent.
  void ApplyContextVariability(const TVariability *contextVariability);

private:
  static constexpr char ClassTag = 0;

  template <class T> T ReadCached(const TEvaluationContext &context) const;
  // Builds or destroys the cached value of a value type that owns something.
  void ConstructCachedValue();
  void DestroyCachedValue();

  alignas(16) mutable unsigned char ValueCache[ValueCacheSize] = {};
  mutable std::atomic<std::int32_t> CacheStamp{0};
  const TVariability *Variability = nullptr;
  std::int32_t ValueType = -1;
  TAbstractTypedEvaluable **Children = nullptr;
  std::uint32_t ChildCount = 0;
  TAbstractTypedEvaluable *Twin = nullptr;
  std::uint8_t Flags = 0;
  std::uint8_t UseCount = 0;
  // In the padding after the flags: the node stays the size of its pool block.
  std::uint16_t Height = 1;
};

// The arities nodes with in-place children exist for: every operator family of the language.
constexpr bool IsInplaceArity(std::uint32_t n) {
  return n <= 11 || n == 13 || n == 14 || n == 21;
}

// A node with exactly N children stored inside it.
template <std::uint32_t N>
class TFixedArityAbstractTypedEvaluableWithInplaceParams : public TAbstractTypedEvaluable {
  static_assert(IsInplaceArity(N), "no operator family has this arity");

public:
  // Copies the N children, raises the variability to the context variability when
  // context-dependent, then takes the variability from the children (SetParams).
  TFixedArityAbstractTypedEvaluableWithInplaceParams(std::int32_t valueType,
                                                     TAbstractTypedEvaluable *const *children,
                                                     bool contextDependent, bool neverCache,
                                                     const TVariability *contextVariability,
                                                     const TVariability *variability)
      : TAbstractTypedEvaluable(contextDependent, neverCache) {
    for (std::uint32_t i = 0; i < N; ++i) {
      InplaceChildren[i] = children[i];
    }
    SetTypeAndVariability(valueType, variability);
    ApplyContextVariability(contextVariability);
    SetParams(InplaceChildren, N, GetVariability());
  }

  static constexpr std::uint32_t BlockSize =
      PoolBlockSizeFor(sizeof(TFixedArityAbstractTypedEvaluableWithInplaceParams));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractTypedEvaluable>)

private:
  TAbstractTypedEvaluable *InplaceChildren[N == 0 ? 1 : N] = {};
};

// A node of value type T with N in-place children: the base of the operator families and of the
// generated nodes.
template <class T, std::uint32_t N>
class TFixedArityTypedEvaluableWithInplaceValues
    : public TFixedArityAbstractTypedEvaluableWithInplaceParams<N> {
public:
  TFixedArityTypedEvaluableWithInplaceValues(TAbstractTypedEvaluable *const *children,
                                             bool contextDependent, bool neverCache,
                                             const TVariability *contextVariability,
                                             const TVariability *variability)
      : TFixedArityAbstractTypedEvaluableWithInplaceParams<N>(
            TFunctionResultValueTraits<T>::Code, children, contextDependent, neverCache,
            contextVariability, variability) {}
};

// The base of the n-ary evaluator nodes: a context-dependent node (a random draw) takes the
// context variability, "Always" without one; any other takes its level from its children.
template <class T, std::uint32_t N, class B>
class TBaseBaseTypedNAryEvaluableWithEvaluator
    : public TFixedArityTypedEvaluableWithInplaceValues<T, N> {
public:
  TBaseBaseTypedNAryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                           bool contextDependent,
                                           const TVariability *contextVariability)
      : TFixedArityTypedEvaluableWithInplaceValues<T, N>(
            children, contextDependent, false, contextVariability,
            contextDependent
                ? (contextVariability != nullptr ? contextVariability
                                                 : GetVariabilityAt(TVariabilities::Always))
                : nullptr) {}
};

// Nodes of value type T that keep their N children in fields of their own ("ifte", "asserting",
// tables) and hand them to the base with SetParams.
template <class T, std::uint32_t N>
class TFixedArityTypedEvaluableWithParamsStoredInDerived : public TAbstractTypedEvaluable {
public:
  TFixedArityTypedEvaluableWithParamsStoredInDerived(bool contextDependent, bool neverCache)
      : TAbstractTypedEvaluable(TFunctionResultValueTraits<T>::Code, contextDependent, neverCache) {
  }
};

// Parameterless nodes of value type T (context reads, variables, particle accessors).
template <class T> class TAparametricTypedEvaluable : public TAbstractTypedEvaluable {
public:
  TAparametricTypedEvaluable(const TVariability *variability, bool contextDependent,
                             bool neverCache)
      : TAbstractTypedEvaluable(variability, TFunctionResultValueTraits<T>::Code, nullptr, 0,
                                contextDependent, neverCache) {}
};

} // namespace Qelvane::Evaluable

#include "evaluable/AbstractTypedEvaluableImpl.h"
