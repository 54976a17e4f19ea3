// The evaluator policies of "length", "lengthSq" and "normalized" of the expression language. On a
// float or an int, "length" is the absolute value and "lengthSq" the absolute value of the square
// (the int square wraps); these have no four-wide form. On a float3 they are the vector's length
// and squared length, and "normalized" its direction, (0, 0, 1) for a zero vector, with four-wide
// forms that give the one-value results bit for bit (see VectorLengthRoutines.h).
#pragma once

#include "evaluable/ComponentUnaryEvaluators.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"
#include "evaluable/VectorLengthRoutines.h"

#include <type_traits>

namespace Qelvane::Evaluable {

// The scalar forms: no four-wide form; a float3 operand has its own below.
template <class R, class O> struct TVectorLengthShape {
  static_assert(std::is_same_v<R, O> || std::is_same_v<O, Vector3>);
  using TArgument = O;
  using TResult = R;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = std::is_same_v<O, Vector3>;
};

// |x| on a scalar (the most negative int keeps its value); the length of a float3.
template <class R, class O> struct TEvaluatorLength : TVectorLengthShape<R, O> {
  static constexpr const char *ScriptName = "length";
  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, "TEvaluatorLength"); }
  static R Apply(const O &x) {
    if constexpr (std::is_same_v<O, Vector3>) {
      return LengthOfFloat3(x);
    } else {
      return TAbsOperation::Scalar(x);
    }
  }
  static void ApplyBlock(float *out, const Vector3 *x) requires std::is_same_v<O, Vector3> {
    _mm_store_ps(out, LengthsOfFourFloat3(x));
  }
};

// |x·x| on a scalar (the int product wraps first); x² + y² + z² of a float3.
template <class R, class O> struct TEvaluatorLengthSq : TVectorLengthShape<R, O> {
  static constexpr const char *ScriptName = "lengthSq";
  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, "TEvaluatorLengthSq"); }
  static R Apply(const O &x) {
    if constexpr (std::is_same_v<O, Vector3>) {
      return SquaredLengthOfFloat3(x);
    } else {
      return TAbsOperation::Scalar(TSqrOperation::Scalar(x));
    }
  }
  static void ApplyBlock(float *out, const Vector3 *x) requires std::is_same_v<O, Vector3> {
    _mm_store_ps(out, SquaredLengthsOfFourFloat3(x));
  }
};

// The direction of a float3 from the bare square-root estimate; (0, 0, 1) for a zero vector.
template <class R, class O> struct TEvaluatorNormalized {
  static_assert(std::is_same_v<R, Vector3> && std::is_same_v<O, Vector3>);
  using TArgument = O;
  using TResult = R;
  static constexpr const char *ScriptName = "normalized";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, "TEvaluatorNormalized"); }
  static Vector3 Apply(const Vector3 &v) { return NormalizedOrUp(v); }
  static void ApplyBlock(Vector3 *out, const Vector3 *v) { NormalizedOrUpOfFour(out, v); }
};

} // namespace Qelvane::Evaluable
