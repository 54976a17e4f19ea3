// The evaluator policies of the expression language's one-argument math functions: "log", "sqrt",
// "rcp", "GoodPrecisionRcp", "rsqrt", "exp", "ceil" and "floor", on a float, an int (converted to
// the nearest float first, on every path) and, for the reciprocals and the roundings, a float3.
// One value, the raw function and a batch's last count mod 4 values use the exact or library
// form; the blocks of four use their own approximations (polynomial log and exp, the reciprocal
// estimates), so one input can give different bits on the two paths, as effects have always
// seen them. The reciprocal estimates are the engine's deterministic software ones.
#pragma once

#include "core/math/ReciprocalEstimate.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <cmath>
#include <type_traits>

namespace Qelvane::Evaluable {

// ln 2 as the float the blocks of log multiply by.
inline constexpr float UnaryMathLn2 = 0.6931472f;
// log2 e as the float the blocks of exp multiply by.
inline constexpr float UnaryMathLog2E = 1.442695f;

struct TLogOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_log";
  static constexpr const char *ScriptName = "log";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return float(std::log(double(x))); }
  static __m128 Lanes(__m128 x) {
    return _mm_mul_ps(MathKernelLog2Lanes(x), _mm_set1_ps(UnaryMathLn2));
  }
};

// x times its reciprocal square root estimate; 0 times x where x ≤ 0 (ordered: NaN takes the
// estimate side).
struct TSqrtOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_sqrt";
  static constexpr const char *ScriptName = "sqrt";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return (x <= 0.0f ? 0.0f : ReciprocalSqrtEstimate(x)) * x; }
  static __m128 Lanes(__m128 x) {
    const __m128 notPositive = _mm_cmple_ps(x, _mm_setzero_ps());
    return _mm_mul_ps(_mm_andnot_ps(notPositive, ReciprocalSqrtEstimate4(x)), x);
  }
};

struct TRsqrtOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_rsqrt";
  static constexpr const char *ScriptName = "rsqrt";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return ReciprocalSqrtEstimate(x); }
  static __m128 Lanes(__m128 x) { return ReciprocalSqrtEstimate4(x); }
};

// The estimate on floats; a float3 value alone is divided exactly, its blocks take the estimate.
struct TRcpOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_rcp";
  static constexpr const char *ScriptName = "rcp";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return ReciprocalEstimate(x); }
  static float VectorComponent(float x) { return 1.0f / x; }
  static __m128 Lanes(__m128 x) { return ReciprocalEstimate4(x); }
};

// The estimate refined by one Newton step (about 22 bits); a float3 value alone is divided
// exactly.
struct TGoodPrecisionRcpOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_GoodPrecisionRcp";
  static constexpr const char *ScriptName = "GoodPrecisionRcp";
  static constexpr bool BlockBatch = true;
  static float Scalar(float x) { return RefineReciprocal(x, ReciprocalEstimate(x)); }
  static float VectorComponent(float x) { return 1.0f / x; }
  static __m128 Lanes(__m128 x) { return RefineReciprocal4(x, ReciprocalEstimate4(x)); }
};

struct TExpOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_exp";
  static constexpr const char *ScriptName = "exp";
  static constexpr bool BlockBatch = true;
  // The lowest argument of the table path; below it the blocks' base-2 form serves.
  static constexpr float TableLowest = -22.0f;
  static constexpr int TableLast = 21;
  // The cubic of e^-f on [0, 1]: ((a2 - f·a3)·f - a1)·f + 1.
  static constexpr float A1 = 0.99406177f;
  static constexpr float A2 = 0.46472737f;
  static constexpr float A3 = 0.10278478f;
  // e^-k as the table has always held them (short roundings from k = 10 on).
  static constexpr float Table[TableLast + 1] = {
      1.0f,          0.36787945f,  0.13533528f,   0.049787067f,  0.01831564f,  0.006737947f,
      0.0024787523f, 0.000911882f, 0.0003354626f, 0.0001234098f, 4.53999e-05f, 1.67017e-05f,
      6.1442e-06f,   2.2603e-06f,  8.315e-07f,    3.059e-07f,    1.125e-07f,   4.14e-08f,
      1.52e-08f,     5.6e-09f,     2.1e-09f,      8e-10f};

  static float Scalar(float x) {
    if (x > 0.0f) {
      return float(std::exp(double(x)));
    }
    if (std::isnan(x)) {
      return x;
    }
    if (x < TableLowest) {
      float lanes[4];
      _mm_storeu_ps(lanes, Lanes(_mm_set1_ps(x)));
      return lanes[0];
    }
    const float y = -x;
    int k = int(y);
    if (k > TableLast) {
      k = TableLast;
    }
    const float f = y - float(k);
    const float q = ((A2 - f * A3) * f - A1) * f + 1.0f;
    return q * Table[k];
  }
  // 2^(x·log2 e) by the polynomial; +infinity where that product lies above the 32-bit range.
  static __m128 Lanes(__m128 x) {
    const __m128 t = _mm_mul_ps(x, _mm_set1_ps(UnaryMathLog2E));
    const __m128 aboveRange = _mm_cmpge_ps(t, _mm_set1_ps(2147483648.0f));
    return MathKernelSelect(aboveRange, MathKernelBits(MathKernelExponentBits),
                            MathKernelExp2Lanes(t));
  }
};

