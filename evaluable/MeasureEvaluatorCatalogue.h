// The measuring functions the expression language offers: "length" and "lengthSq" of a float, an
// int and a float3, "normalized" of a float3, and "sin" and "cos" of a float and an int.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 11 entries: "length" on float, int, float3; "lengthSq" on the same; "normalized" on float3;
// "sin" on float and int; "cos" on float and int.
TListView<TEvaluatorFactoryEntry> GetMeasureEvaluatorFactories();

} // namespace Qelvane::Evaluable
