#include "evaluable/EvaluatorRandomGenerator.h"

namespace Qelvane::Evaluable {

TFourLaneRandomGenerator &GetEvaluatorRandomGenerator(const TEvaluationContext &context) {
  if (TFourLaneRandomGenerator *generator = GetRandomGenerator(context)) {
    return *generator;
  }
  thread_local TFourLaneRandomGenerator standIn;
  return standIn;
}

} // namespace Qelvane::Evaluable