// ceil of the double, rounded back; the batch is the plain loop.
struct TCeilOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_ceil";
  static constexpr const char *ScriptName = "ceil";
  static constexpr bool BlockBatch = false;
  static float Scalar(float x) { return float(std::ceil(double(x))); }
};

struct TFloorOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_floor";
  static constexpr const char *ScriptName = "floor";
  static constexpr bool BlockBatch = false;
  static float Scalar(float x) { return MathKernelFloor(x); }
};

// The shape of the math policies: R the result (float or float3), A the argument (float, int or
// float3); texts "Name<R,A>".
template <class Op, class R, class A> struct TUnaryMathEvaluator {
  using TArgument = A;
  using TResult = R;
  static constexpr bool Vector = std::is_same_v<R, QelVector<float, 3>>;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = Op::BlockBatch;

  static void FormatText(char *text) { FormatEvaluatorText<R, A>(text, Op::EvaluatorName); }

  static R Apply(const A &x) {
    if constexpr (Vector) {
      R out;
      float *o = &out.x;
      const float *in = &x.x;
      for (int k = 0; k < 3; ++k) {
        if constexpr (requires { Op::VectorComponent(0.0f); }) {
          o[k] = Op::VectorComponent(in[k]);
        } else {
          o[k] = Op::Scalar(in[k]);
        }
      }
      return out;
    } else {
      return Op::Scalar(float(x));
    }
  }

  // Four values (four float3, twelve lanes), 16-byte aligned.
  static void ApplyBlock(R *out, const A *in) requires BlockBatch {
    auto *o = reinterpret_cast<float *>(out);
    if constexpr (Vector) {
      const auto *x = reinterpret_cast<const float *>(in);
      for (int g = 0; g < 3; ++g) {
        _mm_store_ps(o + 4 * g, Op::Lanes(_mm_load_ps(x + 4 * g)));
      }
    } else if constexpr (std::is_same_v<A, std::int32_t>) {
      const __m128 x = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i *>(in)));
      _mm_store_ps(o, Op::Lanes(x));
    } else {
      _mm_store_ps(o, Op::Lanes(_mm_load_ps(in)));
    }
  }
};

template <class R, class A> struct TEvaluator_log : TUnaryMathEvaluator<TLogOperation, R, A> {};
template <class R, class A> struct TEvaluator_sqrt : TUnaryMathEvaluator<TSqrtOperation, R, A> {};
template <class R, class A> struct TEvaluator_rcp : TUnaryMathEvaluator<TRcpOperation, R, A> {};
template <class R, class A>
struct TEvaluator_GoodPrecisionRcp : TUnaryMathEvaluator<TGoodPrecisionRcpOperation, R, A> {};
template <class R, class A> struct TEvaluator_rsqrt : TUnaryMathEvaluator<TRsqrtOperation, R, A> {};
template <class R, class A> struct TEvaluator_exp : TUnaryMathEvaluator<TExpOperation, R, A> {};
template <class R, class A> struct TEvaluator_ceil : TUnaryMathEvaluator<TCeilOperation, R, A> {};
template <class R, class A> struct TEvaluator_floor : TUnaryMathEvaluator<TFloorOperation, R, A> {};

} // namespace Qelvane::Evaluable
