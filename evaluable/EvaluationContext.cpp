#include "evaluable/EvaluationContext.h"

namespace Qelvane::Evaluable {

void ResetVariabilityStamps(TEvaluationContext &context) {
  for (TEvaluationContext::TVariabilityState &state : context.Variabilities) {
    state = {1, 1};
  }
}

} // namespace Qelvane::Evaluable
