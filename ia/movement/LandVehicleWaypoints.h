// A land vehicle's own polyline: the points it steers along, made from its order target's path
// (shifted to the side of the road on road segments) and from the local detours it plans. Each
// point remembers which segment of the target's path it belongs to, so that the vehicle can tell
// how far along the order it is. The handler owns the list and saves it.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TPath;

struct TWaypoint {
  // The target path's segment the point belongs to.
  std::int32_t SegmentIndex = 0;
  Vector2 Point{};
  // Set on the points of a local plan.
  std::uint8_t Detour = 0;
  // The point is one of the target path's own points.
  std::uint8_t SkipCheck = 0;
  // The point lies on a road segment.
  std::uint8_t Road = 0;
  bool operator==(const TWaypoint &) const = default;
};

// The point reached on the waypoints: on the segment from waypoint Index to the next one.
struct TWaypointProgress {
  std::int32_t Index = -1;
  float Distance = 0.0f;
  Vector2 Point{};
  std::uint8_t Road = 0;
  bool operator==(const TWaypointProgress &) const = default;
};

using TWaypointList = evector<TWaypoint>;

// How far road waypoints lie to the side of the road's centre line: 2.5 data units.
constexpr float kRoadSideOffset = 537.5f;

// Appends the path's points from segment `from` on. With from < 0 the vehicle's position comes
// first (segment 0, road = onRoad) and the walk starts at segment 0; with from equal to the
// segment count only the last point is appended. Road segments are shifted by kRoadSideOffset
// along (−dy, dx)/length; onRoad stands for the segment before the first one.
void BuildWaypoints(const TPath &path, std::int32_t from, const Vector2 &position, bool onRoad,
                    TWaypointList &out);

} // namespace Qelvane::IA
