// The component-wise one-operand functions the expression language offers: "abs", "negate",
// "sign", "sqr", "saturate" and "PositiveClamp", each on a float, an int and a float3.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 18 entries: "abs", "negate", "sign", "sqr", "saturate", "PositiveClamp", each on float,
// int, float3.
TListView<TEvaluatorFactoryEntry> GetComponentUnaryEvaluatorFactories();

} // namespace Qelvane::Evaluable
