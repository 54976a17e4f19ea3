#include "evaluable/OperatorEvaluatorCatalogue.h"

#include "evaluable/ArithmeticEvaluatorCatalogue.h"
#include "evaluable/BinaryFunctionEvaluatorCatalogue.h"
#include "evaluable/ComparisonEvaluatorCatalogue.h"
#include "evaluable/ComponentUnaryEvaluatorCatalogue.h"
#include "evaluable/ConversionEvaluatorCatalogue.h"
#include "evaluable/EqualityEvaluatorCatalogue.h"
#include "evaluable/MeasureEvaluatorCatalogue.h"
#include "evaluable/NaryEvaluatorCatalogue.h"
#include "evaluable/PeriodicEvaluatorCatalogue.h"
#include "evaluable/PlainUnaryEvaluatorCatalogue.h"
#include "evaluable/UnaryMathEvaluatorCatalogue.h"

namespace Qelvane::Evaluable {

TListView<TEvaluatorFamilyTable> GetOperatorEvaluatorFamilies() {
  static const TEvaluatorFamilyTable families[] = {
      // One operand.
      &GetPeriodicEvaluatorFactories,
      &GetComponentUnaryEvaluatorFactories,
      &GetPlainUnaryEvaluatorFactories,
      &GetMeasureEvaluatorFactories,
      &GetUnaryMathEvaluatorFactories,
      &GetConversionEvaluatorFactories,
      &GetExtractorEvaluatorFactories,
      // Two operands.
      &GetArithmeticEvaluatorFactories,
      &GetComparisonEvaluatorFactories,
      &GetEqualityEvaluatorFactories,
      &GetBinaryFunctionEvaluatorFactories,
      // Three and more.
      &GetNaryEvaluatorFactories,
  };
  return {families, sizeof families / sizeof families[0]};
}

} // namespace Qelvane::Evaluable
