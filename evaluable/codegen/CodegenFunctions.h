// The functions the formulas of the generated nodes share, in the two forms a node evaluates in:
// the single-element form (float) and the 4-wide form (TFloat4 lanes). Where both forms compute
// the same, one name serves both through overloads; where they differ, the names say which form
// (Floor/Frac of the single form, Frac1500 and IFloorWide of the 4-wide form, the cube-root step
// forms...). Results depend on how they are computed (estimates, polynomial grouping, the order of
// sums), and every one here fixes its operations exactly so that a generated node gives the same
// bits on every processor and in every build.
//
// Estimates (rcp, rsqrt) come from the engine's deterministic software estimates, 12 significant
// bits; conversions to int truncate and give -2147483648 for NaN and out-of-range values, as the
// processor's conversions do.
#pragma once

#include "core/math/IntegerDivision.h"
#include "core/math/ReciprocalEstimate.h"
#include "core/math/Truncation.h"
#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/codegen/CodegenLanes.h"
#include "evaluable/codegen/CodegenRandom.h"
#include "evaluable/codegen/PackedFloat3Kernels.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Qelvane::Evaluable {

// The constants of the turn polynomials, as stored once: k6 ... k2 and 1 (the cosine), then
// j5 ... j1 (the sine).
inline constexpr float CodegenTurnCoefficients[11] = {
    55.22809f,  -165.6843f, 147.5347f,  -18.92905f, -18.14952f, 1.0f,
    -57.28655f, 143.2164f,  -103.8319f, 12.53143f,  5.370614f};
// The 4-wide fraction adds this before truncating, so that every argument from -1500 up truncates
// toward its floor.
inline constexpr float CodegenFractionOffset = 1500.0f;
// The cube-root start adds this so that the estimate of 0 stays finite.
inline constexpr float CodegenCubeRootOffset = 0.0001f;
// Angle reduction: one over two pi, the largest float below 2, two pi.
inline constexpr float CodegenInverseTwoPi = 0.15915494f;
inline constexpr float CodegenAlmostTwo = 1.9999999f;
inline constexpr float CodegenTwoPi = 6.2831855f;

// --- Comparisons, min, max -------------------------------------------------------------------

// a < b ? a : b (a NaN in either operand gives b).
inline float Min(float a, float b) {
  return a < b ? a : b;
}
inline TFloat4 Min(TFloat4 a, TFloat4 b) {
  return {_mm_min_ps(a.V, b.V)};
}
// a > b ? a : b (a NaN in either operand gives b).
inline float Max(float a, float b) {
  return a > b ? a : b;
}
inline TFloat4 Max(TFloat4 a, TFloat4 b) {
  return {_mm_max_ps(a.V, b.V)};
}
// min(1, max(0, x)), which keeps a NaN.
inline float Saturate(float x) {
  return Min(1.0f, Max(0.0f, x));
}
inline TFloat4 Saturate(TFloat4 x) {
  return Min(Splat4(1.0f), Max(Splat4(0.0f), x));
}
// min(hi, max(lo, x)).
template <class F> inline F Clamp(F x, F lo, F hi) {
  return Min(hi, Max(lo, x));
}
// a + (b - a) · t.
template <class F> inline F Lerp(F a, F b, F t) {
  return a + (b - a) * t;
}
inline float Select(bool condition, float a, float b) {
  return condition ? a : b;
}
inline float Abs(float x) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu);
}
inline TFloat4 Abs(TFloat4 x) {
  return {_mm_and_ps(x.V, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)))};
}

// --- Conversions -----------------------------------------------------------------------------

