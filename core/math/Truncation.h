// Float-to-integer truncation with the processor's rule: toward zero, and -2147483648 (the
// "integer indefinite" value) for NaN, infinities and magnitudes from 2^31 on. The compiler folds
// the truncating intrinsics on values it can see as a saturating cast (2147483647 for 3e9, 0 for
// NaN), so an optimised build would give other results than one that does not fold, and a rule of
// the game would depend on what the optimiser knows. Every truncation of the engine goes through
// these helpers: each hides its operand from the optimiser with an empty assembler statement, so
// the conversion instruction itself always runs (the compiler still picks its encoding).
#pragma once

#include <cstdint>
#include <emmintrin.h>

namespace Qelvane::Simd {

// x truncated toward zero; -2147483648 for NaN and values outside the int range.
inline std::int32_t TruncateToInt32(float x) {
  __m128 v = _mm_set_ss(x);
  asm("" : "+x"(v));
  return _mm_cvttss_si32(v);
}
// x truncated toward zero with no rounding to float first; -2147483648 for NaN and values outside
// the int range.
inline std::int32_t TruncateToInt32(double x) {
  __m128d v = _mm_set_sd(x);
  asm("" : "+x"(v));
  return _mm_cvttsd_si32(v);
}
// Each lane truncated as TruncateToInt32 does.
inline __m128i TruncateToInt32x4(__m128 x) {
  asm("" : "+x"(x));
  return _mm_cvttps_epi32(x);
}

} // namespace Qelvane::Simd
