// Four-lane 32-bit integer arithmetic for the expression system's batch evaluation and the noise:
// products modulo 2^32, sums and shifts, in SSE2.
#pragma once

#include "core/math/QelVector.h"

#include <emmintrin.h>

#include <bit>

namespace Qelvane {

// Lane-wise 32-bit products modulo 2^32 from 16-bit multiplies (SSE2 has no 32-bit low multiply):
// the full low·low product plus the two cross products low·high and high·low in the upper half.
// Inline: batch loops multiply four lanes at a time, and a call would pass the lanes through
// memory in pieces the processor cannot forward to the next load.
inline __m128i MulInt32x4(__m128i a, __m128i b) {
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i lowLow = _mm_and_si128(_mm_mullo_epi16(a, b), low16);
  const __m128i lowLowHigh = _mm_slli_epi32(_mm_mulhi_epu16(a, b), 16);
  const __m128i bSwapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(b, 0xB1), 0xB1);
  const __m128i cross = _mm_mullo_epi16(a, bSwapped);
  const __m128i crossHigh = _mm_add_epi32(cross, _mm_slli_epi32(cross, 16));
  return _mm_add_epi32(_mm_add_epi32(lowLow, lowLowHigh), _mm_andnot_si128(low16, crossHigh));
}
// Lane-by-lane products modulo 2^32 (signed or unsigned alike).
inline Int4 MulInt32x4(const Int4 &a, const Int4 &b) {
  return std::bit_cast<Int4>(MulInt32x4(std::bit_cast<__m128i>(a), std::bit_cast<__m128i>(b)));
}
// The sum of the four lanes (wrapping).
int HorizontalSumInt4(const Int4 &v);
// Every lane shifted left by count bits; a count of 32 or more gives 0.
Int4 ShiftLeft4(const Int4 &v, int count);
// Every lane shifted right by count bits, filling with zeros; a count of 32 or more gives 0.
Int4 ShiftRightLogical4(const Int4 &v, int count);

} // namespace Qelvane
