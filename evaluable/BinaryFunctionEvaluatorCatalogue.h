// The two-argument functions the expression language offers: "distance", "pow", "shr", "shl",
// "mod", "min", "max", "randomRange", "dot", "cross", "AttackDecay", "Attack" and "Decay", one
// entry per operand pair.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 25 entries: distance (float, float3, int), pow, shr (unsigned, int), shl (unsigned, int),
// mod, min, max (float, float3, int each), randomRange (float, float3, int), dot, cross,
// AttackDecay, Attack, Decay.
TListView<TEvaluatorFactoryEntry> GetBinaryFunctionEvaluatorFactories();

} // namespace Qelvane::Evaluable
