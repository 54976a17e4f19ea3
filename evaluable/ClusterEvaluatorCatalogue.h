// The cluster intrinsics of the expression language, as the overload registry enters them at
// start-up: each script name with its one int argument (the group count), its result code and
// its node's factory.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The 23 entries: for each of "RandomCircle" ... "RandomBoxSurface" and "UnitRandom", the name
// with "ClusterPositiveUnit" then with "ClusterMinusOneToOne"; then "ClusterHomogeneousUnit".
TListView<TEvaluatorFactoryEntry> GetClusterEvaluatorFactories();

} // namespace Qelvane::Evaluable
