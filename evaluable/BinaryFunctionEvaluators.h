// The evaluator policies of the expression language's two-argument functions: "distance", "pow",
// "shr", "shl", "mod", "min", "max", "randomRange", "dot", "cross" and the three envelopes
// "AttackDecay", "Attack" and "Decay". One value, the raw function and a batch's remaining values
// use the exact or library form; "block" policies compute batches four values at a time with
// their own approximations (polynomial pow, refined reciprocal square root, reciprocal estimates
// and a cheaper phase in the envelopes), which effects have always seen and must keep seeing.
//
// randomRange draws from the random generator of the evaluation context's time server, in output
// order, so a batch consumes exactly the words that as many single draws would.
#pragma once

#include "core/math/IntegerDivision.h"
#include "core/math/ReciprocalEstimate.h"
#include "core/math/Truncation.h"
#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace Qelvane::Evaluable {

using TBinaryFunctionFloat3 = QelVector<float, 3>;

// The defaults of the function policies: call form, two typed operands, "Name<a,b>" texts.
template <class A, class B, class R> struct TBinaryFunctionShape {
  using TFirst = A;
  using TSecond = B;
  using TResult = R;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
};
// Texts of the policies without template arguments: the name alone.
inline void FormatBinaryFunctionName(char *text, const char *name) {
  std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s", name);
}

// Component i of a float3.
inline float &BinaryFunctionComponent(TBinaryFunctionFloat3 &v, int i) {
  return (&v.x)[i];
}
inline float BinaryFunctionComponent(const TBinaryFunctionFloat3 &v, int i) {
  return (&v.x)[i];
}

// t + 1500 minus its truncation: the phase of a time on the blocks' cheaper path (in (-1, 0] below
// -1500, and y + 2^31 once the truncation leaves the 32-bit range).
inline constexpr float BinaryFunctionPhaseOffset = 1500.0f;
inline __m128 BinaryFunctionFraction1500(__m128 t) {
  const __m128 y = _mm_add_ps(t, _mm_set1_ps(BinaryFunctionPhaseOffset));
  return _mm_sub_ps(y, _mm_cvtepi32_ps(Simd::TruncateToInt32x4(y)));
}

// ---- distance ---------------------------------------------------------------------------------

template <class A, class B> struct TEvaluatorDistance;

// |a - b| by clearing the sign bit (NaN stays NaN).
template <> struct TEvaluatorDistance<float, float> : TBinaryFunctionShape<float, float, float> {
  static constexpr const char *ScriptName = "distance";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    FormatEvaluatorText<float, float>(text, "TEvaluatorDistance");
  }
  static float Apply(float a, float b) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(a - b) & 0x7FFFFFFFu);
  }
};

// The absolute wrapped difference; a difference of 2^31 or more wraps.
template <>
struct TEvaluatorDistance<std::int32_t, std::int32_t>
    : TBinaryFunctionShape<std::int32_t, std::int32_t, std::int32_t> {
  static constexpr const char *ScriptName = "distance";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    FormatEvaluatorText<std::int32_t, std::int32_t>(text, "TEvaluatorDistance");
  }
  static std::int32_t Apply(std::int32_t a, std::int32_t b) {
    const std::uint32_t d = std::uint32_t(a) - std::uint32_t(b);
    const std::uint32_t sign = std::uint32_t(std::int32_t(d) >> 31);
    return std::int32_t((d ^ sign) - sign);
  }
};

