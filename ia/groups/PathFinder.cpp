#include "ia/groups/PathFinder.h"

#include "ia/movement/Path.h"

namespace Qelvane::IA {

namespace {

void AddStraightSegmentWhenEmpty(TPath &path, const TPathRequest &request) {
  if (path.IsEmpty()) {
    path.AddSegmentRaw(TSegmentPath(request.Start, request.End));
  }
}

} // namespace

bool IPathFinder::FindPathWithFallback(const TPathRequest &request, TPath &path,
                                       IPathWorld &world) {
  if (!request.SkipSearch && !FindPath(request, path, world)) {
    return false;
  }
  AddStraightSegmentWhenEmpty(path, request);
  return true;
}

bool FindPathForUnits(TPath &path, const TPathRequest &request, IPathWorld &world) {
  TPathRequest resolved = request;
  if (request.FromUnit != nullptr) {
    resolved.Start = world.GetDeparturePoint(*request.FromUnit);
  }
  if (request.ToUnit != nullptr) {
    resolved.End = world.GetArrivalPoint(*request.ToUnit);
  }
  return world.GetDefaultFinder().FindPathWithFallback(resolved, path, world);
}

} // namespace Qelvane::IA
