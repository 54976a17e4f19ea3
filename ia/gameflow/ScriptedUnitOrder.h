// An order that a battle's script gives one of its starting units, or several together, at a
// given tick: the native game flow's stand-in for the scripts' unit orders. It names the units by
// their places among the starting units (creation order, which a saved game keeps), so that a
// loaded battle finds the same units, and carries what the units' order entry takes: the order
// kind, the point and the option bytes. Several units take it as an order for a unit list, which
// the groups carry out.
#pragma once

#include "core/math/QelVector.h"
#include "ia/orders/OrderParams.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA {

struct TScriptedUnitOrder {
  // The tick after which the order is given.
  std::int32_t Tick = 0;
  // Index among the flow's starting units; an index past them names no unit.
  std::uint32_t Unit = 0;
  // When not empty, the indexes of the units that take the order together (Unit is not used);
  // indexes past the starting units name no unit.
  std::vector<std::uint32_t> Units;
  // The order kind (TOrderType).
  std::int32_t Kind = 0;
  Vector3 Point{};
  // The order's option bytes and kind block; the default block unless the script sets bytes.
  TOrderParams Params;
};

} // namespace Qelvane::IA
