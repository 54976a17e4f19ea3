// What a company asks of the world about its members, and the label it feeds. A company only holds
// its members' handles; their place, movement handler, kind and side live in the members' modules
// and in the world's services. The world's company controller hands one ICompanyWorld to every
// company; tests hand a fake, so the company's rules run without a world.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class IUnitMovementHandler;
class IUnitPosition;
class TTeam;

class ICompanyWorld {
public:
  virtual ~ICompanyWorld() = default;
  // The member's position module; null when it has none.
  virtual const IUnitPosition *PositionOf(TModularUnitId unit) const = 0;
  // The member's movement handler; null when it has none.
  virtual IUnitMovementHandler *MovementHandlerOf(TModularUnitId unit) const = 0;
  // The movement abilities (bits 0 to 4) the member's movement handler grants.
  virtual std::uint32_t MovementAbilitiesOf(TModularUnitId unit) const = 0;
  // The category value of the member's unit kind.
  virtual std::int32_t CategoryOf(TModularUnitId unit) const = 0;
  // Fills `route` (emptied first) with the route of the member's current movement; false when
  // the member moves without one.
  virtual bool RouteOf(TModularUnitId unit, evector<Vector3> &route) const = 0;
  // Whether the member carries the unit flag.
  virtual bool HasUnitFlag(TModularUnitId unit, std::uint32_t flag) const = 0;
  // The member's side; null when unknown.
  virtual const TTeam *SideOf(TModularUnitId unit) const = 0;
  // Whether the member is alive.
  virtual bool IsAlive(TModularUnitId unit) const = 0;
  // Asks the group of the member to recompute its path.
  virtual void RecomputeGroupPath(TModularUnitId unit) = 0;
  // The tick being simulated.
  virtual std::int32_t GetCurrentTick() const = 0;
  // The hexagon cell holding (x, y), -1 outside the map; and a cell's centre.
  virtual std::int32_t GetCellIndexAt(float x, float y) const = 0;
  virtual Vector2 GetCellCentre(std::int32_t cell) const = 0;
};

// The company's label over the map: a synchronised item of the presentation.
class ICompanyLabel {
public:
  virtual ~ICompanyLabel() = default;
  // A synchronised update of where the label stands, where it faces and its state code.
  virtual void Update(const Vector3 &position, const Vector3 &direction, std::int32_t state) = 0;
};

} // namespace Qelvane::IA
