// The intrinsics without arguments of the expression language, as the overload registry enters
// them at start-up: each a script name with no argument, its result code and its node's factory.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 28 entries, in registration order: "UnitRand"; the ten random shapes from "RandomCircle"
// to "RandomBoxSurface", each with "PositiveUnit" then "MinusOneToOne"; "HomogeneousUnit"; the
// layouts "Circle", "ClosedCircle" and "Plane", each with "HomogeneousPositiveUnit" then
// "HomogeneousMinusOneToOne".
TListView<TEvaluatorFactoryEntry> GetParameterlessEvaluatorFactories();

} // namespace Qelvane::Evaluable
