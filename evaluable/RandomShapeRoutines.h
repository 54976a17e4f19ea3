// The arithmetic of the random shapes of particle effects: numbers made from raw generator words,
// the turn polynomials that stand for cosine and sine, and the fast square and cube roots. Every
// routine exists for one value (float) and for four lanes (TShapeLanes) with the same IEEE
// operations in the same order, so a point computed in a lane has the bits it has when computed
// alone. The roots use the engine's software estimates, so the points are the same on every
// processor: effects replay the same everywhere.
#pragma once

#include "core/math/ReciprocalEstimate.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <type_traits>

namespace Qelvane::Evaluable {

// Four single-precision lanes with the operators the shape formulas need.
struct TShapeLanes {
  __m128 V;
};
inline TShapeLanes operator+(TShapeLanes a, TShapeLanes b) {
  return {_mm_add_ps(a.V, b.V)};
}
inline TShapeLanes operator-(TShapeLanes a, TShapeLanes b) {
  return {_mm_sub_ps(a.V, b.V)};
}
inline TShapeLanes operator*(TShapeLanes a, TShapeLanes b) {
  return {_mm_mul_ps(a.V, b.V)};
}

// A constant in the number kind N (float, or the same value in four lanes).
template <class N> inline N ShapeConstant(float value) {
  if constexpr (std::is_same_v<N, float>) {
    return value;
  } else {
    return {_mm_set1_ps(value)};
  }
}

// The low 23 bits of a word as the mantissa of a float with the exponent bits given, minus the
// offset: U (exponent of 1, offset 1) is in [0, 1) in steps of 2^-23, S (exponent of 2, offset 3)
// in [-1, 1) in steps of 2^-22.
inline constexpr std::uint32_t ShapeExponentOfOne = 0x3f800000u;
inline constexpr std::uint32_t ShapeExponentOfTwo = 0x40000000u;
inline float MantissaOfWord(std::uint32_t w, std::uint32_t exponent, float offset) {
  return std::bit_cast<float>((w & 0x7fffffu) | exponent) - offset;
}
inline TShapeLanes MantissaOfWord(__m128i w, std::uint32_t exponent, float offset) {
  const __m128i bits = _mm_or_si128(_mm_and_si128(w, _mm_set1_epi32(0x7fffff)),
                                    _mm_set1_epi32(std::int32_t(exponent)));
  return {_mm_sub_ps(_mm_castsi128_ps(bits), _mm_set1_ps(offset))};
}
template <class W> inline auto UnitOfWord(W w) {
  return MantissaOfWord(w, ShapeExponentOfOne, 1.0f);
}
template <class W> inline auto SignedOfWord(W w) {
  return MantissaOfWord(w, ShapeExponentOfTwo, 3.0f);
}

// cos 2πu for u in [0, 1) within about 0.7 %, from a sixth-degree polynomial (no library call).
template <class N> inline N TurnCosine(N u) {
  const N u2 = u * u;
  const N u3 = u2 * u;
  const N u4 = u2 * u2;
  const N u5 = u4 * u;
  const N u6 = u4 * u2;
  return ShapeConstant<N>(55.2280884f) * u6 - ShapeConstant<N>(165.684296f) * u5 +
         ShapeConstant<N>(147.534698f) * u4 - ShapeConstant<N>(18.9290504f) * u3 -
         ShapeConstant<N>(18.1495209f) * u2 + ShapeConstant<N>(1.0f);
}
// sin 2πu for u in [0, 1), the companion fifth-degree polynomial.
template <class N> inline N TurnSine(N u) {
  const N u2 = u * u;
  const N u3 = u2 * u;
  const N u4 = u2 * u2;
  const N u5 = u4 * u;
  return ShapeConstant<N>(-57.2865486f) * u5 + ShapeConstant<N>(143.2164f) * u4 -
         ShapeConstant<N>(103.831902f) * u3 + ShapeConstant<N>(12.5314302f) * u2 +
         ShapeConstant<N>(5.37061405f) * u;
}

inline float ShapeReciprocal(float t) {
  return ReciprocalEstimate(t);
}
inline TShapeLanes ShapeReciprocal(TShapeLanes t) {
  return {ReciprocalEstimate4(t.V)};
}
inline float ShapeReciprocalSqrt(float t) {
  return ReciprocalSqrtEstimate(t);
}
inline TShapeLanes ShapeReciprocalSqrt(TShapeLanes t) {
  return {ReciprocalSqrtEstimate4(t.V)};
}

// √t as t times the reciprocal-root estimate of t; 0 for t ≤ 0.
inline float FastSquareRoot(float t) {
  return t > 0.0f ? t * ShapeReciprocalSqrt(t) : 0.0f;
}
inline TShapeLanes FastSquareRoot(TShapeLanes t) {
  const __m128 positive = _mm_cmpgt_ps(t.V, _mm_setzero_ps());
  return {_mm_and_ps(positive, _mm_mul_ps(t.V, ShapeReciprocalSqrt(t).V))};
}

// ∛t for t in [0, 1): the reciprocal estimate of the reciprocal-root estimate of t + 0.0001 (which
// keeps the estimate finite at 0), then two Halley steps y·(y³ + 2t)/(2y³ + t) with the division
// by the reciprocal estimate.
template <class N> inline N FastCubeRoot(N t) {
  const N offset = ShapeConstant<N>(0.0001f);
  N y = ShapeReciprocal(ShapeReciprocalSqrt(t + offset));
  for (int step = 0; step < 2; ++step) {
    const N y3 = (y * y) * y;
    y = (((y3 + t) + t) * y) * ShapeReciprocal((y3 + t) + y3);
  }
  return y;
}

} // namespace Qelvane::Evaluable
