// Lookup tables of the expression language: a list of colours, floats or float3 values read with
// one float key, at the entry below the key or interpolated linearly between neighbours. The key
// is a position in [0, 1] over the whole table, or an entry index when the data says so. Each
// entry keeps its value and the difference to the next one, so an interpolated read touches one
// entry and costs one multiply-add per channel; batches of keys are read four at a time. Colour
// tables interpolate all four channels but output red, green and blue only.
//
// A table node is never shared: each use of a data-side table gets its own. Its key node is owned
// by the global evaluable cache like every typed node.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/EvaluableCountedAllocator.h"
#include "evaluable/EvaluableHeapAllocation.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// One table entry: the value and the difference to the next value (zero for the last).
template <class V> struct TTypedTableEntry {
  V Value;
  V Delta;
};

// Reader policies: the stored value type, the output type and whether reads interpolate.
template <class T> struct TGetValueFromTable_NoInterpolation {
  using TValue = T;
  using TResult = T;
  static constexpr bool Linear = false;
};
template <class T> struct TGetValueFromTable_LinearInterpolation {
  using TValue = T;
  using TResult = T;
  static constexpr bool Linear = true;
};
struct TGetColorFromTable_NoInterpolation {
  using TValue = QelVector<float, 4>;
  using TResult = QelVector<float, 3>;
  static constexpr bool Linear = false;
};
struct TGetColorFromTable_LinearInterpolation {
  using TValue = QelVector<float, 4>;
  using TResult = QelVector<float, 3>;
  static constexpr bool Linear = true;
};

template <class G>
class TTypedTable final
    : public TFixedArityTypedEvaluableWithParamsStoredInDerived<typename G::TResult, 1> {
public:
  using TValue = typename G::TValue;
  using TResult = typename G::TResult;
  using TEntry = TTypedTableEntry<TValue>;
  using TEntries = evector<TEntry, TEvaluableCountedAllocator<TEntry>>;

  // A table over the values (count at least 1) read with the float key; the variability and
  // context dependence are the key's.
  TTypedTable(TAbstractTypedEvaluable *key, const TValue *values, std::uint32_t count,
              bool indexBetween0AndCountMinusOne);

  // Writes one value per key: the larger of count and the key's value count.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override;
  // The same entries, key and mode.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override;
  // Never shared.
  bool IsShareable() const override { return false; }

  // The value of one key, read alone (double-precision position).
  TResult ReadOne(float key) const;
  // The values of four consecutive keys, read together (single precision).
  void ReadFour(const float *keys, TResult *out) const;

  const TEntries &GetEntries() const { return Entries; }
  TAbstractTypedEvaluable *GetKey() const { return Key; }
  bool IsIndexBetween0AndCountMinusOne() const { return IndexBetween0AndCountMinusOne; }

  // From the general heap, counted in the expression memory.
  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TTypedTable(TAbstractTypedEvaluable *key, const TEntries &entries, bool index);

  TEntries Entries;
  TAbstractTypedEvaluable *Key;
  bool IndexBetween0AndCountMinusOne;
};

// Table nodes of the data side's float, float3 and colour tables. Colours are the four channels
// already scaled to [0, 1]. Throws EStatificationException for no key, a key that is not a float,
// or no values.
TAbstractTypedEvaluable *CreateTypedFloatTable(TAbstractTypedEvaluable *key, const float *values,
                                               std::uint32_t count, bool interpolate,
                                               bool indexBetween0AndCountMinusOne);
TAbstractTypedEvaluable *CreateTypedFloat3Table(TAbstractTypedEvaluable *key,
                                                const QelVector<float, 3> *values,
                                                std::uint32_t count, bool interpolate,
                                                bool indexBetween0AndCountMinusOne);
TAbstractTypedEvaluable *CreateTypedColorTable(TAbstractTypedEvaluable *key,
                                               const QelVector<float, 4> *colors,
                                               std::uint32_t count, bool interpolate,
                                               bool indexBetween0AndCountMinusOne);

extern template class TTypedTable<TGetValueFromTable_NoInterpolation<float>>;
extern template class TTypedTable<TGetValueFromTable_LinearInterpolation<float>>;
extern template class TTypedTable<TGetValueFromTable_NoInterpolation<QelVector<float, 3>>>;
extern template class TTypedTable<TGetValueFromTable_LinearInterpolation<QelVector<float, 3>>>;
extern template class TTypedTable<TGetColorFromTable_NoInterpolation>;
extern template class TTypedTable<TGetColorFromTable_LinearInterpolation>;

} // namespace Qelvane::Evaluable
