// How a selection turns an index value into a choice position: the value is scaled (by the
// number of choices when it is a fraction of the list, by 1 when it is already a position),
// truncated toward zero with the processor's truncating conversion, which answers -2^31 for NaN,
// infinities and magnitudes from 2^31 on, and clamped to the list. Out-of-range data therefore
// picks the first or last choice instead of failing. Four values at a time give the same
// positions.
#pragma once

#include "core/math/Truncation.h"

#include <cstdint>
#include <emmintrin.h>

namespace Qelvane::Evaluable {

// The factor an index value is multiplied by: 1 for positions, the choice count for fractions.
inline float SelectIndexScale(std::uint32_t choiceCount, bool indexBetween0AndCountMinusOne) {
  return indexBetween0AndCountMinusOne ? 1.0f : float(choiceCount);
}

// The position (0 to choiceCount - 1) of one index value; choiceCount at least 1.
inline std::uint32_t ComputeSelectPosition(float value, float scale, std::uint32_t choiceCount) {
  const std::int32_t k = Simd::TruncateToInt32(value * scale);
  if (k < 0) {
    return 0;
  }
  return std::uint32_t(k) > choiceCount - 1 ? choiceCount - 1 : std::uint32_t(k);
}

// The positions of four index values, as ComputeSelectPosition gives them one by one.
inline void ComputeSelectPositions4(const float *values, float scale, std::uint32_t choiceCount,
                                    std::uint32_t *positions) {
  const __m128i truncated =
      Simd::TruncateToInt32x4(_mm_mul_ps(_mm_loadu_ps(values), _mm_set1_ps(scale)));
  // SSE2 only: negatives masked to 0, then anything above the last position replaced by it.
  const __m128i low = _mm_and_si128(truncated, _mm_cmpgt_epi32(truncated, _mm_setzero_si128()));
  const __m128i last = _mm_set1_epi32(std::int32_t(choiceCount - 1));
  const __m128i above = _mm_cmpgt_epi32(low, last);
  const __m128i clamped = _mm_or_si128(_mm_and_si128(above, last), _mm_andnot_si128(above, low));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(positions), clamped);
}

} // namespace Qelvane::Evaluable
