// The evaluator policies of the one-operand functions that work component by component and keep
// the operand's type: "abs", "negate", "sign", "sqr", "saturate" and "PositiveClamp" on floats,
// ints and float3s. The four-wide forms of "abs", "sqr" and the clamps give the same values as the
// one-value formulas, NaN included (the clamps let NaN through on both paths); those of "negate"
// and "sign" differ on signed zeros, as the batch consumers have always seen them.
#pragma once

#include "core/math/IntegerLanes.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <bit>

namespace Qelvane::Evaluable {

struct TAbsOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_abs";
  static constexpr const char *ScriptName = "abs";
  static float Scalar(float x) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu);
  }
  // The most negative int keeps its value.
  static std::int32_t Scalar(std::int32_t x) {
    return x < 0 ? std::int32_t(0u - std::uint32_t(x)) : x;
  }
  static __m128 Lanes(__m128 x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }
  static __m128i IntegerLanes(__m128i x) {
    const __m128i sign = _mm_srai_epi32(x, 31);
    return _mm_sub_epi32(_mm_xor_si128(x, sign), sign);
  }
};
struct TSqrOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_sqr";
  static constexpr const char *ScriptName = "sqr";
  static float Scalar(float x) { return x * x; }
  static std::int32_t Scalar(std::int32_t x) { return TMulOperation::Scalar(x, x); }
  static __m128 Lanes(__m128 x) { return _mm_mul_ps(x, x); }
  static __m128i IntegerLanes(__m128i x) { return TMulOperation::IntegerLanes(x, x); }
};
// Lanes of x replaced by value where mask is set.
inline __m128i SelectComponentUnaryLanes(__m128i x, __m128i mask, __m128i value) {
  return _mm_or_si128(_mm_andnot_si128(mask, x), _mm_and_si128(mask, value));
}
struct TPositiveClampOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_PositiveClamp";
  static constexpr const char *ScriptName = "PositiveClamp";
  static float Scalar(float x) { return x < 0.0f ? 0.0f : x; }
  static std::int32_t Scalar(std::int32_t x) { return x < 0 ? 0 : x; }
  // maxps answers its second operand when either is NaN.
  static __m128 Lanes(__m128 x) { return _mm_max_ps(_mm_setzero_ps(), x); }
  static __m128i IntegerLanes(__m128i x) {
    return _mm_andnot_si128(_mm_cmplt_epi32(x, _mm_setzero_si128()), x);
  }
};
struct TSaturateOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_saturate";
  static constexpr const char *ScriptName = "saturate";
  static float Scalar(float x) {
    const float y = TPositiveClampOperation::Scalar(x);
    return y > 1.0f ? 1.0f : y;
  }
  static std::int32_t Scalar(std::int32_t x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
  static __m128 Lanes(__m128 x) {
    return _mm_min_ps(_mm_set1_ps(1.0f), TPositiveClampOperation::Lanes(x));
  }
  static __m128i IntegerLanes(__m128i x) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i atMostOne = SelectComponentUnaryLanes(x, _mm_cmpgt_epi32(x, one), one);
    return TPositiveClampOperation::IntegerLanes(atMostOne);
  }
};

// The four-wide form subtracts from +0, so +0 stays +0 there while the one-value form flips it.
struct TNegOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorNeg";
  static constexpr const char *ScriptName = "negate";
  static constexpr bool IntegerBlock = false;
  static float Scalar(float x) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) ^ 0x80000000u);
  }
  static std::int32_t Scalar(std::int32_t x) { return std::int32_t(0u - std::uint32_t(x)); }
  static __m128 Lanes(__m128 x) { return _mm_sub_ps(_mm_setzero_ps(), x); }
};
// One value: -1 below 0, else +1 (0, -0 and NaN give +1); a float3 component gives +1 only when
// it is at least 0 (NaN gives -1). Four wide: +1 carrying the sign bit, so -0 gives -1.
struct TSigneOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorSigne";
  static constexpr const char *ScriptName = "sign";
  static float Scalar(float x) { return x < 0.0f ? -1.0f : 1.0f; }
  static float Component(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
  static std::int32_t Scalar(std::int32_t x) { return x > 0 ? 1 : -1; }
  static __m128 Lanes(__m128 x) {
    return _mm_or_ps(_mm_and_ps(x, _mm_set1_ps(-0.0f)), _mm_set1_ps(1.0f));
  }
  static __m128i IntegerLanes(__m128i x) {
    // All ones (-1) where x <= 0, else 1.
    return _mm_or_si128(_mm_cmpgt_epi32(_mm_set1_epi32(1), x), _mm_set1_epi32(1));
  }
};

template <class Op, class R, class O> struct TComponentUnaryEvaluator {
  static_assert(std::is_same_v<R, O>, "the result keeps the operand's type");
  using TArgument = O;
  using TResult = R;
  using TScalar = typename TArithmeticShape<R>::TScalar;
  static constexpr int Components = TArithmeticShape<R>::Components;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = [] {
    if constexpr (std::is_same_v<TScalar, std::int32_t> && requires { Op::IntegerBlock; }) {
      return Op::IntegerBlock;
    }
    return true;
  }();

  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, Op::EvaluatorName); }
  static R Apply(const O &x) {
    R out;
    TScalar *o = ArithmeticComponents(out);
    const TScalar *in = ArithmeticComponents(x);
    for (int k = 0; k < Components; ++k) {
      if constexpr (Components > 1 && requires { Op::Component(in[k]); }) {
        o[k] = Op::Component(in[k]);
      } else {
        o[k] = Op::Scalar(in[k]);
      }
    }
    return out;
  }
  // Four values, 16-byte aligned: one lane group per component.
  static void ApplyBlock(R *out, const O *x) requires BlockBatch {
    for (int g = 0; g < Components; ++g) {
      if constexpr (std::is_same_v<TScalar, float>) {
        auto *o = reinterpret_cast<float *>(out) + 4 * g;
        _mm_store_ps(o, Op::Lanes(_mm_load_ps(reinterpret_cast<const float *>(x) + 4 * g)));
      } else {
        auto *o = reinterpret_cast<__m128i *>(out) + g;
        _mm_store_si128(o,
                        Op::IntegerLanes(_mm_load_si128(reinterpret_cast<const __m128i *>(x) + g)));
      }
    }
  }
};

template <class R, class O>
struct TEvaluator_abs : TComponentUnaryEvaluator<TAbsOperation, R, O> {};
template <class R, class O>
struct TEvaluator_sqr : TComponentUnaryEvaluator<TSqrOperation, R, O> {};
template <class R, class O>
struct TEvaluator_saturate : TComponentUnaryEvaluator<TSaturateOperation, R, O> {};
template <class R, class O> struct TEvaluatorNeg : TComponentUnaryEvaluator<TNegOperation, R, O> {};
template <class R, class O>
struct TEvaluatorSigne : TComponentUnaryEvaluator<TSigneOperation, R, O> {};
template <class R, class O>
struct TEvaluator_PositiveClamp : TComponentUnaryEvaluator<TPositiveClampOperation, R, O> {};

} // namespace Qelvane::Evaluable
