// Deterministic reciprocal and reciprocal-square-root estimates. The processor's estimate
// instructions give different bits on different makers' processors, and lockstep peers may run on
// different ones, so every estimate of the engine comes from this one software routine: 1/x or
// 1/√x rounded to 12 significant bits (to nearest, ties to even). The special values are those of
// the SSE estimate instructions: ±0 and subnormal inputs give ±∞, ±∞ gives ±0, a NaN input is
// returned quieted, a negative input of the square-root form gives the default NaN, and results
// below the smallest normal float flush to ±0. Callers then apply the refinement their operation
// prescribes (see the Refine helpers).
//
// The estimates sit in the inner loops of the expression nodes, so the common case is inline and
// costs one float division (and a square root): the float quotient 1/x (1/√x) lies so near the
// exact value that only a quotient next to a rounding midpoint of the 12-bit grid leaves the
// rounding in doubt. Those quotients, inputs whose reciprocal leaves the normal range and the
// special inputs take the exact route: the value computed in double precision and rounded from
// there, which every result equals.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace Qelvane {

namespace ReciprocalEstimateDetail {

inline constexpr std::uint32_t ExponentMask = 0x7F800000u;
// The exponent field of the smallest normal float (the lowest the common case takes).
inline constexpr std::uint32_t SmallestNormalBits = 0x00800000u;
// The reciprocal's common case: exponent fields below that of 2^126, whose reciprocals stay
// within the normal range.
inline constexpr std::uint32_t ReciprocalNormalEnd = 0x7E800000u;
// A float has 24 significant bits, of which the estimate keeps 12: these are the 12 it drops, and
// the pattern that puts a quotient on a midpoint between two estimates.
inline constexpr std::uint32_t DroppedMask = 0x00000FFFu;
inline constexpr std::uint32_t Midpoint = 0x00000800u;
// Units in the last place by which the float quotient of the square-root form may miss the exact
// value: the square root and the division each round by half a unit of their own result, under
// two units of the quotient together; twice that is left to the exact route. (The reciprocal's
// quotient is correctly rounded, so only a quotient on a midpoint is in doubt.)
inline constexpr std::uint32_t ReciprocalSqrtDoubt = 4;

// The estimates by the exact route, every input allowed. Functions of their argument alone, so
// that an estimate of a value that does not change in a loop is taken before the loop.
[[gnu::const]] float ReciprocalExact(float x);
[[gnu::const]] float ReciprocalSqrtExact(float x);
// The exact route on four lanes, for lanes of which at least one needs it.
[[gnu::const]] __m128 ReciprocalExact4(__m128 x);
[[gnu::const]] __m128 ReciprocalSqrtExact4(__m128 x);

// The quotient's bits rounded to 12 significant bits (the carry runs into the exponent).
inline std::uint32_t RoundQuotientBits(std::uint32_t quotient) {
  return (quotient + Midpoint) & ~DroppedMask;
}
inline __m128i RoundQuotientBits4(__m128i quotient) {
  return _mm_andnot_si128(_mm_set1_epi32(DroppedMask),
                          _mm_add_epi32(quotient, _mm_set1_epi32(Midpoint)));
}

} // namespace ReciprocalEstimateDetail

// 1/x to 12 significant bits.
inline float ReciprocalEstimate(float x) {
  using namespace ReciprocalEstimateDetail;
  const std::uint32_t quotient = std::bit_cast<std::uint32_t>(1.0f / x);
  const std::uint32_t exponent = std::bit_cast<std::uint32_t>(x) & ExponentMask;
  if (exponent - SmallestNormalBits < ReciprocalNormalEnd - SmallestNormalBits &&
      (quotient & DroppedMask) != Midpoint) {
    return std::bit_cast<float>(RoundQuotientBits(quotient));
  }
  return ReciprocalExact(x);
}

