#include "ia/movement/LandVehicleWaypoints.h"

#include "ia/movement/Path.h"

#include <cmath>

namespace Qelvane::IA {

namespace {

// The segment's side shift: kRoadSideOffset along its left normal, none off road or when the
// segment has no length to take a normal from.
Vector2 RoadShift(const TSegmentPath &segment) {
  if (!segment.IsOnRoad()) {
    return {0.0f, 0.0f};
  }
  const Vector2 d = segment.Direction();
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(length > 0.0f)) {
    return {0.0f, 0.0f};
  }
  const float scale = kRoadSideOffset / length;
  return {-d.y * scale, d.x * scale};
}

TWaypoint MakeWaypoint(std::int32_t segment, const Vector2 &point, bool skipCheck, bool road) {
  TWaypoint waypoint;
  waypoint.SegmentIndex = segment;
  waypoint.Point = point;
  waypoint.SkipCheck = skipCheck ? 1 : 0;
  waypoint.Road = road ? 1 : 0;
  return waypoint;
}

} // namespace

void BuildWaypoints(const TPath &path, std::int32_t from, const Vector2 &position, bool onRoad,
                    TWaypointList &out) {
  const std::int32_t count = std::int32_t(path.GetSegmentCount());
  if (from < 0) {
    out.push_back(MakeWaypoint(0, position, false, onRoad));
    from = 0;
  }
  if (count == 0) {
    return;
  }
  if (from >= count) {
    const TSegmentPath &last = path.GetSegment(std::uint32_t(count - 1));
    out.push_back(MakeWaypoint(count - 1, last.End, true, last.IsOnRoad()));
    return;
  }
  bool previousRoad = onRoad;
  for (std::int32_t i = from; i < count; ++i) {
    const TSegmentPath &segment = path.GetSegment(std::uint32_t(i));
    const bool road = segment.IsOnRoad();
    const Vector2 shift = RoadShift(segment);
    if (road) {
      out.push_back(
          MakeWaypoint(i, {segment.Start.x + shift.x, segment.Start.y + shift.y}, true, true));
    }
    const std::int32_t next = i + 1 < count ? i + 1 : i;
    out.push_back(MakeWaypoint(next, {segment.End.x + shift.x, segment.End.y + shift.y}, true,
                               previousRoad || road));
    previousRoad = road;
  }
}

} // namespace Qelvane::IA
