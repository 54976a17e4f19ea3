// Whether groups sent to a destination may take a hexagon cell: a cell must be on the map and
// passable, and the units already standing in it must let the groups in: an empty cell, units of
// the groups themselves, units the player selected, or only fixed units. With the visibility flag
// units the local side does not see are ignored, so a layout never betrays hidden units. The
// per-unit facts come from the hexagon map's register and the units, through
// IHexagonCellOccupancy, which reads the register under its lock.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/MapRectangle.h"

#include <cstdint>

namespace Qelvane::IA {

class THexagonMapConfig;

// What the acceptance needs to know of one unit standing in the cell.
struct THexCellOccupant {
  // Among the units of the local player's selection.
  bool InLocalSelection = false;
  // Pairs with a unit of one of the listed companies.
  bool PairsWithListedCompany = false;
  // The local side sees it (own and allied units, or no local player).
  bool SeenByLocalSide = true;
  // The unit itself or its company is in the group list.
  bool InGroupList = false;
  // The unit's flag word.
  std::uint32_t Flags = 0;
};

// Flag word bits read by the acceptance: a fixed unit, and a fixed unit that only lets mobile
// units in.
inline constexpr std::uint32_t kCellUnitFixed = 0x2;
inline constexpr std::uint32_t kCellUnitFixedForMobiles = 0x40;

class IHexagonCellOccupancy {
public:
  virtual ~IHexagonCellOccupancy() = default;
  // Whether a unit of the navigation layer may stand at the point.
  virtual bool IsPassable(const Vector2 &point, std::int32_t layer) const = 0;
  // The facts of the cell's units for the group list (handles of companies and units), read
  // under the hexagon map's lock and in the register's order.
  virtual void ReadOccupants(std::int32_t cell, const evector<std::int32_t> &groups,
                             evector<THexCellOccupant> &out) const = 0;
  // Whether the group list holds a unit (directly or through a listed company) whose flag word
  // lacks kCellUnitFixedForMobiles, or a company that cannot be resolved.
  virtual bool GroupsHoldMobileUnit(const evector<std::int32_t> &groups) const = 0;
};

// Whether the groups may take the cell (see the header's comment).
bool CellAcceptsGroup(std::int32_t cell, std::int32_t layer, bool checkPassable, bool visibility,
                      const evector<std::int32_t> &groups, const THexagonMapConfig &config,
                      const TMapRectangle &map, const IHexagonCellOccupancy &occupancy);

} // namespace Qelvane::IA
