// The evaluator policies of the one-operand functions that have no four-wide form: "tan", "acos",
// "asin" and "atan" (library functions in double precision, rounded to float; an int operand is
// first converted to float), "ilog2" and "RotationFromVectorXY". Their batch nodes run the
// one-value formula for every value.
#pragma once

#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace Qelvane::Evaluable {

// The shape of the plain policies: Op::Scalar on the operand, texts "Name<R,O>".
template <class Op, class R, class O> struct TPlainUnaryEvaluator {
  using TArgument = O;
  using TResult = R;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatEvaluatorText<R, O>(text, Op::EvaluatorName); }
  static R Apply(const O &x) { return Op::Scalar(double(float(x))); }
};

#define QEL_LIBRARY_UNARY_OPERATION(Operation, Name, Script, Function)                             \
  struct Operation {                                                                               \
    static constexpr const char *EvaluatorName = Name;                                             \
    static constexpr const char *ScriptName = Script;                                              \
    static float Scalar(double x) { return float(Function(x)); }                                   \
  };
QEL_LIBRARY_UNARY_OPERATION(TTanOperation, "TEvaluator_tan", "tan", std::tan)
QEL_LIBRARY_UNARY_OPERATION(TAcosOperation, "TEvaluator_acos", "acos", std::acos)
QEL_LIBRARY_UNARY_OPERATION(TAsinOperation, "TEvaluator_asin", "asin", std::asin)
QEL_LIBRARY_UNARY_OPERATION(TAtanOperation, "TEvaluator_atan", "atan", std::atan)
#undef QEL_LIBRARY_UNARY_OPERATION

template <class R, class O> struct TEvaluator_tan : TPlainUnaryEvaluator<TTanOperation, R, O> {};
template <class R, class O> struct TEvaluator_acos : TPlainUnaryEvaluator<TAcosOperation, R, O> {};
template <class R, class O> struct TEvaluator_asin : TPlainUnaryEvaluator<TAsinOperation, R, O> {};
template <class R, class O> struct TEvaluator_atan : TPlainUnaryEvaluator<TAtanOperation, R, O> {};

// The index of the highest set bit of an unsigned int; 0 has none and gives 0.
struct TEvaluatorLog2Entier {
  using TArgument = std::uint32_t;
  using TResult = std::uint32_t;
  static constexpr const char *ScriptName = "ilog2";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s", "TEvaluatorLog2Entier");
  }
  static std::uint32_t Apply(std::uint32_t x) {
    return x == 0 ? 0 : 31u - std::uint32_t(std::countl_zero(x));
  }
};

// The direction of the x, y part of a vector of N components as a fraction of a turn, from -0.5
// to 0.5: atan2(y, x) / 2π in double precision, rounded to float.
template <int N> struct TEvaluatorRotationFromVectorXY {
  using TArgument = QelVector<float, N>;
  using TResult = float;
  // 1 / 2π as the float the formula has always used.
  static constexpr double TurnsPerRadian = 0.15915494;
  static constexpr const char *ScriptName = "RotationFromVectorXY";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s<%d>",
                  "TEvaluatorRotationFromVectorXY", N);
  }
  static float Apply(const TArgument &v) {
    return float(std::atan2(double(v.y), double(v.x)) * TurnsPerRadian);
  }
};

} // namespace Qelvane::Evaluable
