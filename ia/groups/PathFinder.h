// Path finders answer path requests with movement paths. Every caller goes through the fallback
// entries here, which turn a successful search that found nothing to do, and a skipped search,
// into one straight segment, so a mover always has somewhere to go. The world provides the
// finder and what the finders read of the map and of units through IPathWorld.
#pragma once

#include "ia/groups/PathRequest.h"

namespace Qelvane::IA {

class TPath;
class TMapInfo;
class IPathWorld;

class IPathFinder {
public:
  virtual ~IPathFinder() = default;
  // Fills path with the route of the request; false when there is none (path left as it was).
  virtual bool FindPath(const TPathRequest &request, TPath &path, IPathWorld &world) = 0;

  // FindPath unless the request skips the search; a path left empty gets the straight segment
  // from Start to End. False only when the search failed.
  bool FindPathWithFallback(const TPathRequest &request, TPath &path, IPathWorld &world);
};

// What the finders read of the world.
class IPathWorld {
public:
  virtual ~IPathWorld() = default;
  // The finder that answers the world's requests.
  virtual IPathFinder &GetDefaultFinder() = 0;
  // The map the searches run on; null before one is loaded.
  virtual const TMapInfo *GetMapInfo() const = 0;
  // Where a route leaving the unit starts (a building's exit, else its position).
  virtual Vector2 GetDeparturePoint(const TBaseUnite &unit) const = 0;
  // Where a route to the unit ends (a building's entry, else its position).
  virtual Vector2 GetArrivalPoint(const TBaseUnite &unit) const = 0;
};

// Resolves the request's units into its end points (each only when its unit is set), then runs
// the world's default finder with the straight-line fallback.
bool FindPathForUnits(TPath &path, const TPathRequest &request, IPathWorld &world);

} // namespace Qelvane::IA
