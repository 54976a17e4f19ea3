// The one-argument math functions the expression language offers: "log", "sqrt", "rcp",
// "GoodPrecisionRcp", "rsqrt", "exp" (on a float and an int; the reciprocals also on a float3),
// "ceil" and "floor" (on a float and a float3).
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 18 entries: log, sqrt, rcp, GoodPrecisionRcp, rsqrt, exp, ceil, floor in that order, each on
// float, then int, then float3 where the function has those forms.
TListView<TEvaluatorFactoryEntry> GetUnaryMathEvaluatorFactories();

} // namespace Qelvane::Evaluable
