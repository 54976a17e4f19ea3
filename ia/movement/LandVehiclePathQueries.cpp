#include "ia/movement/LandVehiclePathQueries.h"

#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/Path.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {

// Within (Length + 2) data units of the last waypoint a vehicle may count as arrived.
constexpr float kArrivalMarginData = 2.0f;
constexpr float kDataToWorld = 215.0f;
// Slower than one data unit per second (squared) it has stopped there.
constexpr float kArrivalSpeedSquared = 46225.0f;
// Share of the acceleration under which the speed counts as settled.
constexpr float kSettledAccelerationShare = 0.01f;
// A road segment counts as driven on within 1290 units (6 data units), squared.
constexpr float kOnRoadDistanceSquared = 1664100.0f;
// Road candidates within 1075 units (5 data units) of the road line are fine, squared.
constexpr float kRoadCorridor = 1075.0f;
constexpr float kRoadCorridorSquared = 1155625.0f;
// The look-ahead's smallest spacing and its growth once a spacing is used up.
constexpr float kLeastSpacing = 215.0f;
constexpr float kSpacingShare = 0.1f;
constexpr float kSpacingGrowth = 1.3f;

const float kShortReplanFactors[8] = {0.66f, 0.5f, 0.33f, 1.5f, 2.0f, 3.0f, 0.1f, 0.05f};
const float kLongReplanFactors[8] = {1.5f, 2.0f, 3.0f, 4.0f, 0.5f, 0.33f, 0.1f, 0.05f};

bool SegmentRoad(const TWaypointList &waypoints, std::int32_t index) {
  const std::int32_t count = std::int32_t(waypoints.size());
  if (index + 1 < count) {
    return waypoints[index].Road != 0 && waypoints[index + 1].Road != 0;
  }
  return waypoints[index].Road != 0 && (index == 0 || waypoints[index - 1].Road != 0);
}

} // namespace

bool HasArrived(const TWaypointList &waypoints, const TWaypointProgress &progress,
                const TArrivalInputs &in, float &distanceToEnd) {
  if (waypoints.empty()) {
    return false;
  }
  const Vector2 last = waypoints.back().Point;
  const float distance = std::sqrt(CollisionGeometry::LengthSquared(Sub(in.Position, last)));
  const float previous = distanceToEnd;
  distanceToEnd = distance;
  if (progress.Index != std::int32_t(waypoints.size()) - 1 ||
      !(distance < (in.Length + kArrivalMarginData) * kDataToWorld)) {
    return false;
  }
  if (CollisionGeometry::LengthSquared(in.Velocity) < kArrivalSpeedSquared &&
      std::fabs(in.LastAcceleration) < kSettledAccelerationShare * in.Acceleration) {
    return true;
  }
  if (distance > previous) {
    float c, s;
    CosSin(in.TravelHeading, c, s);
    return CollisionGeometry::Dot(Sub(last, in.Position), Vector2{c, s}) < 0.0f;
  }
  return false;
}

TNearestSegments FindNearestSegments(const TPath &path, std::int32_t progressSegment,
                                     std::int32_t previousNearest, const Vector2 &position) {
  TNearestSegments result;
  const std::int32_t count = std::int32_t(path.GetSegmentCount());
  if (count == 0) {
    return result;
  }
  const std::int32_t behind = std::max(progressSegment - 1, 0);
  const std::int32_t first = std::max(0, std::min(behind, previousNearest));
  const std::int32_t last =
      std::min(count - 1, std::max(std::min(count - 1, previousNearest + 1), progressSegment));
  float nearest = 0.0f;
  float nearestAhead = 0.0f;
  bool found = false;
  bool foundAhead = false;
  for (std::int32_t k = first; k <= last; ++k) {
    const TSegmentPath &segment = path.GetSegment(std::uint32_t(k));
    const float d2 = PointSegmentDistance(position, segment.Start, segment.End).DistanceSquared;
    if (!found || d2 < nearest) {
      found = true;
      nearest = d2;
      result.Nearest = k;
    }
    if (k >= behind && (!foundAhead || d2 < nearestAhead)) {
      foundAhead = true;
      nearestAhead = d2;
      result.NearestAhead = k;
    }
  }
  if (!foundAhead) {
    result.NearestAhead = result.Nearest;
  }
  result.OnRoad = found && path.GetSegment(std::uint32_t(result.Nearest)).IsOnRoad() &&
                  nearest < kOnRoadDistanceSquared;
  return result;
}