// Truncation toward zero; -2147483648 for NaN and values outside the int range.
inline std::int32_t Int(float x) {
  return Simd::TruncateToInt32(x);
}
inline TInt4 Int(TFloat4 x) {
  return {Simd::TruncateToInt32x4(x.V)};
}
// Truncation of a double toward zero, with no rounding to float first; -2147483648 for NaN and
// values outside the int range.
inline std::int32_t IntOfDouble(double x) {
  return Simd::TruncateToInt32(x);
}
// Rounding to nearest, ties to even; -2147483648 out of range.
inline std::int32_t Rint(float x) {
  return _mm_cvtss_si32(_mm_set_ss(x));
}
inline TInt4 Rint(TFloat4 x) {
  return {_mm_cvtps_epi32(x.V)};
}
inline float Float(std::int32_t i) {
  return float(i);
}
inline TFloat4 Float(TInt4 i) {
  return {_mm_cvtepi32_ps(i.V)};
}
// An int divided by an int, truncating, by the engine's wrapping division rule.
inline std::int32_t IntDivide(std::int32_t a, std::int32_t b) {
  return WrappingDivide(a, b);
}
// The remainder that goes with IntDivide.
inline std::int32_t IntRemainder(std::int32_t a, std::int32_t b) {
  return WrappingRemainder(a, b);
}
// IntDivide lane by lane.
inline TInt4 IntDivide(TInt4 a, TInt4 b) {
  alignas(16) std::int32_t x[4], y[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(x), a.V);
  _mm_store_si128(reinterpret_cast<__m128i *>(y), b.V);
  return {_mm_setr_epi32(IntDivide(x[0], y[0]), IntDivide(x[1], y[1]), IntDivide(x[2], y[2]),
                         IntDivide(x[3], y[3]))};
}
// a shifted left by b modulo 32.
inline std::int32_t ShiftLeft(std::int32_t a, std::int32_t b) {
  return std::int32_t(std::uint32_t(a) << (std::uint32_t(b) & 31u));
}

// --- Reciprocals -----------------------------------------------------------------------------

// The bare reciprocal estimate.
inline float Rcp(float x) {
  return ReciprocalEstimate(x);
}
inline TFloat4 Rcp(TFloat4 x) {
  return {ReciprocalEstimate4(x.V)};
}
// The bare reciprocal-square-root estimate.
inline float Rsqrt(float x) {
  return ReciprocalSqrtEstimate(x);
}
inline TFloat4 Rsqrt(TFloat4 x) {
  return {ReciprocalSqrtEstimate4(x.V)};
}
// The reciprocal estimate refined by one Newton step: (r + r) - (r · r) · x.
inline float Rcp1(float x) {
  return RefineReciprocal(x, Rcp(x));
}
inline TFloat4 Rcp1(TFloat4 x) {
  return {RefineReciprocal4(x.V, ReciprocalEstimate4(x.V))};
}

// --- Floor and fraction ----------------------------------------------------------------------

// The single-element floor: x shifted by 2^23 with its sign and back, minus 1 where that rounded
// up (NaN stays NaN).
inline float Floor(float x) {
  return MathKernelFloor(x);
}
// x - Floor(x): 1 for an odd x between 2^23 and 2^24, -0 for -0.
inline float Frac(float x) {
  return MathKernelFraction(x);
}
// The single-element floor as an int (the "ifloor" of the single form).
inline std::int32_t IFloor(float x) {
  return Int(Floor(x));
}
// The int-based single-element fraction: x - float(int(floor(x))).
inline float FracViaInt(float x) {
  return x - Float(IFloor(x));
}
// The 4-wide fraction: y - float(int(y)) with y = v + 1500; below -1500 it lies in (-1, 0].
inline TFloat4 Frac1500(TFloat4 v) {
  const TFloat4 y = v + Splat4(CodegenFractionOffset);
  return y - Float(Int(y));
}
inline float Frac1500(float v) {
  const float y = v + CodegenFractionOffset;
  return y - Float(Int(y));
}
// The 4-wide integer floor: the truncation, 1 less where it changed a value whose sign bit is set
// (NaN included).
inline TInt4 IFloorWide(TFloat4 x) {
  const TInt4 i = Int(x);
  const __m128 changed = _mm_cmpneq_ps(Float(i).V, x.V);
  const __m128 negative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x.V), 31));
  const __m128i minusOne = _mm_castps_si128(_mm_and_ps(changed, negative));
  return {_mm_add_epi32(i.V, minusOne)};
}
inline std::int32_t IFloorWide(float x) {
  const std::int32_t i = Int(x);
  const bool changed = !(Float(i) == x);
  return changed && std::signbit(x) ? std::int32_t(std::uint32_t(i) - 1u) : i;
}
// x - float(IFloorWide(x)).
inline TFloat4 FracViaIntWide(TFloat4 x) {
  return x - Float(IFloorWide(x));
}
// The triangle wave of a fraction f in the single form: u = 2f, then 2 - u where u > 1.
inline float TriangleWave(float f) {
  const float u = 2.0f * f;
  return u > 1.0f ? 2.0f - u : u;
}
// The 4-wide triangle wave: u = f + f, then u where u < 1, else 2 - u (the same values).
inline TFloat4 TriangleWave(TFloat4 f) {
  const TFloat4 u = f + f;
  return Select(u < Splat4(1.0f), u, Splat4(2.0f) - u);
}

