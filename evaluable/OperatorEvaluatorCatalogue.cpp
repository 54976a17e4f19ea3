#include "evaluable/OperatorEvaluatorCatalogue.h"

#include "evaluable/ArithmeticEvaluatorCatalogue.h"
#include "evaluable/ComparisonEvaluatorCatalogue.h"
#include "evaluable/ComponentUnaryEvaluatorCatalogue.h"
#include "evaluable/EqualityEvaluatorCatalogue.h"
#include "evaluable/MeasureEvaluatorCatalogue.h"
#include "evaluable/PeriodicEvaluatorCatalogue.h"
#include "evaluable/PlainUnaryEvaluatorCatalogue.h"

namespace Qelvane::Evaluable {

TListView<TEvaluatorFamilyTable> GetOperatorEvaluatorFamilies() {
  static const TEvaluatorFamilyTable families[] = {
      // One operand.
      &GetPeriodicEvaluatorFactories,
      &GetComponentUnaryEvaluatorFactories,
      &GetPlainUnaryEvaluatorFactories,
      &GetMeasureEvaluatorFactories,
      // Two operands.
      &GetArithmeticEvaluatorFactories,
      &GetComparisonEvaluatorFactories,
      &GetEqualityEvaluatorFactories,
  };
  return {families, sizeof families / sizeof families[0]};
}

} // namespace Qelvane::Evaluable