// The Euclidean distance of two float3: in blocks the refined reciprocal root estimate (0 where
// the squared length is not positive, NaN where it is infinite or NaN).
struct TDistanceFloat3Blocks
    : TBinaryFunctionShape<TBinaryFunctionFloat3, TBinaryFunctionFloat3, float> {
  static constexpr bool BlockBatch = true;
  static void ApplyBlock(float *out, const TBinaryFunctionFloat3 *a,
                         const TBinaryFunctionFloat3 *b) {
    __m128 ax, ay, az, bx, by, bz;
    MathKernelLoadSplitFloat3Block(a, ax, ay, az);
    MathKernelLoadSplitFloat3Block(b, bx, by, bz);
    const __m128 x = _mm_sub_ps(ax, bx), y = _mm_sub_ps(ay, by), z = _mm_sub_ps(az, bz);
    const __m128 s = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    const __m128 r = ReciprocalSqrtEstimate4(s);
    const __m128 step = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(r, r), s)),
                                   _mm_mul_ps(_mm_set1_ps(0.5f), r));
    const __m128 length = _mm_mul_ps(s, step);
    _mm_store_ps(out, _mm_andnot_ps(_mm_cmple_ps(s, _mm_setzero_ps()), length));
  }
};
// A batch's remaining values: the exact root of (dx² + dz²) + dy².
struct TDistanceFloat3BatchForm : TDistanceFloat3Blocks {
  static float Apply(const TBinaryFunctionFloat3 &a, const TBinaryFunctionFloat3 &b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt((dx * dx + dz * dz) + dy * dy);
  }
};
// One value: the exact root of (dz² + dy²) + dx².
template <>
struct TEvaluatorDistance<TBinaryFunctionFloat3, TBinaryFunctionFloat3> : TDistanceFloat3Blocks {
  static constexpr const char *ScriptName = "distance";
  static void FormatText(char *text) {
    FormatEvaluatorText<TBinaryFunctionFloat3, TBinaryFunctionFloat3>(text, "TEvaluatorDistance");
  }
  static float Apply(const TBinaryFunctionFloat3 &a, const TBinaryFunctionFloat3 &b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt((dz * dz + dy * dy) + dx * dx);
  }
  static void RunBatch(float *out, std::uint32_t n, TEvaluatorOperand<TBinaryFunctionFloat3> a,
                       TEvaluatorOperand<TBinaryFunctionFloat3> b, const TEvaluationContext &) {
    RunBinaryEvaluatorBatch<TDistanceFloat3BatchForm>(out, n, a, b);
  }
};

// ---- pow --------------------------------------------------------------------------------------

// The library's pow in double alone; in blocks 2^(log2 a · b) by the two polynomials, a itself
// where a ≤ 0.
template <class A, class B> struct TEvaluatorPow : TBinaryFunctionShape<A, B, float> {
  static constexpr const char *ScriptName = "pow";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<float, float>(text, "TEvaluatorPow"); }
  static float Apply(float a, float b) { return float(std::pow(double(a), double(b))); }
  static void ApplyBlock(float *out, const float *a, const float *b) {
    const __m128 x = _mm_load_ps(a);
    const __m128 z = _mm_mul_ps(MathKernelLog2Lanes(x), _mm_load_ps(b));
    const __m128 notPositive = _mm_cmple_ps(x, _mm_setzero_ps());
    _mm_store_ps(out, MathKernelSelect(notPositive, x, MathKernelExp2Lanes(z)));
  }
};

// ---- shr, shl ---------------------------------------------------------------------------------

// The count is taken modulo 32; an int shifts its sign in to the right.
template <class A, class B> struct TEvaluatorShr : TBinaryFunctionShape<A, B, A> {
  static constexpr const char *ScriptName = "shr";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatEvaluatorText<A, B>(text, "TEvaluatorShr"); }
  static A Apply(A a, std::uint32_t b) { return A(a >> (b & 31u)); }
};
template <class A, class B> struct TEvaluatorShl : TBinaryFunctionShape<A, B, A> {
  static constexpr const char *ScriptName = "shl";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatEvaluatorText<A, B>(text, "TEvaluatorShl"); }
  static A Apply(A a, std::uint32_t b) { return A(std::uint32_t(a) << (b & 31u)); }
};

// ---- mod --------------------------------------------------------------------------------------

