// A per-member table of formation points: a member's slot in a moving formation, or where it ends
// up around a destination. The formation code and the group path computer hand these tables to
// each other and save them. Members are keyed by their object (a unit, or a production item for a
// group leaving production); the engine's hash map keeps its entries in insertion order, so a walk
// over a table never depends on addresses.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FastHashMap.h"

namespace Qelvane::IA {

// Member object → (x, y, z).
using TUnitOffsetTable = TFastHashMap<const void *, Vector3>;

} // namespace Qelvane::IA
