// The vector constructors the expression language offers: "ToFloat3" of three floats and
// "ToVector" of two, three or four floats or ints.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 7 entries: "ToFloat3" (float, float, float); then "ToVector" on 2, 3, 4 floats and on 2, 3, 4
// ints.
TListView<TEvaluatorFactoryEntry> GetNaryEvaluatorFactories();

} // namespace Qelvane::Evaluable