// fmod in double for floats (exact, so the rounding back loses nothing); the int remainder has the
// sign of a, and 0 for a zero divisor and for -2^31 by -1, as every integer division of the
// language.
template <class T, class B = T> struct TEvaluatorMod : TBinaryFunctionShape<T, T, T> {
  static constexpr const char *ScriptName = "mod";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatEvaluatorText<T, T>(text, "TEvaluatorMod"); }
  static float Remainder(float a, float b) { return float(std::fmod(double(a), double(b))); }
  static T Apply(const T &a, const T &b) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return WrappingRemainder(a, b);
    } else if constexpr (std::is_same_v<T, float>) {
      return Remainder(a, b);
    } else {
      return {Remainder(a.x, b.x), Remainder(a.y, b.y), Remainder(a.z, b.z)};
    }
  }
};

// ---- min, max ---------------------------------------------------------------------------------

// a when a < b (min) or a > b (max), else b: equal operands, signed zeros and a NaN on either side
// give b, as the processor's minimum and maximum do with a first, one value or four lanes alike.
struct TMinOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorMin";
  static constexpr const char *ScriptName = "min";
  static float Scalar(float a, float b) { return a < b ? a : b; }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
};
struct TMaxOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorMax";
  static constexpr const char *ScriptName = "max";
  static float Scalar(float a, float b) { return a > b ? a : b; }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
};
template <class Op, class T> struct TMinMaxEvaluator : TBinaryFunctionShape<T, T, T> {
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr bool BlockBatch = !std::is_same_v<T, std::int32_t>;
  static constexpr int Groups = std::is_same_v<T, float> ? 1 : 3;
  static void FormatText(char *text) { FormatEvaluatorText<T, T>(text, Op::EvaluatorName); }
  static T Apply(const T &a, const T &b) {
    if constexpr (std::is_same_v<T, TBinaryFunctionFloat3>) {
      return {Op::Scalar(a.x, b.x), Op::Scalar(a.y, b.y), Op::Scalar(a.z, b.z)};
    } else {
      return Op::Scalar(a, b);
    }
  }
  static void ApplyBlock(T *out, const T *a, const T *b) requires BlockBatch {
    auto *o = reinterpret_cast<float *>(out);
    const auto *x = reinterpret_cast<const float *>(a);
    const auto *y = reinterpret_cast<const float *>(b);
    for (int g = 0; g < Groups; ++g) {
      _mm_store_ps(o + 4 * g, Op::Lanes(_mm_load_ps(x + 4 * g), _mm_load_ps(y + 4 * g)));
    }
  }
};
template <class A, class B> struct TEvaluatorMin : TMinMaxEvaluator<TMinOperation, A> {};
template <class A, class B> struct TEvaluatorMax : TMinMaxEvaluator<TMaxOperation, A> {};

// ---- randomRange ------------------------------------------------------------------------------

// 2^-32: a 32-bit word as a fraction of the full range.
inline constexpr double RandomRangeWordScale = 1.0 / 4294967296.0;
inline constexpr float RandomRangeWordScaleFloat = 1.0f / 4294967296.0f;

