// The live answers a company gets about its members: each member's base unit holds its position
// module and movement handler, its kind gives the category, its flags and side are its own; the
// world gives the tick and the hexagon map the cells. What the movement handlers and the groups
// do not tell yet (routes, movement abilities, path recomputation) is answered neutrally here
// until their owners provide it.
#pragma once

#include "ia/modules/CompanyWorld.h"

namespace Qelvane::IA {

class TWorldCompanyServices final : public ICompanyWorld {
public:
  // The base unit's position module; null for a handle that designates no base unit.
  const IUnitPosition *PositionOf(TModularUnitId unit) const override;
  // The base unit's movement handler; null for a handle that designates no base unit.
  IUnitMovementHandler *MovementHandlerOf(TModularUnitId unit) const override;
  // Every ability for a member with a movement handler: the handlers name none of their own yet.
  std::uint32_t MovementAbilitiesOf(TModularUnitId unit) const override;
  // The unit kind's "Category"; 0 without a kind.
  std::int32_t CategoryOf(TModularUnitId unit) const override;
  // The handlers keep no route to read yet: always false.
  bool RouteOf(TModularUnitId unit, evector<Vector3> &route) const override;
  bool HasUnitFlag(TModularUnitId unit, std::uint32_t flag) const override;
  const TTeam *SideOf(TModularUnitId unit) const override;
  // The handle designates a base unit.
  bool IsAlive(TModularUnitId unit) const override;
  // Nothing until the groups take path requests.
  void RecomputeGroupPath(TModularUnitId unit) override;
  // The world's deterministic tick; 0 without a world.
  std::int32_t GetCurrentTick() const override;
  // The hexagon map's cell; -1 without the map.
  std::int32_t GetCellIndexAt(float x, float y) const override;
  // The hexagon map's cell centre; the origin without the map.
  Vector2 GetCellCentre(std::int32_t cell) const override;
};

} // namespace Qelvane::IA
