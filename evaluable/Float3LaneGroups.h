// Four float3 values as the four-wide batch forms hold them: three 16-byte aligned lane groups,
// (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3). These helpers move between that layout and one lane
// per value, for the operators that combine float3 values with per-value scalars.
#pragma once

#include "core/math/QelVector.h"

#include <emmintrin.h>

namespace Qelvane::Evaluable {

// Four per-value scalars s0..s3 spread to the lane groups: (s0 s0 s0 s1) (s1 s1 s2 s2)
// (s2 s3 s3 s3).
inline void SpreadFloatsOverFloat3Block(__m128 s, __m128 (&groups)[3]) {
  groups[0] = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 0, 0));
  groups[1] = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 1, 1));
  groups[2] = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 2));
}

// The x, y and z lanes of four float3 values (16-byte aligned).
inline void TransposeFourFloat3(const Vector3 *four, __m128 &x, __m128 &y, __m128 &z) {
  const float *f = &four->x;
  const __m128 g0 = _mm_load_ps(f), g1 = _mm_load_ps(f + 4), g2 = _mm_load_ps(f + 8);
  x = _mm_shuffle_ps(g0, _mm_shuffle_ps(g1, g2, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm_shuffle_ps(_mm_shuffle_ps(g0, g1, _MM_SHUFFLE(0, 0, 1, 1)),
                     _mm_shuffle_ps(g1, g2, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  z = _mm_shuffle_ps(_mm_shuffle_ps(g0, g1, _MM_SHUFFLE(1, 1, 2, 2)), g2, _MM_SHUFFLE(3, 0, 2, 0));
}

} // namespace Qelvane::Evaluable
