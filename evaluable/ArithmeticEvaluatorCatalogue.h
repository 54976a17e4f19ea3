// The arithmetic operator nodes the expression language offers: "+", "-", "*" and "/" on the
// eleven numeric operand pairs (the same type twice, or a float3 with a float either side), and
// "+" joining narrow and wide texts.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 44 numeric entries, "+" first, then "-", "*" and "/", each in operand-pair order; then the
// four text joins: narrow and narrow, wide and wide, narrow and wide, wide and narrow.
TListView<TEvaluatorFactoryEntry> GetArithmeticEvaluatorFactories();

} // namespace Qelvane::Evaluable
