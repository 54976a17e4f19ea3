#include "evaluable/PeriodicEvaluatorCatalogue.h"

#include "evaluable/PeriodicEvaluators.h"

namespace Qelvane::Evaluable {

TListView<TEvaluatorFactoryEntry> GetPeriodicEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, TEvaluatorCreneau<float, float>>(),
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator,
                              TEvaluatorSinusoid<float, float>>(),
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator,
                              TEvaluatorSawtooth<float, float>>(),
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator,
                              TEvaluatorTriangle<float, float>>(),
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, TEvaluatorRound<float, float>>(),
      MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator,
                              TEvaluatorRound<Vector3, Vector3>>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
