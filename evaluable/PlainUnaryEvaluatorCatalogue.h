// The one-operand functions without a four-wide form that the expression language offers: "tan",
// "acos", "asin", "atan" (on a float and an int), "ilog2" and "RotationFromVectorXY" (on float2,
// float3 and float4).
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 12 entries: "tan", "acos", "asin", "atan" each on float then int; "ilog2"; then
// "RotationFromVectorXY" on float2, float3, float4.
TListView<TEvaluatorFactoryEntry> GetPlainUnaryEvaluatorFactories();

} // namespace Qelvane::Evaluable
