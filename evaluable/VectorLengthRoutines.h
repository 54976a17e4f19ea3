// Lengths and directions of float3 values as the expression language computes them, one value at a
// time and four at a time. The operator nodes ("length", "lengthSq", "normalized") and the
// generated expression nodes call these same routines, so a value computed by either agrees bit
// for bit. Square roots come from the deterministic reciprocal-square-root estimate: "length"
// refines it by one Newton step (about 22 bits), "normalized" uses it bare (about 12 bits).
//
// Four float3 values lie in three 16-byte lane groups, (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3),
// 16-byte aligned. A squared length below the smallest normal float counts as 0 on every path: the
// estimate of such a value is infinite, which would turn the length of a very short vector into
// -infinity and its direction into infinities.
#pragma once

#include "core/math/QelVector.h"
#include "core/math/ReciprocalEstimate.h"
#include "evaluable/Float3LaneGroups.h"

#include <emmintrin.h>

#include <limits>

namespace Qelvane::Evaluable {

// Squared lengths from here down count as 0.
inline constexpr float SmallestCountedSquaredLength = std::numeric_limits<float>::min();

// x² + y² + z², summed in that order.
inline float SquaredLengthOfFloat3(const Vector3 &v) {
  return (v.x * v.x + v.y * v.y) + v.z * v.z;
}

// The squared lengths of four float3 values, one per lane.
inline __m128 SquaredLengthsOfFourFloat3(const Vector3 *four) {
  __m128 x, y, z;
  TransposeFourFloat3(four, x, y, z);
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
}

// √s from s: r = rsqrt(s), r' = 0.5·r·(3 − r²·s), then r'·s; 0 below the smallest normal, +∞ for
// +∞ (where the refinement would give NaN), NaN for NaN.
inline float LengthFromSquaredLength(float s) {
  if (s < SmallestCountedSquaredLength) {
    return 0.0f;
  }
  if (s == std::numeric_limits<float>::infinity()) {
    return s;
  }
  const float r = ReciprocalSqrtEstimate(s);
  const float refined = (0.5f * r) * (3.0f - (r * r) * s);
  return refined * s;
}
inline __m128 LengthsFromSquaredLengths(__m128 s) {
  const __m128 r = ReciprocalSqrtEstimate4(s);
  const __m128 t = _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(r, r), s));
  const __m128 length = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), t), s);
  const __m128 infinite = _mm_cmpeq_ps(s, _mm_set1_ps(std::numeric_limits<float>::infinity()));
  const __m128 tiny = _mm_cmplt_ps(s, _mm_set1_ps(SmallestCountedSquaredLength));
  return _mm_andnot_ps(tiny, _mm_or_ps(_mm_andnot_ps(infinite, length), _mm_and_ps(infinite, s)));
}

// The length of a float3.
inline float LengthOfFloat3(const Vector3 &v) {
  return LengthFromSquaredLength(SquaredLengthOfFloat3(v));
}
// The lengths of four float3 values, one per lane.
inline __m128 LengthsOfFourFloat3(const Vector3 *four) {
  return LengthsFromSquaredLengths(SquaredLengthsOfFourFloat3(four));
}

// v·rsqrt(x² + y² + z²), or fallback when the squared length counts as 0.
inline Vector3 NormalizedOrFallback(const Vector3 &v, const Vector3 &fallback) {
  const float s = SquaredLengthOfFloat3(v);
  if (s < SmallestCountedSquaredLength) {
    return fallback;
  }
  const float r = ReciprocalSqrtEstimate(s);
  return {v.x * r, v.y * r, v.z * r};
}
// NormalizedOrFallback with the up direction (0, 0, 1) for a zero vector.
inline Vector3 NormalizedOrUp(const Vector3 &v) {
  return NormalizedOrFallback(v, {0.0f, 0.0f, 1.0f});
}

// NormalizedOrUp of four float3 values, written to four 16-byte aligned float3 slots.
inline void NormalizedOrUpOfFour(Vector3 *out, const Vector3 *four) {
  const __m128 s = SquaredLengthsOfFourFloat3(four);
  const __m128 r = ReciprocalSqrtEstimate4(s);
  const __m128 zero = _mm_cmplt_ps(s, _mm_set1_ps(SmallestCountedSquaredLength));
  __m128 rGroups[3], zeroGroups[3];
  SpreadFloatsOverFloat3Block(r, rGroups);
  SpreadFloatsOverFloat3Block(zero, zeroGroups);
  // (0, 0, 1) four times in the lane groups.
  const __m128 upGroups[3] = {_mm_setr_ps(0, 0, 1, 0), _mm_setr_ps(0, 1, 0, 0),
                              _mm_setr_ps(1, 0, 0, 1)};
  const float *in = &four->x;
  float *o = &out->x;
  for (int g = 0; g < 3; ++g) {
    const __m128 scaled = _mm_mul_ps(_mm_load_ps(in + 4 * g), rGroups[g]);
    _mm_store_ps(o + 4 * g, _mm_or_ps(_mm_andnot_ps(zeroGroups[g], scaled),
                                      _mm_and_ps(zeroGroups[g], upGroups[g])));
  }
}

} // namespace Qelvane::Evaluable
