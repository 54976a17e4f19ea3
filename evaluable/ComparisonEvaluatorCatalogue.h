// The ordering operator nodes the expression language offers: "<", "<=", ">" and ">=" on ten
// operand types, both operands of one type, each yielding a bool.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 40 entries, "<" first, then "<=", ">" and ">=", each over float, float2, float3, float4,
// int, unsigned, int2, int3, int4 and estring in that order.
TListView<TEvaluatorFactoryEntry> GetComparisonEvaluatorFactories();

} // namespace Qelvane::Evaluable
