// The evaluator policies of the expression language's wave shapes and rounding: "creneau" (a
// square wave), "sinusoid", "sawtooth", "triangle" (each of period 1) and "round". All rest on the
// floor below, whose one-value and four-wide forms agree for every float of magnitude below 2^31;
// "round" does not: one value rounds halves up, a four-wide step rounds them to even (the
// processor's conversion), which batch consumers have always seen.
#pragma once

#include "core/math/Truncation.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>

namespace Qelvane::Evaluable {

// Adding and subtracting 2^23 leaves a float without fraction bits.
inline constexpr float PeriodicIntegerShift = 8388608.0f;

// The largest integer not above x, through a 32-bit integer (x86 truncation: NaN and magnitudes
// from 2^31 give -2^31).
inline float PeriodicFloor(float x) {
  const float shift = std::copysign(PeriodicIntegerShift, x);
  float r = (x + shift) - shift;
  if (r > x) {
    r -= 1.0f;
  }
  return float(Simd::TruncateToInt32(r));
}
// The same on four lanes: truncation, minus 1 where that is above x.
inline __m128 PeriodicFloor4(__m128 x) {
  const __m128 t = _mm_cvtepi32_ps(Simd::TruncateToInt32x4(x));
  return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, x), _mm_set1_ps(1.0f)));
}
// x - floor(x), in [0, 1).
inline float PeriodicFraction(float x) {
  return x - PeriodicFloor(x);
}
inline __m128 PeriodicFraction4(__m128 x) {
  return _mm_sub_ps(x, PeriodicFloor4(x));
}

// The shape of a float-to-float periodic function: Op::Scalar and, when BlockBatch, Op::Lanes.
template <class Op, class R, class O> struct TPeriodicEvaluator {
  using TArgument = O;
  using TResult = R;
  static constexpr int Components = TArithmeticShape<R>::Components;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = Op::BlockBatch;

  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, Op::EvaluatorName); }
  static R Apply(const O &x) {
    R out;
    float *o = ArithmeticComponents(out);
    const float *in = ArithmeticComponents(x);
    for (int k = 0; k < Components; ++k) {
      o[k] = Op::Scalar(in[k]);
    }
    return out;
  }
  // Four values, 16-byte aligned: one lane group per component.
  static void ApplyBlock(R *out, const O *x) requires BlockBatch {
    for (int g = 0; g < Components; ++g) {
      _mm_store_ps(reinterpret_cast<float *>(out) + 4 * g,
                   Op::Lanes(_mm_load_ps(reinterpret_cast<const float *>(x) + 4 * g)));
    }
  }
};

// 1 when frac(x) >= 0.5, else 0: the integer part of frac(x) + 0.5.
struct TCreneauOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorCreneau";
  static constexpr const char *ScriptName = "creneau";
  static constexpr bool BlockBatch = false;
  static float Scalar(float x) {
    return float(Simd::TruncateToInt32(PeriodicFraction(x) + 0.5f));
  }
};
// f = 2 frac(|x|) - 1, then (f^2 - 1)^2: 0 at integers, 1 at half-integers. Four wide without
// the absolute value (the formula is even in f).
struct TSinusoidOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorSinusoid";
  static constexpr const char *ScriptName = "sinusoid";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) {
    const float f = 2.0f * PeriodicFraction(std::fabs(x)) - 1.0f;
    const float g = f * f - 1.0f;
    return g * g;
  }
  static __m128 Lanes(__m128 x) {
    const __m128 f =
        _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), PeriodicFraction4(x)), _mm_set1_ps(1.0f));
    const __m128 g = _mm_sub_ps(_mm_mul_ps(f, f), _mm_set1_ps(1.0f));
    return _mm_mul_ps(g, g);
  }
};
struct TSawtoothOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorSawtooth";
  static constexpr const char *ScriptName = "sawtooth";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return PeriodicFraction(x); }
  static __m128 Lanes(__m128 x) { return PeriodicFraction4(x); }
};
// f = 2 frac(x); f up to 1, then 2 - f.
struct TTriangleOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorTriangle";
  static constexpr const char *ScriptName = "triangle";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) {
    const float f = 2.0f * PeriodicFraction(x);
    return f <= 1.0f ? f : 2.0f - f;
  }
  static __m128 Lanes(__m128 x) {
    const __m128 f = _mm_mul_ps(_mm_set1_ps(2.0f), PeriodicFraction4(x));
    const __m128 above = _mm_cmpgt_ps(f, _mm_set1_ps(1.0f));
    const __m128 folded = _mm_sub_ps(_mm_set1_ps(2.0f), f);
    return _mm_or_ps(_mm_andnot_ps(above, f), _mm_and_ps(above, folded));
  }
};
// floor(x + 0.5) for one value; the processor's round-to-nearest-even conversion four wide.
struct TRoundOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorRound";
  static constexpr const char *ScriptName = "round";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return PeriodicFloor(x + 0.5f); }
  static __m128 Lanes(__m128 x) { return _mm_cvtepi32_ps(_mm_cvtps_epi32(x)); }
};

template <class R, class O>
struct TEvaluatorCreneau : TPeriodicEvaluator<TCreneauOperation, R, O> {};
template <class R, class O>
struct TEvaluatorSinusoid : TPeriodicEvaluator<TSinusoidOperation, R, O> {};
template <class R, class O>
struct TEvaluatorSawtooth : TPeriodicEvaluator<TSawtoothOperation, R, O> {};
template <class R, class O>
struct TEvaluatorTriangle : TPeriodicEvaluator<TTriangleOperation, R, O> {};
template <class R, class O> struct TEvaluatorRound : TPeriodicEvaluator<TRoundOperation, R, O> {};

} // namespace Qelvane::Evaluable
