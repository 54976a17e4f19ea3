// The equality and logical operator nodes the expression language offers: "==" and "!=" on
// fourteen operand types, "|" and "&" on bools and ints; both operands of one type, each yielding
// a bool.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 32 entries: "==" then "!=", each over float, float2, float3, float4, int, unsigned, int2,
// int3, int4, bool, estring, PBaseClass, TClassWithVirtualDestructor* and
// TClassWithoutVirtualDestructor* in that order; then "|" on bool and int, "&" on bool and int.
TListView<TEvaluatorFactoryEntry> GetEqualityEvaluatorFactories();

} // namespace Qelvane::Evaluable
