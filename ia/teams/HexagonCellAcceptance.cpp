#include "ia/teams/HexagonCellAcceptance.h"

#include "ia/teams/HexagonMapConfig.h"

namespace Qelvane::IA {

bool CellAcceptsGroup(std::int32_t cell, std::int32_t layer, bool checkPassable, bool visibility,
                      const evector<std::int32_t> &groups, const THexagonMapConfig &config,
                      const TMapRectangle &map, const IHexagonCellOccupancy &occupancy) {
  if (cell < 0 || cell >= config.Columns * config.Rows) {
    return false;
  }
  const Vector2 centre = config.GetCellCentre(cell);
  if (!map.Contains(centre) || (checkPassable && !occupancy.IsPassable(centre, layer))) {
    return false;
  }
  evector<THexCellOccupant> occupants;
  occupancy.ReadOccupants(cell, groups, occupants);
  if (occupants.empty()) {
    return true;
  }
  for (const THexCellOccupant &unit : occupants) {
    if ((visibility && unit.InLocalSelection) || unit.PairsWithListedCompany) {
      return true;
    }
  }
  std::uint32_t fixed = 0;
  std::uint32_t fixedForMobiles = 0;
  std::uint32_t mobile = 0;
  for (const THexCellOccupant &unit : occupants) {
    if (visibility && !unit.SeenByLocalSide) {
      continue;
    }
    if (unit.InGroupList) {
      return true;
    }
    if ((unit.Flags & kCellUnitFixed) != 0) {
      ++fixed;
      if ((unit.Flags & kCellUnitFixedForMobiles) != 0) {
        ++fixedForMobiles;
      }
    } else {
      ++mobile;
    }
  }
  if (mobile != 0) {
    return false;
  }
  if (fixedForMobiles != 0) {
    return occupancy.GroupsHoldMobileUnit(groups);
  }
  return fixed != 0;
}

} // namespace Qelvane::IA