// --- Vectors ---------------------------------------------------------------------------------

inline Vector3 V3(float x, float y, float z) {
  return {x, y, z};
}
inline Vector3 operator+(const Vector3 &a, const Vector3 &b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3 &a, const Vector3 &b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(const Vector3 &a, const Vector3 &b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// The scalar times each component, the scalar first.
inline Vector3 operator*(float s, const Vector3 &v) {
  return {s * v.x, s * v.y, s * v.z};
}
// Each component times the scalar, the component first.
inline Vector3 operator*(const Vector3 &v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
inline Vector3 operator-(const Vector3 &v) {
  return {-v.x, -v.y, -v.z};
}
// (a.x·b.x + a.y·b.y) + a.z·b.z.
inline float Dot(const Vector3 &a, const Vector3 &b) {
  return (a.x * b.x + a.y * b.y) + a.z * b.z;
}
inline TFloat4 Dot(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return DotPacked3(a, b);
}
inline Vector3 Cross(const Vector3 &a, const Vector3 &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline TPackedFloat3 Cross(const TPackedFloat3 &a, const TPackedFloat3 &b) {
  return CrossPacked3(a, b);
}
// The estimate length (one Newton step) of a squared length s: 0 where s counts as 0.
inline float FastLength(float s) {
  return LengthFromSquaredLength(s);
}
inline TFloat4 FastLength(TFloat4 s) {
  return {LengthsFromSquaredLengths(s.V)};
}
// The exact length: the correctly rounded square root of a squared length.
inline float ExactLength(float s) {
  return std::sqrt(s);
}
// The direction of v with the fallback (0, 0, 1).
inline Vector3 Normalized(const Vector3 &v) {
  return NormalizedOrZ3(v);
}
inline TPackedFloat3 Normalized(const TPackedFloat3 &v) {
  return NormalizedOrZPacked3(v);
}

// The direction of v from its squared length s, summed in the order the caller's formula gives: v
// times the bare estimate of 1/√s, or (0, 0, 1) when s counts as 0 (as NormalizedOrUp does).
inline Vector3 NormalizedOrUpBySquaredLength(const Vector3 &v, float s) {
  if (s < SmallestCountedSquaredLength) {
    return V3(0.0f, 0.0f, 1.0f);
  }
  const float r = Rsqrt(s);
  return V3(v.x * r, r * v.y, r * v.z);
}

// --- Sine and cosine -------------------------------------------------------------------------

// The angle a reduced to [-π, π]: t = a/2π, t -= int(t), t -= int(t · 1.9999999), then t · 2π.
inline float ReduceAngle(float a) {
  float t = a * CodegenInverseTwoPi;
  t = t - Float(Int(t));
  t = t - Float(Int(t * CodegenAlmostTwo));
  return t * CodegenTwoPi;
}
inline TFloat4 ReduceAngle(TFloat4 a) {
  TFloat4 t = a * Splat4(CodegenInverseTwoPi);
  t = t - Float(Int(t));
  t = t - Float(Int(t * Splat4(CodegenAlmostTwo)));
  return t * Splat4(CodegenTwoPi);
}
// Cosine and sine of a reduced angle b by the single form's polynomial: with s = b², b⁴ = s·s and
// b⁶ = b⁴·s, C = (0.039468091·b⁴ + 1) + (-0.000981304562·b⁶ + -0.496588826·s) and
// S = ((0.00803819206·b⁴ + 1) + (-0.000149138243·b⁶ + -0.166127533·s)) · b, both scaled by
// (3 - (S·S + C·C)) · 0.5.
inline void SinCosApproxSingle(float b, float &cosine, float &sine) {
  const float s = b * b;
  const float b4 = s * s;
  const float b6 = b4 * s;
  const float c = (0.039468091f * b4 + 1.0f) + (-0.000981304562f * b6 + -0.496588826f * s);
  const float sn = ((0.00803819206f * b4 + 1.0f) + (-0.000149138243f * b6 + -0.166127533f * s)) * b;
  const float k = (3.0f - (sn * sn + c * c)) * 0.5f;
  cosine = k * c;
  sine = k * sn;
}
// Cosine and sine of any angle in the single form.
inline void SinCos(float a, float &cosine, float &sine) {
  SinCosApproxSingle(ReduceAngle(a), cosine, sine);
}
// The same in the 4-wide form (SinCosPacked: the same reduction, nested polynomial sums).
inline void SinCos(TFloat4 a, TFloat4 &cosine, TFloat4 &sine) {
  SinCosPacked(cosine, sine, a);
}

// --- pow, atan2 ------------------------------------------------------------------------------

// The single form: the C library's double pow of the widened operands, rounded to float.
inline float Pow(float x, float y) {
  return float(std::pow(double(x), double(y)));
}
// The 4-wide form, 2^(y · log2 x) by polynomials: a base of 0 or below is returned itself.
inline TFloat4 FastPow(TFloat4 x, TFloat4 y) {
  const TFloat4 z = {_mm_mul_ps(MathKernelLog2Lanes(x.V), y.V)};
  const TFloat4 power = {MathKernelExp2Lanes(z.V)};
  return Select(x <= Splat4(0.0f), x, power);
}
inline float FastPow(float x, float y) {
  return Lane(FastPow(Splat4(x), Splat4(y)), 0);
}
// The C library's double atan2 of the widened operands, rounded to float.
inline float Atan2(float y, float x) {
  return float(std::atan2(double(y), double(x)));
}
inline TFloat4 Atan2(TFloat4 y, TFloat4 x) {
  alignas(16) float ys[4], xs[4];
  _mm_store_ps(ys, y.V);
  _mm_store_ps(xs, x.V);
  return {_mm_setr_ps(Atan2(ys[0], xs[0]), Atan2(ys[1], xs[1]), Atan2(ys[2], xs[2]),
                      Atan2(ys[3], xs[3]))};
}

// --- Random-point pieces ---------------------------------------------------------------------

// cos 2πt for t in [0, 1): ((k6·t⁶ + k5·t⁵) + (k4·t⁴ + k3·t³)) + (k2·t² + 1), with t³ = t²·t,
// t⁴ = t²·t², t⁵ = t⁴·t, t⁶ = t⁴·t².
template <class F> inline F PolyCos(F t) {
  const auto k = [](int i) {
    if constexpr (std::is_same_v<F, float>) {
      return CodegenTurnCoefficients[i];
    } else {
      return Splat4(CodegenTurnCoefficients[i]);
    }
  };
  const F t2 = t * t, t3 = t2 * t, t4 = t2 * t2, t5 = t4 * t, t6 = t4 * t2;
  return ((k(0) * t6 + k(1) * t5) + (k(2) * t4 + k(3) * t3)) + (k(4) * t2 + k(5));
}
// sin 2πt for t in [0, 1): ((j5·t⁵ + j4·t⁴) + (j3·t³ + j2·t²)) + j1·t.
template <class F> inline F PolySin(F t) {
  const auto j = [](int i) {
    if constexpr (std::is_same_v<F, float>) {
      return CodegenTurnCoefficients[6 + i];
    } else {
      return Splat4(CodegenTurnCoefficients[6 + i]);
    }
  };
  const F t2 = t * t, t3 = t2 * t, t4 = t2 * t2, t5 = t4 * t;
  return ((j(0) * t5 + j(1) * t4) + (j(2) * t3 + j(3) * t2)) + j(4) * t;
}
// (w <= 0 ? 0 : rsqrt(w)) · w, without a Newton step (NaN stays NaN).
inline float FastSqrt(float w) {
  return (w <= 0.0f ? 0.0f : Rsqrt(w)) * w;
}
inline TFloat4 FastSqrt(TFloat4 w) {
  return {_mm_mul_ps(_mm_andnot_ps(_mm_cmple_ps(w.V, _mm_setzero_ps()), Rsqrt(w).V), w.V)};
}
// The two step forms of the cube root's Halley steps: A (n · rcp(m)) · g, B (n · g) · rcp(m).
enum class ECubeRootStep { A, B };
// g0 = rcp(rsqrt(w + 0.0001)), then two steps with c = (g·g)·g, n = (c + w) + w,
// m = (c + w) + c, in the forms given (the single form takes A, A, the 4-wide form B, B).
template <ECubeRootStep First, ECubeRootStep Second, class F> inline F FastCbrt(F w) {
  F offset;
  if constexpr (std::is_same_v<F, float>) {
    offset = CodegenCubeRootOffset;
  } else {
    offset = Splat4(CodegenCubeRootOffset);
  }
  F g = Rcp(Rsqrt(w + offset));
  const auto step = [&](ECubeRootStep form) {
    const F c = (g * g) * g;
    const F n = (c + w) + w;
    const F m = (c + w) + c;
    g = form == ECubeRootStep::A ? (n * Rcp(m)) * g : (n * g) * Rcp(m);
  };
  step(First);
  step(Second);
  return g;
}
inline float FastCbrt(float w) {
  return FastCbrt<ECubeRootStep::A, ECubeRootStep::A>(w);
}
inline TFloat4 FastCbrt(TFloat4 w) {
  return FastCbrt<ECubeRootStep::B, ECubeRootStep::B>(w);
}

// --- Periodic intrinsics ---------------------------------------------------------------------

// t = |x|; u = (t - float(int(t))) · 2 - 1; (u·u - 1)·(u·u - 1).
inline float Sinusoid(float x) {
  const float t = Abs(x);
  const float u = (t - Float(Int(t))) * 2.0f - 1.0f;
  return (u * u - 1.0f) * (u * u - 1.0f);
}
inline TFloat4 Sinusoid(TFloat4 x) {
  const TFloat4 t = Abs(x);
  const TFloat4 u = (t - Float(Int(t))) * Splat4(2.0f) - Splat4(1.0f);
  return (u * u - Splat4(1.0f)) * (u * u - Splat4(1.0f));
}
// Single form min(frac(t) · rcp(a), 1); 4-wide form min(rcp(a) · t, 1), without the fraction.
inline float Attack(float t, float a) {
  return Min(Frac(t) * Rcp(a), 1.0f);
}
inline TFloat4 Attack(TFloat4 t, TFloat4 a) {
  return Min(Rcp(a) * t, Splat4(1.0f));
}
// Single form t >= d ? 1 - frac(t - d) · rcp(1 - d) : 1; 4-wide form
// d <= t ? max(0, 1 - frac1500(t - d) · rcp(1 - d)) : 1.
inline float Decay(float t, float d) {
  return t >= d ? 1.0f - Frac(t - d) * Rcp(1.0f - d) : 1.0f;
}
inline TFloat4 Decay(TFloat4 t, TFloat4 d) {
  const TFloat4 one = Splat4(1.0f);
  const TFloat4 value = Max(Splat4(0.0f), one - Frac1500(t - d) * Rcp(one - d));
  return Select(d <= t, value, one);
}
// Single form with f = frac(t): p >= f ? rcp(p) · f : (1 - f) · rcp(1 - p); 4-wide form with
// f = frac1500(t): f <= p ? rcp(p) · f : (1 - f) · rcp(1 - p).
inline float AttackDecay(float t, float p) {
  const float f = Frac(t);
  return p >= f ? Rcp(p) * f : (1.0f - f) * Rcp(1.0f - p);
}
inline TFloat4 AttackDecay(TFloat4 t, TFloat4 p) {
  const TFloat4 one = Splat4(1.0f);
  const TFloat4 f = Frac1500(t);
  return Select(f <= p, Rcp(p) * f, (one - f) * Rcp(one - p));
}

} // namespace Qelvane::Evaluable
