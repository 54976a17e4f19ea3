#include "core/math/Truncation.h"
#include "evaluable/TypedTable.h"

#include "evaluable/StatificationException.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace Qelvane::Evaluable {

namespace {

// Keys read together by the four-wide lookups.
constexpr std::uint32_t TableLaneCount = 4;

template <class V> constexpr std::uint32_t TableComponentCount = sizeof(V) / sizeof(float);

template <class V> const float *TableComponents(const V &value) {
  return reinterpret_cast<const float *>(&value);
}
template <class V> float *TableComponents(V &value) {
  return reinterpret_cast<float *>(&value);
}

// The first channels of a stored value, as the output type.
template <class R, class V> R TableOutput(const V &value) {
  R out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

// value + f * delta channel by channel, in single precision.
template <class R, class V> R TableInterpolate(const TTypedTableEntry<V> &entry, float f) {
  V mixed;
  for (std::uint32_t c = 0; c < TableComponentCount<V>; ++c) {
    TableComponents(mixed)[c] =
        TableComponents(entry.Value)[c] + f * TableComponents(entry.Delta)[c];
  }
  return TableOutput<R>(mixed);
}

} // namespace

template <class G>
TTypedTable<G>::TTypedTable(TAbstractTypedEvaluable *key, const TValue *values, std::uint32_t count,
                            bool index)
    : TFixedArityTypedEvaluableWithParamsStoredInDerived<TResult, 1>(false, false), Key(key),
      IndexBetween0AndCountMinusOne(index) {
  Entries.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TEntry entry{values[i], {}};
    if (i + 1 < count) {
      for (std::uint32_t c = 0; c < TableComponentCount<TValue>; ++c) {
        TableComponents(entry.Delta)[c] =
            TableComponents(values[i + 1])[c] - TableComponents(values[i])[c];
      }
    }
    Entries.push_back(entry);
  }
  this->SetParams(&Key, 1, nullptr);
}

template <class G>
TTypedTable<G>::TTypedTable(TAbstractTypedEvaluable *key, const TEntries &entries, bool index)
    : TFixedArityTypedEvaluableWithParamsStoredInDerived<TResult, 1>(false, false),
      Entries(entries), Key(key), IndexBetween0AndCountMinusOne(index) {
  this->SetParams(&Key, 1, nullptr);
}

template <class G> typename G::TResult TTypedTable<G>::ReadOne(float key) const {
  const std::uint32_t m = Entries.size();
  const double last = double(m - 1);
  if (std::isnan(key)) {
    // No position: the first entry, whose interpolation then gives NaN.
    if constexpr (G::Linear) {
      return TableInterpolate<TResult>(Entries[0], key);
    } else {
      return TableOutput<TResult>(Entries[0].Value);
    }
  }
  const double x = key > 0.0f ? double(key) : 0.0;
  double t;
  if constexpr (G::Linear) {
    t = IndexBetween0AndCountMinusOne ? x : x * last;
  } else {
    t = x * (IndexBetween0AndCountMinusOne ? 1.0 : double(m));
  }
  // Clamped before the truncation: infinite and huge keys read the last entry.
  t = t < last ? t : last;
  const std::uint32_t i = std::uint32_t(t);
  const TEntry &entry = Entries[i];
  if constexpr (!G::Linear) {
    return TableOutput<TResult>(entry.Value);
  } else if constexpr (std::is_same_v<TValue, float>) {
    return float(double(entry.Value) + (t - double(i)) * double(entry.Delta));
  } else {
    return TableInterpolate<TResult>(entry, float(t - double(i)));
  }
}

template <class G> void TTypedTable<G>::ReadFour(const float *keys, TResult *out) const {
  constexpr bool singleSteps = !G::Linear && !std::is_same_v<TValue, float>;
  if constexpr (singleSteps) {
    for (std::uint32_t lane = 0; lane < TableLaneCount; ++lane) {
      out[lane] = ReadOne(keys[lane]);
    }
  } else {
    const std::uint32_t m = Entries.size();
    const __m128 last = _mm_set1_ps(float(m - 1));
    // Zero first: a NaN key stays NaN, then the clamp turns it into the last entry.
    const __m128 x = _mm_max_ps(_mm_setzero_ps(), _mm_loadu_ps(keys));
    __m128 t;
    if constexpr (G::Linear) {
      t = IndexBetween0AndCountMinusOne ? x : _mm_mul_ps(x, last);
    } else {
      t = _mm_mul_ps(x, _mm_set1_ps(IndexBetween0AndCountMinusOne ? 1.0f : float(m)));
    }
    t = _mm_min_ps(t, last);
    const __m128i index = Simd::TruncateToInt32x4(t);
    const __m128 f = _mm_sub_ps(t, _mm_cvtepi32_ps(index));
    alignas(16) std::int32_t indices[TableLaneCount];
    alignas(16) float fractions[TableLaneCount];
    _mm_store_si128(reinterpret_cast<__m128i *>(indices), index);
    _mm_store_ps(fractions, f);
    for (std::uint32_t lane = 0; lane < TableLaneCount; ++lane) {
      const TEntry &entry = Entries[std::uint32_t(indices[lane])];
      if constexpr (G::Linear) {
        out[lane] = TableInterpolate<TResult>(entry, fractions[lane]);
      } else {
        out[lane] = TableOutput<TResult>(entry.Value);
      }
    }
  }
}

