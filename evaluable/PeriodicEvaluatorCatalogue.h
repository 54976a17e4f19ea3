// The wave shapes and rounding the expression language offers: "creneau", "sinusoid", "sawtooth"
// and "triangle" on a float, "round" on a float and a float3.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 6 entries: "creneau", "sinusoid", "sawtooth", "triangle", then "round" on float and float3.
TListView<TEvaluatorFactoryEntry> GetPeriodicEvaluatorFactories();

} // namespace Qelvane::Evaluable
