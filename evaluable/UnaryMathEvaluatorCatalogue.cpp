#include "evaluable/UnaryMathEvaluatorCatalogue.h"

#include "evaluable/UnaryMathEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

using TUnaryMathFloat3 = QelVector<float, 3>;

template <class E> constexpr TEvaluatorFactoryEntry UnaryMathEntry() {
  return MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, E>();
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetUnaryMathEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      UnaryMathEntry<TEvaluator_log<float, float>>(),
      UnaryMathEntry<TEvaluator_log<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_sqrt<float, float>>(),
      UnaryMathEntry<TEvaluator_sqrt<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_rcp<float, float>>(),
      UnaryMathEntry<TEvaluator_rcp<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_rcp<TUnaryMathFloat3, TUnaryMathFloat3>>(),
      UnaryMathEntry<TEvaluator_GoodPrecisionRcp<float, float>>(),
      UnaryMathEntry<TEvaluator_GoodPrecisionRcp<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_GoodPrecisionRcp<TUnaryMathFloat3, TUnaryMathFloat3>>(),
      UnaryMathEntry<TEvaluator_rsqrt<float, float>>(),
      UnaryMathEntry<TEvaluator_rsqrt<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_exp<float, float>>(),
      UnaryMathEntry<TEvaluator_exp<float, std::int32_t>>(),
      UnaryMathEntry<TEvaluator_ceil<float, float>>(),
      UnaryMathEntry<TEvaluator_ceil<TUnaryMathFloat3, TUnaryMathFloat3>>(),
      UnaryMathEntry<TEvaluator_floor<float, float>>(),
      UnaryMathEntry<TEvaluator_floor<TUnaryMathFloat3, TUnaryMathFloat3>>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
