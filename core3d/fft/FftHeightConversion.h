// Conversion of transformed heights to 16-bit values, four lanes at a time: signed integers
// rounded to nearest (ties to even) and saturated by sign, or the engine's half floats. Only the
// FFT library's own .cpp files include this header.
#pragma once

#include "core/math/HalfFloat.h"

#include <cstring>
#include <emmintrin.h>

namespace Qelvane::FftDetail {

// The four values as 32-bit integers within the 16-bit range: rounded to nearest, ties to even;
// above 32,767 (infinity included) 32,767, below −32,768 −32,768, NaN 0. Clamping before the
// conversion keeps large values from the processor's out-of-range result, which would read as
// the most negative integer.
inline __m128i ToSaturatedShortLanes(__m128 v) {
  v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
  v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
  return _mm_cvtps_epi32(v);
}

// Bit patterns of the fast half-float case: magnitudes from 2^-14 (the smallest normal half) up
// to 131,039.9921875 (the largest float that rounds to the largest half, 0x7FFF), and zero.
inline constexpr int kSmallestNormalHalfBits = 0x38800000;
inline constexpr int kLargestConvertibleToHalfBits = 0x47FFEFFF;
// Exponent bias moved from 127 to 15: 112 exponent steps.
inline constexpr int kHalfRebiasBits = 0x38000000;

// Four half floats in the low 64 bits. Zero and normal half magnitudes are converted in the
// registers (rebias, round to nearest with ties to even, shift); any other group of four goes
// whole through FloatToHalf4, which gives the same results in that range.
inline __m128i ToHalfLanes(__m128 v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
  const __m128i isZero = _mm_cmpeq_epi32(magnitude, _mm_setzero_si128());
  const __m128i atLeastNormal =
      _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(kSmallestNormalHalfBits - 1));
  const __m128i tooLarge =
      _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(kLargestConvertibleToHalfBits));
  const __m128i fast = _mm_or_si128(_mm_andnot_si128(tooLarge, atLeastNormal), isZero);
  if (_mm_movemask_ps(_mm_castsi128_ps(fast)) != 0xF) {
    Vector4 values;
    std::memcpy(&values, &v, sizeof(values));
    const Half4 halfs = FloatToHalf4(values);
    std::uint64_t packed;
    std::memcpy(&packed, &halfs, sizeof(packed));
    return _mm_cvtsi64_si128(static_cast<long long>(packed));
  }
  __m128i h = _mm_sub_epi32(magnitude, _mm_set1_epi32(kHalfRebiasBits));
  const __m128i odd = _mm_and_si128(_mm_srli_epi32(h, 13), _mm_set1_epi32(1));
  h = _mm_srli_epi32(_mm_add_epi32(h, _mm_add_epi32(_mm_set1_epi32(0xFFF), odd)), 13);
  h = _mm_andnot_si128(isZero, h);
  h = _mm_or_si128(h, _mm_srli_epi32(_mm_xor_si128(bits, magnitude), 16));
  // Sign-extended from 16 bits, the lanes survive the signed narrowing unchanged.
  h = _mm_srai_epi32(_mm_slli_epi32(h, 16), 16);
  return _mm_packs_epi32(h, h);
}

} // namespace Qelvane::FftDetail
