// The component-wise one-operand functions the expression language offers: "abs", "sqr",
// "saturate" and "PositiveClamp", each on a float, an int and a float3.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 12 entries: "abs", "sqr", "saturate", "PositiveClamp", each on float, int, float3.
TListView<TEvaluatorFactoryEntry> GetComponentUnaryEvaluatorFactories();

} // namespace Qelvane::Evaluable
