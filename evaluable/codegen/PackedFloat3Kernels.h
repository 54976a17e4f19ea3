// The packed float3 kernels of the generated nodes' 4-wide forms: four float3 values in three
// 16-byte groups (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3), or four scalars one per lane (lane i
// for vector i). Every kernel is plain IEEE single-precision arithmetic in a fixed order, so a
// lane gives the bits its formula fixes on every processor.
//
// Sums of three products follow the lane's position in the group: lanes 0 and 3 add
// (x + y) + z, lane 1 (y + z) + x, lane 2 (z + x) + y. That is the order the packed layout gives
// when the three groups are added as they lie, and the single-element forms that the catalogue
// names differ from it in the last bit.
#pragma once

#include "core/math/ReciprocalEstimate.h"
#include "core/math/Trigonometry.h"
#include "evaluable/VectorLengthRoutines.h"
#include "evaluable/codegen/CodegenLanes.h"

#include <emmintrin.h>

namespace Qelvane::Evaluable {

namespace Detail {
// The products of the three groups summed in the lane-dependent order: (p0 + p1) + p2 where p_k
// is the product in group position k of each vector's components, rotated so that lane j starts
// at its own component. Vector j's k-th stored component sits at position 3j + k of the packed
// layout, so the three operands are lanes (0, 4, 8, 9), (1, 5, 6, 10) and (2, 3, 7, 11) of the
// groups, gathered by shuffles.
inline TFloat4 SumPackedProducts(const TPackedFloat3 &products) {
  const __m128 g0 = products.G[0], g1 = products.G[1], g2 = products.G[2];
  // (g0[0], g1[0], g0[1], g1[1]).
  const __m128 low = _mm_unpacklo_ps(g0, g1);
  // (g0[0], g1[0], g2[0], g2[1]): x0, y1, z2, x3.
  const __m128 first = _mm_movelh_ps(low, g2);
  // (g0[1], g1[1], g1[2], g2[2]): y0, z1, x2, y3.
  const __m128 second =
      _mm_shuffle_ps(low, _mm_shuffle_ps(g1, g2, _MM_SHUFFLE(2, 2, 2, 2)), _MM_SHUFFLE(2, 0, 3, 2));
  // (g0[2], g0[3], g1[3], g2[3]): z0, x1, y2, z3.
  const __m128 third =
      _mm_shuffle_ps(g0, _mm_shuffle_ps(g1, g2, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 3, 2));
  return {_mm_add_ps(_mm_add_ps(first, second), third)};
}
} // namespace Detail

// The four squared lengths.
inline TFloat4 LengthSqPacked3(const TPackedFloat3 &v) {
  return Detail::SumPackedProducts(v * v);
}
// The four lengths from the estimate with one Newton step; 0 for a squared length that counts as
// 0 (below the smallest normal float), +infinity for +infinity, NaN for NaN.
inline TFloat4 LengthPacked3(const TPackedFloat3 &v) {
  return {LengthsFromSquaredLengths(LengthSqPacked3(v).V)};
}
// The length of one float3 ((x·x + y·y) + z·z, then as LengthPacked3).
inline float Length3(const Vector3 &v) {
  return LengthOfFloat3(v);
}
// v times the bare estimate of 1/|v|, or the fallback when the squared length counts as 0.
inline Vector3 NormalizedOr3(const Vector3 &v, const Vector3 &fallback) {
  return NormalizedOrFallback(v, fallback);
}
// NormalizedOr3 with the fallback (0, 0, 1).
inline Vector3 NormalizedOrZ3(const Vector3 &v) {
  return NormalizedOrUp(v);
}
// Four directions: (s counts as 0 ? (0, 0, 1) : (0, 0, 0)) + (s counts as 0 ? 0 : rsqrt(s)) · v,
// with s from LengthSqPacked3 (a -0 component of the single form is +0 here).
inline TPackedFloat3 NormalizedOrZPacked3(const TPackedFloat3 &v) {
  const __m128 s = LengthSqPacked3(v).V;
  const __m128 zero = _mm_cmplt_ps(s, _mm_set1_ps(SmallestCountedSquaredLength));
  const TPackedFloat3 zeroLanes = SpreadOverPacked3({zero});
  const TPackedFloat3 scale = SpreadOverPacked3({_mm_andnot_ps(zero, ReciprocalSqrtEstimate4(s))});
  // Group by group, written out: a loop over the groups keeps them in memory, and every group of
  // a 4-wide loop would wait for their stores.
  const auto group = [&](int g, __m128 up) {
    return _mm_add_ps(_mm_and_ps(zeroLanes.G[g], up), _mm_mul_ps(scale.G[g], v.G[g]));
  };
  return {{group(0, _mm_setr_ps(0, 0, 1, 0)), group(1, _mm_setr_ps(0, 1, 0, 0)),
           group(2, _mm_setr_ps(1, 0, 0, 1))}};
}
// Cosines and sines of four angles, reduced to [-π, π] by truncations, from the nested
// polynomials with one renormalising step.
inline void SinCosPacked(TFloat4 &cosines, TFloat4 &sines, TFloat4 angles) {
  SinCosOfFour(angles.V, cosines.V, sines.V);
}
inline TPackedFloat3 AddPacked3(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return a + b;
}
// Each vector plus its own scalar on all three components, the scalar first in each sum.
inline TPackedFloat3 AddScalarPacked3(const TPackedFloat3 &v, TFloat4 scalars) {
  return SpreadOverPacked3(scalars) + v;
}
inline TPackedFloat3 SubPacked3(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return a - b;
}
inline TPackedFloat3 MulPacked3(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return a * b;
}
// Each vector times its own scalar, the vector first in each product.
inline TPackedFloat3 ScalePacked3(const TPackedFloat3 &v, TFloat4 scalars) {
  return v * SpreadOverPacked3(scalars);
}
// The same products with the scalars first (the same values).
inline TPackedFloat3 ScalePacked3ScalarFirst(TFloat4 scalars, const TPackedFloat3 &v) {
  return SpreadOverPacked3(scalars) * v;
}
// Each vector times (r + r) - (r·r)·d, r the reciprocal estimate of its divisor d: a divisor of 0
// or an infinite one makes the lane NaN.
inline TPackedFloat3 DivPacked3ByScalar(const TPackedFloat3 &v, TFloat4 divisors) {
  const __m128 r = ReciprocalEstimate4(divisors.V);
  return ScalePacked3(v, {RefineReciprocal4(divisors.V, r)});
}
// The four dot products, the three products summed in the lane-dependent order.
inline TFloat4 DotPacked3(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return Detail::SumPackedProducts(a * b);
}
// The four cross products (a.y·b.z - a.z·b.y, a.z·b.x - a.x·b.z, a.x·b.y - a.y·b.x).
inline TPackedFloat3 CrossPacked3(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  TFloat4 ax, ay, az, bx, by, bz;
  SplitPacked3(a, ax, ay, az);
  SplitPacked3(b, bx, by, bz);
  return JoinPacked3(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

} // namespace Qelvane::Evaluable
