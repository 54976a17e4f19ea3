// Building blocks of the SSE2 kernels of the math library: moving the engine's value types in and
// out of registers, lane shuffles, constant masks and horizontal sums. Only the math library's own
// .cpp files include this header; the horizontal sums fix one order of additions so that every
// kernel gives the same bits on every build.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <bit>
#include <emmintrin.h>

namespace Qelvane::Simd {

inline __m128 Load(const Vector4 &v) {
  return std::bit_cast<__m128>(v);
}
inline Vector4 Store(__m128 v) {
  return std::bit_cast<Vector4>(v);
}
inline __m128i LoadInt(const Int4 &v) {
  return std::bit_cast<__m128i>(v);
}
inline Int4 StoreInt(__m128i v) {
  return std::bit_cast<Int4>(v);
}

template <class M> inline __m128 Row(const M &m, int i) {
  return _mm_load_ps(m.m[i]);
}
template <class M> inline void SetRow(M &m, int i, __m128 v) {
  _mm_store_ps(m.m[i], v);
}

// Lane i of the result is lane Li of v.
template <int L0, int L1, int L2, int L3> inline __m128 Shuffle(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(L3, L2, L1, L0));
}
template <int L> inline __m128 Splat(__m128 v) {
  return Shuffle<L, L, L, L>(v);
}

inline float Lane0(__m128 v) {
  return _mm_cvtss_f32(v);
}

// All bits of x, y and z set, w cleared.
inline __m128 MaskXYZ() {
  return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
}
// The vector (0, 0, 0, 1).
inline __m128 UnitW() {
  return _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
}
inline __m128 ClearW(__m128 v) {
  return _mm_and_ps(v, MaskXYZ());
}

// Branch-free per-lane select: lanes of a where the mask is set, of b elsewhere.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// (x + y) + z of the lane products, in all four lanes.
inline __m128 Dot3Splat(__m128 a, __m128 b) {
  __m128 p = _mm_mul_ps(a, b);
  return _mm_add_ps(_mm_add_ps(Splat<0>(p), Splat<1>(p)), Splat<2>(p));
}

// (x + z) + (y + w) of the lane products, in all four lanes.
inline __m128 Dot4Splat(__m128 a, __m128 b) {
  __m128 p = _mm_mul_ps(a, b);
  __m128 s = _mm_add_ps(p, Shuffle<2, 3, 0, 1>(p));
  return _mm_add_ps(s, Shuffle<1, 0, 3, 2>(s));
}

// (a.y·b.z − a.z·b.y, a.z·b.x − a.x·b.z, a.x·b.y − a.y·b.x, 0).
inline __m128 Cross(__m128 a, __m128 b) {
  __m128 l = _mm_mul_ps(Shuffle<1, 2, 0, 3>(a), Shuffle<2, 0, 1, 3>(b));
  __m128 r = _mm_mul_ps(Shuffle<2, 0, 1, 3>(a), Shuffle<1, 2, 0, 3>(b));
  return ClearW(_mm_sub_ps(l, r));
}

// Row vector times matrix: ((v.x·M0 + v.y·M1) + v.z·M2) + v.w·M3.
template <class M> inline __m128 RowTimes4x4(__m128 v, const M &m) {
  __m128 r = _mm_mul_ps(Splat<0>(v), Row(m, 0));
  r = _mm_add_ps(r, _mm_mul_ps(Splat<1>(v), Row(m, 1)));
  r = _mm_add_ps(r, _mm_mul_ps(Splat<2>(v), Row(m, 2)));
  return _mm_add_ps(r, _mm_mul_ps(Splat<3>(v), Row(m, 3)));
}

inline __m128 Abs(__m128 v) {
  return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}

} // namespace Qelvane::Simd