// A value between a and b (b reached only by rounding); a may exceed b. The int form gives a float.
template <class A, class B> struct TEvaluatorRandomRange {
  using TFirst = A;
  using TSecond = B;
  using TResult = std::conditional_t<std::is_same_v<A, std::int32_t>, float, A>;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr const char *ScriptName = "randomRange";
  static constexpr bool Volatile = true;
  static constexpr bool BlockBatch = !std::is_same_v<A, TBinaryFunctionFloat3>;
  static void FormatText(char *text) { FormatEvaluatorText<A, B>(text, "TEvaluatorRandomRange"); }

  // One draw per value (three for a float3: x, then y, then z), in double precision.
  static TResult Draw(const A &a, const B &b, TFourLaneRandomGenerator &generator) {
    if constexpr (std::is_same_v<A, std::int32_t>) {
      const std::int32_t d = std::int32_t(std::uint32_t(b) - std::uint32_t(a));
      const double u = double(generator.NextWord());
      return float((double(d) * u) * RandomRangeWordScale + double(a));
    } else if constexpr (std::is_same_v<A, float>) {
      const double u = double(generator.NextWord());
      return float(((double(b) - double(a)) * u) * RandomRangeWordScale + double(a));
    } else {
      using TComponent = TEvaluatorRandomRange<float, float>;
      const float x = TComponent::Draw(a.x, b.x, generator);
      const float y = TComponent::Draw(a.y, b.y, generator);
      return {x, y, TComponent::Draw(a.z, b.z, generator)};
    }
  }
  static TResult Apply(const A &a, const B &b, const TEvaluationContext &context) {
    return Draw(a, b, GetEvaluatorRandomGenerator(context));
  }
  // Four outputs from one four-word draw, in single precision.
  static void DrawBlock(float *out, const A *a, const B *b,
                        TFourLaneRandomGenerator &generator) requires BlockBatch {
    const __m128 u = MathKernelUnsignedToFloat4(generator.NextFourWords());
    __m128 low, high;
    if constexpr (std::is_same_v<A, std::int32_t>) {
      low = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i *>(a)));
      high = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i *>(b)));
    } else {
      low = _mm_load_ps(a);
      high = _mm_load_ps(b);
    }
    const __m128 span = _mm_mul_ps(_mm_sub_ps(high, low), _mm_set1_ps(RandomRangeWordScaleFloat));
    _mm_store_ps(out, _mm_add_ps(_mm_mul_ps(u, span), low));
  }
  // The batch fetches the generator once and draws in output order.
  static void RunBatch(TResult *out, std::uint32_t n, TEvaluatorOperand<A> a,
                       TEvaluatorOperand<B> b, const TEvaluationContext &context) {
    TFourLaneRandomGenerator &generator = GetEvaluatorRandomGenerator(context);
    std::uint32_t i = 0;
    if constexpr (BlockBatch) {
      if (n >= BinaryBlockThreshold) {
        const TEvaluatorBroadcastBlock<A> aBlock(a.Values[0]);
        const TEvaluatorBroadcastBlock<B> bBlock(b.Values[0]);
        for (; i + 4 <= n; i += 4) {
          DrawBlock(out + i, a.Many ? a.Values + i : aBlock.Values,
                    b.Many ? b.Values + i : bBlock.Values, generator);
        }
      }
    }
    for (; i < n; ++i) {
      out[i] = Draw(a.At(i), b.At(i), generator);
    }
  }
};

// ---- dot, cross -------------------------------------------------------------------------------

struct TEvaluatorDot : TBinaryFunctionShape<TBinaryFunctionFloat3, TBinaryFunctionFloat3, float> {
  static constexpr const char *ScriptName = "dot";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatBinaryFunctionName(text, "TEvaluatorDot"); }
  static float Apply(const TBinaryFunctionFloat3 &a, const TBinaryFunctionFloat3 &b) {
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
  }
  static void ApplyBlock(float *out, const TBinaryFunctionFloat3 *a,
                         const TBinaryFunctionFloat3 *b) {
    __m128 ax, ay, az, bx, by, bz;
    MathKernelLoadSplitFloat3Block(a, ax, ay, az);
    MathKernelLoadSplitFloat3Block(b, bx, by, bz);
    const __m128 x = _mm_mul_ps(ax, bx), y = _mm_mul_ps(ay, by), z = _mm_mul_ps(az, bz);
    _mm_store_ps(out, _mm_add_ps(_mm_add_ps(x, y), z));
  }
};

struct TEvaluatorCross
    : TBinaryFunctionShape<TBinaryFunctionFloat3, TBinaryFunctionFloat3, TBinaryFunctionFloat3> {
  static constexpr const char *ScriptName = "cross";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatBinaryFunctionName(text, "TEvaluatorCross"); }
  static TBinaryFunctionFloat3 Apply(const TBinaryFunctionFloat3 &a,
                                     const TBinaryFunctionFloat3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static void ApplyBlock(TBinaryFunctionFloat3 *out, const TBinaryFunctionFloat3 *a,
                         const TBinaryFunctionFloat3 *b) {
    __m128 ax, ay, az, bx, by, bz;
    MathKernelLoadSplitFloat3Block(a, ax, ay, az);
    MathKernelLoadSplitFloat3Block(b, bx, by, bz);
    __m128 g[3];
    MathKernelJoinFloat3Block(_mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by)),
                              _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz)),
                              _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx)), g);
    MathKernelStoreFloat3Block(out, g);
  }
};

