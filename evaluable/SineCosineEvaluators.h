// The evaluator policies of "sin" and "cos" of the expression language, on a float or an int (read
// as a float). Both come from the nested polynomial approximation of core/math (SinCosOf...), not
// from the C library: the one-value and four-wide forms reduce the angle and evaluate the
// polynomials with the same operations, so a batch gives exactly the values computed one at a
// time.
#pragma once

#include "core/math/Trigonometry.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <type_traits>

namespace Qelvane::Evaluable {

struct TSineOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_sin";
  static constexpr const char *ScriptName = "sin";
  static float Pick(float, float sine) { return sine; }
  static __m128 Pick(__m128, __m128 sine) { return sine; }
};
struct TCosineOperation {
  static constexpr const char *EvaluatorName = "TEvaluator_cos";
  static constexpr const char *ScriptName = "cos";
  static float Pick(float cosine, float) { return cosine; }
  static __m128 Pick(__m128 cosine, __m128) { return cosine; }
};

template <class Op, class R, class O> struct TSineCosineEvaluator {
  static_assert(std::is_same_v<R, float> &&
                (std::is_same_v<O, float> || std::is_same_v<O, std::int32_t>));
  using TArgument = O;
  using TResult = R;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;

  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, Op::EvaluatorName); }
  static float Apply(const O &x) {
    float cosine, sine;
    SinCosOfOne(float(x), cosine, sine);
    return Op::Pick(cosine, sine);
  }
  // Four values, 16-byte aligned; ints convert to the nearest float as one value does.
  static void ApplyBlock(float *out, const O *x) {
    __m128 angles;
    if constexpr (std::is_same_v<O, float>) {
      angles = _mm_load_ps(x);
    } else {
      angles = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i *>(x)));
    }
    __m128 cosine, sine;
    SinCosOfFour(angles, cosine, sine);
    _mm_store_ps(out, Op::Pick(cosine, sine));
  }
};

template <class R, class O> struct TEvaluator_sin : TSineCosineEvaluator<TSineOperation, R, O> {};
template <class R, class O> struct TEvaluator_cos : TSineCosineEvaluator<TCosineOperation, R, O> {};

} // namespace Qelvane::Evaluable
