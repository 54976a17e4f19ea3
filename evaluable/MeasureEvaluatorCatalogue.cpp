#include "evaluable/MeasureEvaluatorCatalogue.h"

#include "evaluable/SineCosineEvaluators.h"
#include "evaluable/VectorLengthEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <class E> constexpr TEvaluatorFactoryEntry MeasureEntry() {
  return MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, E>();
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetMeasureEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      MeasureEntry<TEvaluatorLength<float, float>>(),
      MeasureEntry<TEvaluatorLength<std::int32_t, std::int32_t>>(),
      MeasureEntry<TEvaluatorLength<float, Vector3>>(),
      MeasureEntry<TEvaluatorLengthSq<float, float>>(),
      MeasureEntry<TEvaluatorLengthSq<std::int32_t, std::int32_t>>(),
      MeasureEntry<TEvaluatorLengthSq<float, Vector3>>(),
      MeasureEntry<TEvaluatorNormalized<Vector3, Vector3>>(),
      MeasureEntry<TEvaluator_sin<float, float>>(),
      MeasureEntry<TEvaluator_sin<float, std::int32_t>>(),
      MeasureEntry<TEvaluator_cos<float, float>>(),
      MeasureEntry<TEvaluator_cos<float, std::int32_t>>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
