// Which unit takes which slot when a group settles into a formation or onto a set of positions:
// the units' positions are moved so that their centre falls on the slots' centre, then pairs are
// exchanged while that shortens the summed distance. The result is a local optimum, found in a
// fixed order, so every machine gives every unit the same slot.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

// permutation[i] = the slot of point i, for i below max(pointCount, slotCount): the larger list's
// extra entries pair with dummies of cost 0. permutation must hold that many entries.
void AssignPointsToSlots(const Vector2 *points, std::uint32_t pointCount, const Vector2 *slots,
                         std::uint32_t slotCount, std::int32_t *permutation);

} // namespace Qelvane::IA
