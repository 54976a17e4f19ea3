// A path world made of one map information and the finder alone, without units: what the path
// finder's tests, the generated maps' path checks and the search benchmarks ask their requests in.
#pragma once

#include "ia/groups/NavGraphPathFinder.h"
#include "ia/groups/PathFinder.h"
#include "ia/map/MapInfo.h"

namespace Qelvane::IA::PathTest {

class TMapPathWorld final : public IPathWorld {
public:
  explicit TMapPathWorld(const TMapInfo &map) : Map(map) {}
  IPathFinder &GetDefaultFinder() override { return Finder; }
  const TMapInfo *GetMapInfo() const override { return &Map; }
  // No unit is asked for: the requests carry their points.
  Vector2 GetDeparturePoint(const TBaseUnite &) const override { return {}; }
  Vector2 GetArrivalPoint(const TBaseUnite &) const override { return {}; }

  TNavGraphPathFinder Finder;
  const TMapInfo &Map;
};

} // namespace Qelvane::IA::PathTest
