// The path services of one world: the navigation-graph finder that answers its requests, the
// map information it searches, and where units' routes start and end. Targets and group movement
// reach the world's finder through this object.
#pragma once

#include "ia/groups/NavGraphPathFinder.h"
#include "ia/groups/PathFinder.h"

namespace Qelvane::IA {

class TWorld;

class TWorldPathServices final : public IPathWorld {
public:
  explicit TWorldPathServices(TWorld &world) : World(world) {}

  IPathFinder &GetDefaultFinder() override { return Finder; }
  // The world's current map information.
  const TMapInfo *GetMapInfo() const override;
  // The unit's position (units have no building exit yet).
  Vector2 GetDeparturePoint(const TBaseUnite &unit) const override;
  // The unit's position (units have no building entry yet).
  Vector2 GetArrivalPoint(const TBaseUnite &unit) const override;

private:
  TWorld &World;
  TNavGraphPathFinder Finder;
};

} // namespace Qelvane::IA
