// The four-lane value types the 4-wide forms of the generated expression nodes compute with: four
// floats, four ints, a lane mask, and four float3 or float2 values in their packed layouts. The
// operators are the plain IEEE single-precision (or wrapping 32-bit integer) operations lane by
// lane, so a formula written once over these types computes, in each lane, exactly what the same
// formula computes over float or int for one element.
//
// Packed float3: four vectors in three 16-byte groups (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3).
// Packed float2: four vectors in two groups (x0 y0 x1 y1) (x2 y2 x3 y3).
#pragma once

#include "core/math/IntegerLanes.h"
#include "core/math/QelVector.h"
#include "evaluable/EvaluatorMathKernels.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace Qelvane::Evaluable {

// Four floats, lane j for element 4g + j.
struct TFloat4 {
  __m128 V;
};
// Four 32-bit integers (signed or unsigned by use).
struct TInt4 {
  __m128i V;
};
// Four lane conditions: every bit of a true lane set, of a false lane clear.
struct TMask4 {
  __m128 V;
};
// Four float3 values in the packed layout.
struct TPackedFloat3 {
  __m128 G[3];
};
// Four float2 values in the packed layout.
struct TPackedFloat2 {
  __m128 G[2];
};
// Four int2 values in the packed layout of float2.
struct TPackedInt2 {
  __m128i G[2];
};

inline TFloat4 Splat4(float value) {
  return {_mm_set1_ps(value)};
}
inline TInt4 Splat4(std::int32_t value) {
  return {_mm_set1_epi32(value)};
}
// The lanes of a float with the given bits.
inline TFloat4 SplatBits4(std::uint32_t bits) {
  return {_mm_castsi128_ps(_mm_set1_epi32(std::int32_t(bits)))};
}

inline TFloat4 operator+(TFloat4 a, TFloat4 b) {
  return {_mm_add_ps(a.V, b.V)};
}
inline TFloat4 operator-(TFloat4 a, TFloat4 b) {
  return {_mm_sub_ps(a.V, b.V)};
}
inline TFloat4 operator*(TFloat4 a, TFloat4 b) {
  return {_mm_mul_ps(a.V, b.V)};
}
// True, correctly rounded divisions.
inline TFloat4 operator/(TFloat4 a, TFloat4 b) {
  return {_mm_div_ps(a.V, b.V)};
}
// The sign flip (not 0 - x: -0 stays distinct from +0).
inline TFloat4 operator-(TFloat4 a) {
  return {_mm_xor_ps(a.V, _mm_set1_ps(-0.0f))};
}
inline TMask4 operator<(TFloat4 a, TFloat4 b) {
  return {_mm_cmplt_ps(a.V, b.V)};
}
inline TMask4 operator<=(TFloat4 a, TFloat4 b) {
  return {_mm_cmple_ps(a.V, b.V)};
}
inline TMask4 operator>(TFloat4 a, TFloat4 b) {
  return {_mm_cmpgt_ps(a.V, b.V)};
}
inline TMask4 operator>=(TFloat4 a, TFloat4 b) {
  return {_mm_cmpge_ps(a.V, b.V)};
}
inline TMask4 operator==(TFloat4 a, TFloat4 b) {
  return {_mm_cmpeq_ps(a.V, b.V)};
}
// True also when a lane is NaN, as the scalar != is.
inline TMask4 operator!=(TFloat4 a, TFloat4 b) {
  return {_mm_cmpneq_ps(a.V, b.V)};
}

// Wrapping 32-bit integer arithmetic.
inline TInt4 operator+(TInt4 a, TInt4 b) {
  return {_mm_add_epi32(a.V, b.V)};
}
inline TInt4 operator-(TInt4 a, TInt4 b) {
  return {_mm_sub_epi32(a.V, b.V)};
}
// Low 32 bits of each product, through the engine's lane multiply.
inline TInt4 operator*(TInt4 a, TInt4 b) {
  return {MulInt32x4(a.V, b.V)};
}
// Signed comparisons.
inline TMask4 operator<(TInt4 a, TInt4 b) {
  return {_mm_castsi128_ps(_mm_cmplt_epi32(a.V, b.V))};
}
inline TMask4 operator>(TInt4 a, TInt4 b) {
  return {_mm_castsi128_ps(_mm_cmpgt_epi32(a.V, b.V))};
}
inline TMask4 operator==(TInt4 a, TInt4 b) {
  return {_mm_castsi128_ps(_mm_cmpeq_epi32(a.V, b.V))};
}

