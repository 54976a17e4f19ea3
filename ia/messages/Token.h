// The typed values a token message is made of. A token carries its kind's identifier and a value;
// its virtual DispatchTo hands it to the dispatch tree node of its value type, so the dispatcher
// routes untyped tokens without knowing their types.
#pragma once

#include "ia/DamageType.h"
#include "ia/ModularUnitId.h"
#include "ia/SupplyType.h"
#include "ia/Team.h"
#include "ia/messages/TokenIdentifiers.h"

#include <cstdint>
#include <new>

namespace Qelvane::IA::Message {

class TDispatchBin;
class TMessageDispatcher;

// The value types tokens carry; the tag keys a bin's dispatch nodes and is the run-time type test
// of type filters. Anything matches every type.
enum class ETokenValueType : std::uint8_t {
  Anything,
  Int,
  UnsignedInt,
  Float,
  Bool,
  ModularUnitId,
  TeamPointer,
  DamageType,
  SupplyType,
};

// The filter type that accepts a token of any value type.
struct Anything {};

// The value order of the dispatch trees: plain order for numbers, the full handle for unit ids
// (page and slot: slot 3 of page 1 is not slot 3 of page 2), the team number for teams (null
// first), so that no order depends on an address.
template <class T> struct TTokenValueTraits;

template <class T, ETokenValueType Tag> struct TPlainTokenValueTraits {
  static constexpr ETokenValueType kTag = Tag;
  static bool Less(const T &a, const T &b) { return a < b; }
  static bool Equal(const T &a, const T &b) { return a == b; }
};

template <> struct TTokenValueTraits<int> : TPlainTokenValueTraits<int, ETokenValueType::Int> {};
template <>
struct TTokenValueTraits<unsigned int>
    : TPlainTokenValueTraits<unsigned int, ETokenValueType::UnsignedInt> {};
template <>
struct TTokenValueTraits<float> : TPlainTokenValueTraits<float, ETokenValueType::Float> {};
template <> struct TTokenValueTraits<bool> : TPlainTokenValueTraits<bool, ETokenValueType::Bool> {};
template <>
struct TTokenValueTraits<TModularUnitId>
    : TPlainTokenValueTraits<TModularUnitId, ETokenValueType::ModularUnitId> {};
template <>
struct TTokenValueTraits<TDamageType::Type>
    : TPlainTokenValueTraits<TDamageType::Type, ETokenValueType::DamageType> {};
template <>
struct TTokenValueTraits<KordaneSupplyUpdater::TSupplyType::Type>
    : TPlainTokenValueTraits<KordaneSupplyUpdater::TSupplyType::Type, ETokenValueType::SupplyType> {
};
template <> struct TTokenValueTraits<TTeam *> {
  static constexpr ETokenValueType kTag = ETokenValueType::TeamPointer;
  static std::int64_t Key(const TTeam *team) {
    return team != nullptr ? team->GetTeamNumber() : INT64_MIN;
  }
  static bool Less(const TTeam *a, const TTeam *b) { return Key(a) < Key(b); }
  static bool Equal(const TTeam *a, const TTeam *b) { return a == b; }
};

// What a token hands to the nodes while a message is routed.
struct TRouteState {
  TMessageDispatcher *Dispatcher;
  std::uint32_t MessageIndex;
  // One counter per conjunction: satisfied positive filters, or the failure mark.
  std::uint8_t *Counters;
  // Per conjunction, the number of positive filters that complete it.
  const std::uint8_t *PositiveCounts;
};

class TAbstractToken {
public:
  explicit TAbstractToken(TTokenIdentifier identifier) : Identifier(identifier) {}
  virtual ~TAbstractToken() = default;
  // Copy-constructs this token at memory (sized and aligned for it) and returns the copy; null
  // memory gives null.
  virtual TAbstractToken *CopyInto(void *memory) const = 0;
  // Hands the token to its value type's node in the bin of its identifier.
  virtual void DispatchTo(TDispatchBin &bin, TRouteState &state) const = 0;
  // The run-time value type.
  virtual ETokenValueType GetValueType() const = 0;
  // Bytes this token occupies in a message's storage.
  virtual std::uint32_t GetStorageSize() const = 0;
  // Address of the value.
  virtual const void *GetValueAddress() const = 0;

  TTokenIdentifier GetIdentifier() const { return Identifier; }

protected:
  TAbstractToken(const TAbstractToken &) = default;
  TAbstractToken &operator=(const TAbstractToken &) = default;

private:
  TTokenIdentifier Identifier;
};

// Storage of tokens is aligned for the strictest token.
constexpr std::uint32_t kTokenAlignment = 8;

// The bytes one token of value type T takes in a message.
template <class T> constexpr std::uint32_t TokenStorageSize();

template <class T> class TToken final : public TAbstractToken {
public:
  static_assert(alignof(T) <= kTokenAlignment, "token storage is 8-byte aligned");
  TToken(TTokenIdentifier identifier, const T &value) : TAbstractToken(identifier), Value(value) {}
  TToken(const TToken &) = default;

  TAbstractToken *CopyInto(void *memory) const override {
    return memory != nullptr ? ::new (memory) TToken(*this) : nullptr;
  }
  void DispatchTo(TDispatchBin &bin, TRouteState &state) const override;
  ETokenValueType GetValueType() const override { return TTokenValueTraits<T>::kTag; }
  std::uint32_t GetStorageSize() const override { return TokenStorageSize<T>(); }
  const void *GetValueAddress() const override { return &Value; }

  const T &GetValue() const { return Value; }

private:
  T Value;
};

template <class T> constexpr std::uint32_t TokenStorageSize() {
  return static_cast<std::uint32_t>((sizeof(TToken<T>) + kTokenAlignment - 1) &
                                    ~std::size_t(kTokenAlignment - 1));
}

} // namespace Qelvane::IA::Message
