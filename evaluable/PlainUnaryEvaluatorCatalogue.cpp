#include "evaluable/PlainUnaryEvaluatorCatalogue.h"

#include "evaluable/PlainUnaryEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <class E> constexpr TEvaluatorFactoryEntry PlainUnaryEntry() {
  return MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, E>();
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetPlainUnaryEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      PlainUnaryEntry<TEvaluator_tan<float, float>>(),
      PlainUnaryEntry<TEvaluator_tan<float, std::int32_t>>(),
      PlainUnaryEntry<TEvaluator_acos<float, float>>(),
      PlainUnaryEntry<TEvaluator_acos<float, std::int32_t>>(),
      PlainUnaryEntry<TEvaluator_asin<float, float>>(),
      PlainUnaryEntry<TEvaluator_asin<float, std::int32_t>>(),
      PlainUnaryEntry<TEvaluator_atan<float, float>>(),
      PlainUnaryEntry<TEvaluator_atan<float, std::int32_t>>(),
      PlainUnaryEntry<TEvaluatorLog2Entier>(),
      PlainUnaryEntry<TEvaluatorRotationFromVectorXY<2>>(),
      PlainUnaryEntry<TEvaluatorRotationFromVectorXY<3>>(),
      PlainUnaryEntry<TEvaluatorRotationFromVectorXY<4>>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