bool RoadCheck(const TPath &path, std::int32_t aheadSegment, std::int32_t candidateSegment,
               const Vector2 &position, const Vector2 &candidate) {
  const std::int32_t count = std::int32_t(path.GetSegmentCount());
  if (aheadSegment < 0 || aheadSegment >= count) {
    return false;
  }
  const TSegmentPath &ahead = path.GetSegment(std::uint32_t(aheadSegment));
  if (ahead.Start == ahead.End) {
    return false;
  }
  const Vector2 axis = Normalize2D(ahead.Direction());
  const float candidateOffset = CollisionGeometry::Cross(axis, Sub(candidate, ahead.Start));
  if (candidateOffset * candidateOffset < kRoadCorridorSquared) {
    return true;
  }
  if (candidateSegment != aheadSegment + 1 || candidateSegment >= count ||
      !path.GetSegment(std::uint32_t(candidateSegment)).IsOnRoad()) {
    return false;
  }
  const float vehicleOffset = CollisionGeometry::Cross(axis, Sub(position, ahead.Start));
  if (std::fabs(vehicleOffset) > kRoadCorridor) {
    return false;
  }
  // Where the straight way to the candidate leaves the corridor on the candidate's side.
  const float edge = candidateOffset < 0.0f ? -kRoadCorridor : kRoadCorridor;
  const float share = (edge - vehicleOffset) / (candidateOffset - vehicleOffset);
  const Vector2 crossing = Add(position, Scale(Sub(candidate, position), share));
  const TSegmentPath &next = path.GetSegment(std::uint32_t(candidateSegment));
  return PointSegmentDistance(crossing, next.Start, next.End).DistanceSquared <
         kRoadCorridorSquared;
}

Vector2 PointOnWaypoints(const TWaypointList &waypoints, std::int32_t index, float distance) {
  const Vector2 from = waypoints[index].Point;
  if (index + 1 >= std::int32_t(waypoints.size())) {
    return from;
  }
  const Vector2 d = Sub(waypoints[index + 1].Point, from);
  const float length = std::sqrt(CollisionGeometry::LengthSquared(d));
  if (!(length > 0.0f)) {
    return from;
  }
  return Add(from, Scale(d, distance / length));
}

void CollectLookAheadCandidates(const TWaypointList &waypoints, const TWaypointProgress &progress,
                                float lookAhead, float progressDistance, TLookAheadCandidate *out,
                                std::int32_t &count) {
  const std::int32_t size = std::int32_t(waypoints.size());
  count = 0;
  TLookAheadCandidate first;
  first.Index = progress.Index;
  first.Distance = progress.Distance;
  first.Point = progress.Point;
  first.Road = progress.Road != 0;
  out[count++] = first;
  if (!(lookAhead > 0.0f) || progress.Index < 0 || progress.Index >= size) {
    return;
  }
  float spacing = std::max(kLeastSpacing, kSpacingShare * progressDistance);
  float left = spacing;
  std::int32_t index = progress.Index;
  float along = progress.Distance;
  while (count <= kLookAheadCandidates && lookAhead > 0.0f && index + 1 < size) {
    const float length = std::sqrt(
        CollisionGeometry::LengthSquared(Sub(waypoints[index + 1].Point, waypoints[index].Point)));
    const float step = std::min(lookAhead, left);
    TLookAheadCandidate next;
    if (along + step < length) {
      along += step;
      lookAhead -= step;
      next.Index = index;
      next.Distance = along;
      next.Point = PointOnWaypoints(waypoints, index, along);
      next.Road = SegmentRoad(waypoints, index);
    } else {
      const float rest = length - along;
      lookAhead -= rest;
      left -= rest;
      if (left <= 0.0f) {
        spacing *= kSpacingGrowth;
        left = spacing;
      }
      ++index;
      along = 0.0f;
      next.Index = index;
      next.Point = waypoints[index].Point;
      next.Road = SegmentRoad(waypoints, index);
    }
    out[count++] = next;
  }
}

bool ReplanScaleFactor(bool longReplan, std::int32_t attempts, float &factor) {
  factor = 1.0f;
  if (attempts <= 0) {
    return true;
  }
  std::int32_t entry;
  if (attempts <= 5) {
    entry = attempts - 1;
  } else if (attempts < 50) {
    if (attempts % 4 != 0) {
      return false;
    }
    entry = (attempts / 4) % 8;
  } else {
    if (attempts % 10 != 0) {
      return false;
    }
    entry = (attempts / 10) % 8;
  }
  factor = longReplan ? kLongReplanFactors[entry] : kShortReplanFactors[entry];
  return true;
}

float JitterReplanScale(float scale, std::uint16_t hash) {
  return scale * (0.75f + 0.5f * float(hash) / 65535.0f);
}

std::int32_t UnstickDirectionIndex(const Vector2 &position) {
  const std::uint32_t sum =
      std::bit_cast<std::uint32_t>(position.x) + std::bit_cast<std::uint32_t>(position.y);
  return std::bit_cast<std::int32_t>(sum) % 16;
}

} // namespace Qelvane::IA