inline TMask4 operator&(TMask4 a, TMask4 b) {
  return {_mm_and_ps(a.V, b.V)};
}
inline TMask4 operator|(TMask4 a, TMask4 b) {
  return {_mm_or_ps(a.V, b.V)};
}
inline TMask4 operator!(TMask4 a) {
  return {_mm_xor_ps(a.V, _mm_castsi128_ps(_mm_set1_epi32(-1)))};
}

// Lanes of a where the mask holds, else of b (a select without branches).
inline TFloat4 Select(TMask4 mask, TFloat4 a, TFloat4 b) {
  return {_mm_or_ps(_mm_and_ps(mask.V, a.V), _mm_andnot_ps(mask.V, b.V))};
}
inline TInt4 Select(TMask4 mask, TInt4 a, TInt4 b) {
  const __m128i m = _mm_castps_si128(mask.V);
  return {_mm_or_si128(_mm_and_si128(m, a.V), _mm_andnot_si128(m, b.V))};
}

// Four copies of one float3, as a single parameter enters the 4-wide form: (x y z x) (y z x y)
// (z x y z).
inline TPackedFloat3 SplatPacked3(const Vector3 &v) {
  return {{_mm_setr_ps(v.x, v.y, v.z, v.x), _mm_setr_ps(v.y, v.z, v.x, v.y),
           _mm_setr_ps(v.z, v.x, v.y, v.z)}};
}
// Four per-element scalars spread over the packed float3 layout: (a0 a0 a0 a1) (a1 a1 a2 a2)
// (a2 a3 a3 a3), so that lane j of the scalar meets vector j.
inline TPackedFloat3 SpreadOverPacked3(TFloat4 a) {
  return {{_mm_shuffle_ps(a.V, a.V, _MM_SHUFFLE(1, 0, 0, 0)),
           _mm_shuffle_ps(a.V, a.V, _MM_SHUFFLE(2, 2, 1, 1)),
           _mm_shuffle_ps(a.V, a.V, _MM_SHUFFLE(3, 3, 3, 2))}};
}
// Component-wise arithmetic of packed float3 values.
inline TPackedFloat3 operator+(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return {{_mm_add_ps(a.G[0], b.G[0]), _mm_add_ps(a.G[1], b.G[1]), _mm_add_ps(a.G[2], b.G[2])}};
}
inline TPackedFloat3 operator-(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return {{_mm_sub_ps(a.G[0], b.G[0]), _mm_sub_ps(a.G[1], b.G[1]), _mm_sub_ps(a.G[2], b.G[2])}};
}
inline TPackedFloat3 operator*(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return {{_mm_mul_ps(a.G[0], b.G[0]), _mm_mul_ps(a.G[1], b.G[1]), _mm_mul_ps(a.G[2], b.G[2])}};
}
inline TPackedFloat3 operator-(const TPackedFloat3 &a) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  return {{_mm_xor_ps(a.G[0], sign), _mm_xor_ps(a.G[1], sign), _mm_xor_ps(a.G[2], sign)}};
}

// The four-lane lane form of the float2 and int2 layouts.
inline TPackedFloat2 SplatPacked2(const Vector2 &v) {
  const __m128 g = _mm_setr_ps(v.x, v.y, v.x, v.y);
  return {{g, g}};
}

// x, y and z lanes of four packed float3 values, and back.
inline void SplitPacked3(const TPackedFloat3 &p, TFloat4 &x, TFloat4 &y, TFloat4 &z) {
  MathKernelSplitFloat3Block(p.G, x.V, y.V, z.V);
}
inline TPackedFloat3 JoinPacked3(TFloat4 x, TFloat4 y, TFloat4 z) {
  TPackedFloat3 p;
  MathKernelJoinFloat3Block(x.V, y.V, z.V, p.G);
  return p;
}

// Lane j of four lanes.
inline float Lane(TFloat4 a, int j) {
  alignas(16) float f[4];
  _mm_store_ps(f, a.V);
  return f[j];
}
inline std::int32_t Lane(TInt4 a, int j) {
  alignas(16) std::int32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(i), a.V);
  return i[j];
}

} // namespace Qelvane::Evaluable