// 1/√x to 12 significant bits.
inline float ReciprocalSqrtEstimate(float x) {
  using namespace ReciprocalEstimateDetail;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  // Positive normal inputs; the others take the exact route.
  if (bits - SmallestNormalBits < ExponentMask - SmallestNormalBits) {
    const float root = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
    const std::uint32_t quotient = std::bit_cast<std::uint32_t>(1.0f / root);
    if ((quotient & DroppedMask) - (Midpoint - ReciprocalSqrtDoubt) > 2 * ReciprocalSqrtDoubt) {
      return std::bit_cast<float>(RoundQuotientBits(quotient));
    }
  }
  return ReciprocalSqrtExact(x);
}

// The two estimates lane by lane.
inline __m128 ReciprocalEstimate4(__m128 x) {
  using namespace ReciprocalEstimateDetail;
  const __m128i quotient = _mm_castps_si128(_mm_div_ps(_mm_set1_ps(1.0f), x));
  const __m128i exponent = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(ExponentMask));
  const __m128i common =
      _mm_and_si128(_mm_cmpgt_epi32(exponent, _mm_set1_epi32(SmallestNormalBits - 1)),
                    _mm_cmplt_epi32(exponent, _mm_set1_epi32(ReciprocalNormalEnd)));
  const __m128i midpoint = _mm_cmpeq_epi32(_mm_and_si128(quotient, _mm_set1_epi32(DroppedMask)),
                                           _mm_set1_epi32(Midpoint));
  if (_mm_movemask_epi8(_mm_andnot_si128(midpoint, common)) != 0xFFFF) {
    return ReciprocalExact4(x);
  }
  return _mm_castsi128_ps(RoundQuotientBits4(quotient));
}

inline __m128 ReciprocalSqrtEstimate4(__m128 x) {
  using namespace ReciprocalEstimateDetail;
  const __m128i bits = _mm_castps_si128(x);
  const __m128i quotient = _mm_castps_si128(_mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(x)));
  // Positive normal inputs, as signed integers, whose quotient is not near a midpoint.
  const __m128i common =
      _mm_and_si128(_mm_cmpgt_epi32(bits, _mm_set1_epi32(SmallestNormalBits - 1)),
                    _mm_cmplt_epi32(bits, _mm_set1_epi32(ExponentMask)));
  const __m128i distance = _mm_sub_epi32(_mm_and_si128(quotient, _mm_set1_epi32(DroppedMask)),
                                         _mm_set1_epi32(Midpoint - ReciprocalSqrtDoubt));
  const __m128i near = _mm_andnot_si128(
      _mm_cmpgt_epi32(distance, _mm_set1_epi32(2 * ReciprocalSqrtDoubt)),
      _mm_cmpgt_epi32(distance, _mm_set1_epi32(-1)));
  if (_mm_movemask_epi8(_mm_andnot_si128(near, common)) != 0xFFFF) {
    return ReciprocalSqrtExact4(x);
  }
  return _mm_castsi128_ps(RoundQuotientBits4(quotient));
}

// One Newton step on an estimate r of 1/√s: 0.5·r·(3 − s·r²).
inline float RefineReciprocalSqrt(float s, float r) {
  return (0.5f * r) * (3.0f - (s * r) * r);
}
inline __m128 RefineReciprocalSqrt4(__m128 s, __m128 r) {
  __m128 t = _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(s, r), r));
  return _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), t);
}
// One Newton step on an estimate r of 1/p: 2r − r²·p.
inline float RefineReciprocal(float p, float r) {
  return (r + r) - (r * r) * p;
}
inline __m128 RefineReciprocal4(__m128 p, __m128 r) {
  return _mm_sub_ps(_mm_add_ps(r, r), _mm_mul_ps(_mm_mul_ps(r, r), p));
}

// 1/√s from the integer bit trick (1597463007 minus half the bit pattern of s), refined twice
// with r·(1.5 − 0.5·s·r²); integer and IEEE arithmetic only. No zero guard.
float FastInverseSqrt(float s);

} // namespace Qelvane
