// The questions a land vehicle's path step asks of its waypoints and of its order's path: has it
// arrived, which segment of the order's path is it near, may it cut across to a point of the next
// road segment, where are the look-ahead candidates it may steer to, and which try of the
// replanning schedule is due. They read only what they are given, so the handler and the tests
// call them alike.
#pragma once

#include "core/math/QelVector.h"
#include "ia/movement/LandVehicleWaypoints.h"

#include <cstdint>

namespace Qelvane::IA {

class TPath;

struct TArrivalInputs {
  Vector2 Position{};
  Vector2 Velocity{};
  // The heading the vehicle drives along.
  float TravelHeading = 0.0f;
  float Length = 0.0f;
  float LastAcceleration = 0.0f;
  float Acceleration = 0.0f;
};

// Whether the vehicle has arrived at the last waypoint; updates distanceToEnd with this tick's
// distance to it.
bool HasArrived(const TWaypointList &waypoints, const TWaypointProgress &progress,
                const TArrivalInputs &in, float &distanceToEnd);

// The target-path segments nearest to the vehicle.
struct TNearestSegments {
  std::int32_t Nearest = 0;
  std::int32_t NearestAhead = 0;
  // The nearest segment is a road within 1290 units.
  bool OnRoad = false;
};
// The search around the segment of the progress waypoint, from the previous nearest segment.
TNearestSegments FindNearestSegments(const TPath &path, std::int32_t progressSegment,
                                     std::int32_t previousNearest, const Vector2 &position);

// Whether a road candidate on target-path segment `candidateSegment` may be steered to from the
// position while the vehicle follows segment `aheadSegment`.
bool RoadCheck(const TPath &path, std::int32_t aheadSegment, std::int32_t candidateSegment,
               const Vector2 &position, const Vector2 &candidate);

// A point the look-ahead may steer to: on the segment from waypoint Index to the next one.
struct TLookAheadCandidate {
  std::int32_t Index = 0;
  float Distance = 0.0f;
  Vector2 Point{};
  bool Road = false;
};
// Most candidates after the progress point.
constexpr std::int32_t kLookAheadCandidates = 14;
// The progress point, then up to 14 points along the waypoints within lookAhead, spaced by a
// step that starts at max(215, 0.1 × distance to the progress point) and grows by 1.3 at each
// exhausted spacing.
void CollectLookAheadCandidates(const TWaypointList &waypoints, const TWaypointProgress &progress,
                                float lookAhead, float progressDistance, TLookAheadCandidate *out,
                                std::int32_t &count);
// The point at distance along the segment from waypoint index to the next.
Vector2 PointOnWaypoints(const TWaypointList &waypoints, std::int32_t index, float distance);

// The replanning schedule: whether a call with this many failed attempts tries, and the scale
// factor of its try (1 for the first try).
bool ReplanScaleFactor(bool longReplan, std::int32_t attempts, float &factor);
// The scale factor jittered by the 16-bit hash: × (0.75 + 0.5 × hash / 65535).
float JitterReplanScale(float scale, std::uint16_t hash);

// Direction index of a blocked vehicle's jump: the bit patterns of x and y summed as 32-bit
// words, remainder modulo 16 keeping the sign (−15 to 15).
std::int32_t UnstickDirectionIndex(const Vector2 &position);

} // namespace Qelvane::IA