template <class G>
void TTypedTable<G>::Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                              const TEvaluationContext &context) const {
  TFunctionResult<float, 3> keys(context, Key->GetVariability(),
                                 Key->HasFlag(TAbstractTypedEvaluable::FlagResultsByReference));
  Key->EvaluateIntoResult(keys, context);
  const std::uint32_t keyCount = keys.GetCount();
  const std::uint32_t n = count > keyCount ? count : keyCount;
  const float *key = keys.GetValues();
  TResult *out = static_cast<TResult *>(values);
  if (keyCount < n) {
    // Fewer keys than values asked for: the keys repeat (one key serves every value).
    for (std::uint32_t i = 0; i < n; ++i) {
      out[i] = ReadOne(key[keyCount != 0 ? i % keyCount : 0]);
    }
    return;
  }
  const std::uint32_t grouped = n - n % TableLaneCount;
  std::uint32_t i = 0;
  for (; i < grouped; i += TableLaneCount) {
    ReadFour(key + i, out + i);
  }
  for (; i < n; ++i) {
    out[i] = ReadOne(key[i]);
  }
}

template <class G> TAbstractTypedEvaluable *TTypedTable<G>::Clone(const TVariability *) const {
  return new TTypedTable(Key, Entries, IndexBetween0AndCountMinusOne);
}

template class TTypedTable<TGetValueFromTable_NoInterpolation<float>>;
template class TTypedTable<TGetValueFromTable_LinearInterpolation<float>>;
template class TTypedTable<TGetValueFromTable_NoInterpolation<QelVector<float, 3>>>;
template class TTypedTable<TGetValueFromTable_LinearInterpolation<QelVector<float, 3>>>;
template class TTypedTable<TGetColorFromTable_NoInterpolation>;
template class TTypedTable<TGetColorFromTable_LinearInterpolation>;

namespace {

template <class Linear, class Below, class V>
TAbstractTypedEvaluable *CreateTable(TAbstractTypedEvaluable *key, const V *values,
                                     std::uint32_t count, bool interpolate, bool index) {
  // A table without values has no entry to read, and a key must be a float.
  if (key == nullptr || key->GetValueType() != TFunctionResultValueTraits<float>::Code ||
      values == nullptr || count == 0) {
    throw EStatificationException();
  }
  if (interpolate) {
    return new TTypedTable<Linear>(key, values, count, index);
  }
  return new TTypedTable<Below>(key, values, count, index);
}

} // namespace

TAbstractTypedEvaluable *CreateTypedFloatTable(TAbstractTypedEvaluable *key, const float *values,
                                               std::uint32_t count, bool interpolate,
                                               bool indexBetween0AndCountMinusOne) {
  return CreateTable<TGetValueFromTable_LinearInterpolation<float>,
                     TGetValueFromTable_NoInterpolation<float>>(key, values, count, interpolate,
                                                                indexBetween0AndCountMinusOne);
}

TAbstractTypedEvaluable *CreateTypedFloat3Table(TAbstractTypedEvaluable *key,
                                                const QelVector<float, 3> *values,
                                                std::uint32_t count, bool interpolate,
                                                bool indexBetween0AndCountMinusOne) {
  return CreateTable<TGetValueFromTable_LinearInterpolation<QelVector<float, 3>>,
                     TGetValueFromTable_NoInterpolation<QelVector<float, 3>>>(
      key, values, count, interpolate, indexBetween0AndCountMinusOne);
}

TAbstractTypedEvaluable *CreateTypedColorTable(TAbstractTypedEvaluable *key,
                                               const QelVector<float, 4> *colors,
                                               std::uint32_t count, bool interpolate,
                                               bool indexBetween0AndCountMinusOne) {
  return CreateTable<TGetColorFromTable_LinearInterpolation, TGetColorFromTable_NoInterpolation>(
      key, colors, count, interpolate, indexBetween0AndCountMinusOne);
}

} // namespace Qelvane::Evaluable