// ---- envelopes --------------------------------------------------------------------------------

// a = t, a time; b = p. The period is 1.
struct TEnvelopeShape : TBinaryFunctionShape<float, float, float> {
  static constexpr bool BlockBatch = true;
};

// Rises linearly from 0 to 1 at phase p, falls back to 0 at phase 1.
struct TEvaluatorAttackDecay : TEnvelopeShape {
  static constexpr const char *ScriptName = "AttackDecay";
  static void FormatText(char *text) { FormatBinaryFunctionName(text, "TEvaluatorAttackDecay"); }
  static float Apply(float t, float p) {
    const float phase = MathKernelFraction(t);
    if (p >= phase) {
      return ReciprocalEstimate(p) * phase;
    }
    return (1.0f - phase) * ReciprocalEstimate(1.0f - p);
  }
  static void ApplyBlock(float *out, const float *t, const float *p) {
    const __m128 phase = BinaryFunctionFraction1500(_mm_load_ps(t));
    const __m128 peak = _mm_load_ps(p);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 rise = _mm_mul_ps(ReciprocalEstimate4(peak), phase);
    const __m128 fall =
        _mm_mul_ps(_mm_sub_ps(one, phase), ReciprocalEstimate4(_mm_sub_ps(one, peak)));
    _mm_store_ps(out, MathKernelSelect(_mm_cmple_ps(phase, peak), rise, fall));
  }
};

// Rises linearly over p from the start of each period, then holds 1 (the blocks do not reduce t
// to its phase).
struct TEvaluatorAttack : TEnvelopeShape {
  static constexpr const char *ScriptName = "Attack";
  static void FormatText(char *text) { FormatBinaryFunctionName(text, "TEvaluatorAttack"); }
  static float Apply(float t, float p) {
    const float v = MathKernelFraction(t) * ReciprocalEstimate(p);
    return v < 1.0f ? v : 1.0f;
  }
  static void ApplyBlock(float *out, const float *t, const float *p) {
    const __m128 v = _mm_mul_ps(_mm_load_ps(t), ReciprocalEstimate4(_mm_load_ps(p)));
    const __m128 one = _mm_set1_ps(1.0f);
    _mm_store_ps(out, MathKernelSelect(_mm_cmplt_ps(v, one), v, one));
  }
};

// 1 until p, then falls linearly to 0 at the end of the period; alone the fall is not clamped,
// in blocks it stops at 0.
struct TEvaluatorDecay : TEnvelopeShape {
  static constexpr const char *ScriptName = "Decay";
  static void FormatText(char *text) { FormatBinaryFunctionName(text, "TEvaluatorDecay"); }
  static float Apply(float t, float p) {
    if (t >= p) {
      return 1.0f - MathKernelFraction(t - p) * ReciprocalEstimate(1.0f - p);
    }
    return 1.0f;
  }
  static void ApplyBlock(float *out, const float *t, const float *p) {
    const __m128 time = _mm_load_ps(t);
    const __m128 start = _mm_load_ps(p);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 fall =
        _mm_sub_ps(one, _mm_mul_ps(BinaryFunctionFraction1500(_mm_sub_ps(time, start)),
                                   ReciprocalEstimate4(_mm_sub_ps(one, start))));
    const __m128 clamped = _mm_max_ps(_mm_setzero_ps(), fall);
    _mm_store_ps(out, MathKernelSelect(_mm_cmple_ps(start, time), clamped, one));
  }
};

} // namespace Qelvane::Evaluable
