// Deterministic reciprocal and reciprocal-square-root estimates. The processor's estimate
// instructions give different bits on different makers' processors, and lockstep peers may run on
// different ones, so every estimate of the engine comes from this one software routine: 1/x or
// 1/√x computed in double and rounded to 12 significant bits (to nearest, ties to even). The
// special values are those of the SSE estimate instructions: ±0 and subnormal inputs give ±∞, ±∞
// gives ±0, a NaN input is returned quieted, a negative input of the square-root form gives the
// default NaN, and results below the smallest normal float flush to ±0. Callers then apply the
// refinement their operation prescribes (see the Refine helpers).
#pragma once

#include <emmintrin.h>

namespace Qelvane {

// 1/x to 12 significant bits.
float ReciprocalEstimate(float x);
// 1/√x to 12 significant bits.
float ReciprocalSqrtEstimate(float x);
// The two estimates lane by lane.
__m128 ReciprocalEstimate4(__m128 x);
__m128 ReciprocalSqrtEstimate4(__m128 x);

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
