// The typed constants the global evaluable cache holds by value: before typing makes a constant
// node it asks for one of the same value type and value, so a value used in many expressions is
// one node. A key holds the value type code and a copy of the value (made with the type's own
// copy: counted strings, file names and object references are shared, not duplicated), hashed and
// compared through a per-type table built once on first use.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "evaluable/EvaluableCountedAllocator.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;

class TEvaluableConstantKey {
public:
  // Room for the widest foldable value: four 32-bit components.
  static constexpr std::uint32_t ValueBytes = 16;

  // A key of no type.
  TEvaluableConstantKey() = default;
  // A copy of the value of the type; the type must be foldable (IsFoldableType).
  TEvaluableConstantKey(std::int32_t type, const void *value);
  TEvaluableConstantKey(const TEvaluableConstantKey &other);
  TEvaluableConstantKey &operator=(const TEvaluableConstantKey &other);
  ~TEvaluableConstantKey();

  // True for the value types a constant can be kept for.
  static bool IsFoldableType(std::int32_t type);

  std::int32_t GetType() const { return Type; }
  const void *GetValue() const { return Value; }
  friend bool operator==(const TEvaluableConstantKey &a, const TEvaluableConstantKey &b);

private:
  void Reset();

  std::int32_t Type = -1;
  alignas(16) unsigned char Value[ValueBytes] = {};
};

struct TEvaluableConstantKeyHash {
  std::uint32_t operator()(const TEvaluableConstantKey &key) const;
};

using TEvaluableConstantMap =
    TFastHashMap<TEvaluableConstantKey, TAbstractTypedEvaluable *, TEvaluableConstantKeyHash,
                 HashWrap::default_equal<TEvaluableConstantKey>, 0,
                 TEvaluableCountedAllocator<unsigned char>>;

} // namespace Qelvane::Evaluable
