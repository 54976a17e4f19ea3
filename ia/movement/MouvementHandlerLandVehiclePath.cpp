// The land-vehicle handler's path step: look-ahead steering along the waypoints, arrival, the
// road state and local replanning around obstacles.
#include "ia/movement/MouvementHandlerLandVehicle.h"

#include "ia/groups/TargetWithPath.h"
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/movement/LandVehiclePathQueries.h"
#include "ia/movement/LocalHexPathSearch.h"
#include "ia/movement/Path.h"
#include "ia/movement/TickHash.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {

// The long path check runs when more ticks than this passed since the last one.
constexpr std::uint16_t kLongCheckInterval = 10;
// A short replan waits this many ticks after the last local plan.
constexpr std::uint16_t kLocalPlanPause = 5;
// The long check looks this many look-ahead lengths ahead, against static polygons only.
constexpr float kLongCheckReach = 10.0f;
constexpr std::uint32_t kLongCheckFlags = kTestStaticPolygons;
// The short check and the look-ahead test everything but fast mobile obstacles.
constexpr std::uint32_t kShortFlags = 15;
constexpr std::uint32_t kLongFlags = kTestStaticWorld;
// Prolonged failure: Unstick when short attempts exceed 50 and long ones 20 (every 10th).
constexpr std::uint16_t kUnstickShortAttempts = 50;
constexpr std::uint16_t kUnstickLongAttempts = 20;
constexpr std::uint16_t kUnstickLongPeriod = 10;
// Look-ahead: the least speed it plans for and the margin beyond the braking distance.
constexpr float kLookAheadLeastSpeed = 215.0f;
constexpr float kLookAheadMargin = 430.0f;
// Bisection toward the first blocked candidate when the vehicle is within 860 of its progress.
constexpr float kBisectDistance = 860.0f;
constexpr std::int32_t kBisectTries = 10;
constexpr std::int32_t kBisectTriesOnceFound = 3;
// Replanning: scale bases, search budgets, the detour-target pull.
constexpr float kShortScaleBase = 1.0f;
constexpr float kLongScaleBase = 3.0f;
constexpr std::int32_t kShortBudget = 200;
constexpr std::int32_t kLongBudget = 400;
constexpr std::int32_t kPullTries = 100;
constexpr float kPullStep = 0.01f;
constexpr std::int32_t kRememberedTicks = 50;
// Unstick: sixteen directions one data unit away, the landing tested by two 10-unit segments.
constexpr std::int32_t kUnstickDirections = 16;
constexpr float kUnstickStep = 215.0f;
constexpr float kUnstickProbeHalf = 5.0f;
constexpr std::uint32_t kUnstickFlags = kTestStaticWorld;
constexpr float kUnstickTurn = 3.14159274f / 8.0f;

Vector2 PathStepDirection(float angle) {
  float c, s;
  CosSin(angle, c, s);
  return {c, s};
}

float PlanarDistance(const Vector2 &a, const Vector2 &b) {
  return std::sqrt(CollisionGeometry::LengthSquared(Sub(a, b)));
}

void SaturatingStep(std::uint16_t &counter) {
  if (counter < TMouvementHandlerLandVehicle::kCounterCeiling) {
    ++counter;
  }
}

} // namespace

bool TMouvementHandlerLandVehicle::IsPathClear(float distance, std::uint32_t flags) const {
  if (Progress.Index < 0 || Progress.Index >= std::int32_t(Waypoints.size())) {
    return true;
  }
  float left = distance - PlanarDistance(VehicleState.Position, Progress.Point);
  Vector2 from = Progress.Point;
  for (std::int32_t k = Progress.Index + 1; k < std::int32_t(Waypoints.size()) && left > 0.0f;
       ++k) {
    Vector2 to = Waypoints[k].Point;
    const float length = PlanarDistance(from, to);
    if (length > left) {
      to = Add(from, Scale(Sub(to, from), left / length));
    }
    if (!TestSegment(from, to, flags)) {
      return false;
    }
    left -= length;
    from = Waypoints[k].Point;
  }
  return true;
}

void TMouvementHandlerLandVehicle::FollowPath() {
  const float look = std::max(2.0f * StoppingDistance, BaseSpeed);
  if (TicksSinceLongCheck > kLongCheckInterval) {
    if (!IsPathClear(look * kLongCheckReach, kLongCheckFlags)) {
      if (ReplanAroundObstacle(true, !BlockedLastTick, LongReplanAttempts)) {
        LongReplanAttempts = 0;
      } else {
        SaturatingStep(LongReplanAttempts);
      }
    }
    TicksSinceLongCheck = 0;
  }
  if ((BlockedLastTick || !IsPathClear(look, kShortFlags)) &&
      TicksSinceLocalPlan >= kLocalPlanPause) {
    if (ReplanAroundObstacle(false, !BlockedLastTick, ShortReplanAttempts)) {
      ShortReplanAttempts = 0;
    } else {
      SaturatingStep(ShortReplanAttempts);
    }
  }
  BlockedLastTick = FollowWaypoints(BaseSpeed * SpeedFactor, Acceleration * kWorldUnitsPerDataUnit,
                                    Deceleration * kWorldUnitsPerDataUnit, TurnRate);
  if (ShortReplanAttempts > kUnstickShortAttempts && LongReplanAttempts > kUnstickLongAttempts &&
      LongReplanAttempts % kUnstickLongPeriod == 0) {
    Unstick();
  }
}

bool TMouvementHandlerLandVehicle::IsCandidateGood(const Vector2 &point, std::int32_t index,
                                                   bool road, bool first) const {
  if (!TestSegment(VehicleState.Position, point, kShortFlags)) {
    return false;
  }
  if (first || !OnRoad || !road) {
    return true;
  }
  const TTargetWithPath *target = PathTarget();
  if (target == nullptr) {
    return true;
  }
  return RoadCheck(target->GetPath(), NearestAheadSegment, Waypoints[index].SegmentIndex,
                   VehicleState.Position, point);
}

bool TMouvementHandlerLandVehicle::FollowWaypoints(float desiredSpeed, float acceleration,
                                                   float deceleration, float turnRate) {
  const bool reverse = Reverse;
  const float travel = VehicleState.Heading + (reverse ? 3.14159274f : 0.0f);
  const float speed = CollisionGeometry::Dot(VehicleState.Velocity, PathStepDirection(travel));
  const float planned = std::max(std::max(speed, desiredSpeed), kLookAheadLeastSpeed);
  const float progressDistance = PlanarDistance(VehicleState.Position, Progress.Point);
  bool blocked = false;
  Vector2 steering = Progress.Point;
  if (Progress.Index >= 0 && Progress.Index < std::int32_t(Waypoints.size())) {
    const float lookAhead = planned * kLandVehicleTick + Agent.HalfLength +
                            planned * planned / (2.0f * deceleration) + kLookAheadMargin -
                            progressDistance;
    TLookAheadCandidate candidates[kLookAheadCandidates + 1];
    std::int32_t count = 0;
    CollectLookAheadCandidates(Waypoints, Progress, lookAhead, progressDistance, candidates, count);
    std::int32_t chosen = -1;
    for (std::int32_t c = 0; c < count; ++c) {
      if (!IsCandidateGood(candidates[c].Point, candidates[c].Index, candidates[c].Road, c == 0)) {
        break;
      }
      chosen = c;
    }
    TLookAheadCandidate choice;
    if (chosen >= 0) {
      choice = candidates[chosen];
    }
    if (chosen == 0 && count > 1 && progressDistance < kBisectDistance) {
      // Between the progress point and the first blocked candidate, along the waypoint segment.
      const TLookAheadCandidate &bad = candidates[1];
      const std::int32_t index = choice.Index;
      float low = choice.Distance;
      float high = bad.Index == index
                       ? bad.Distance
                       : (index + 1 < std::int32_t(Waypoints.size())
                              ? PlanarDistance(Waypoints[index].Point, Waypoints[index + 1].Point)
                              : low);
      bool found = false;
      for (std::int32_t tries = 0;
           tries < kBisectTries && !(found && tries >= kBisectTriesOnceFound); ++tries) {
        const float middle = 0.5f * (low + high);
        const Vector2 point = PointOnWaypoints(Waypoints, index, middle);
        if (IsCandidateGood(point, index, choice.Road, false)) {
          found = true;
          low = middle;
          choice.Distance = middle;
          choice.Point = point;
        } else {
          high = middle;
        }
      }
    }
    if (chosen < 0) {
      blocked = true;
    } else {
      Progress.Index = choice.Index;
      Progress.Distance = choice.Distance;
      Progress.Point = choice.Point;
      Progress.Road = choice.Road ? 1 : 0;
      steering = choice.Point;
    }
  } else {
    blocked = true;
  }
  TDriveInputs drive;
  drive.SteeringPoint = steering;
  drive.LastWaypoint = Waypoints.empty() ? steering : Waypoints.back().Point;
  drive.HalfLength = Agent.HalfLength;
  drive.Reverse = reverse;
  drive.Pushed = PushedHeadOn;
  drive.MaxAcceleration = acceleration;
  drive.MaxDeceleration = deceleration;
  drive.TurnRate = turnRate;
  drive.DesiredSpeed = desiredSpeed;
  LastAcceleration = DriveTick(VehicleState, drive);
  return blocked;
}

void TMouvementHandlerLandVehicle::UpdateNearestSegment() {
  const TTargetWithPath *target = PathTarget();
  if (target == nullptr || Progress.Index < 0 || Progress.Index >= std::int32_t(Waypoints.size())) {
    return;
  }
  const TNearestSegments found =
      FindNearestSegments(target->GetPath(), Waypoints[Progress.Index].SegmentIndex, NearestSegment,
                          VehicleState.Position);
  NearestSegment = found.Nearest;
  NearestAheadSegment = found.NearestAhead;
  SetOnRoad(found.OnRoad);
}

bool TMouvementHandlerLandVehicle::ArrivedNow() {
  TArrivalInputs in;
  in.Position = VehicleState.Position;
  in.Velocity = VehicleState.Velocity;
  in.TravelHeading = VehicleState.Heading + (Reverse ? 3.14159274f : 0.0f);
  in.Length = Length;
  in.LastAcceleration = LastAcceleration;
  in.Acceleration = Acceleration;
  return HasArrived(Waypoints, Progress, in, DistanceToEnd);
}

bool TMouvementHandlerLandVehicle::IsPointFree(const Vector2 &point, std::uint32_t flags) const {
  const TLandVehicleCollisionWorld *world = CollisionWorld();
  if (world == nullptr) {
    return true;
  }
  if (Agent.IsInsideFreeBox(point)) {
    flags &= ~kTestStaticWorld;
  }
  return world->TestPosition(point, Agent.Radius, flags, Agent.TerrainMask, Agent.ObstacleMask,
                             &Agent);
}

std::int32_t TMouvementHandlerLandVehicle::ChooseReplanTarget(std::uint32_t flags) {
  const std::int32_t count = std::int32_t(Waypoints.size());
  if (count == 0) {
    return -1;
  }
  const std::int32_t start = std::min(std::max(Progress.Index, 0) + 1, count - 1);
  float budget = 2.0f * BaseSpeed;
  for (std::int32_t k = start; k < count; ++k) {
    const float distance = PlanarDistance(Waypoints[k].Point, VehicleState.Position);
    if (distance >= budget && Waypoints[k].Detour == 0 && IsPointFree(Waypoints[k].Point, flags) &&
        distance > budget) {
      return k;
    }
    budget -= distance;
  }
  // None qualifies: the last waypoint is pulled toward the vehicle until it is free.
  const bool shortMode = flags == kShortFlags;
  TWaypoint &last = Waypoints[count - 1];
  const Vector2 goal = last.Point;
  Vector2 free = VehicleState.Position;
  bool remembered = false;
  Vector2 rememberedPoint{};
  for (std::int32_t attempt = 0; attempt < kPullTries; ++attempt) {
    const float share = 1.0f - kPullStep * float(attempt);
    const Vector2 point =
        Add(VehicleState.Position, Scale(Sub(goal, VehicleState.Position), share));
    if (shortMode && !remembered && IsPointFree(point, kLongFlags)) {
      remembered = true;
      rememberedPoint = point;
    }
    if (IsPointFree(point, flags)) {
      free = point;
      break;
    }
  }
  last.Point = free;
  last.Detour = 0;
  last.SkipCheck = 0;
  if (remembered && TicksOnTarget < kRememberedTicks) {
    Waypoints.push_back(TWaypoint{last.SegmentIndex, rememberedPoint, 0, 0, last.Road});
  }
  return count - 1;
}

bool TMouvementHandlerLandVehicle::LocalPlan(const Vector2 &from, const Vector2 &to,
                                             std::uint32_t flags, std::int32_t segment,
                                             TWaypointList &list, float scale, std::int32_t budget,
                                             bool shortMode) {
  TLandVehicleCollisionWorld *world = CollisionWorld();
  TLocalHexPathSearch *search = world != nullptr ? world->GetHexSearch() : nullptr;
  if (search == nullptr) {
    return false;
  }
  const float step = (Agent.HalfLength + Agent.Radius) * 2.0f * scale;
  const std::int32_t result = search->Run(from, to, Agent, flags, step, true, budget);
  TicksSinceLocalPlan = 0;
  const evector<Vector2> &path = search->GetPath();
  for (std::uint32_t i = 1; i < path.size(); ++i) {
    list.push_back(TWaypoint{segment, path[i], std::uint8_t(shortMode ? 1 : 0), 0, 0});
  }
  return result != kHexExhaustedWithoutProgress && result != kHexBudgetUsedWithoutProgress;
}

bool TMouvementHandlerLandVehicle::ReplanAroundObstacle(bool longReplan, bool improvementOnly,
                                                        std::int32_t attempts) {
  float factor = 1.0f;
  if (!ReplanScaleFactor(longReplan, attempts, factor)) {
    return false;
  }
  const float base = longReplan ? kLongScaleBase : kShortScaleBase;
  const std::uint16_t hash = Hash16(std::uint32_t(GetUpdateOrderKey()), CurrentTick());
  const float scale = JitterReplanScale(base * factor, hash);
  const std::int32_t budget = longReplan ? kLongBudget : kShortBudget;
  const std::uint32_t flags = longReplan ? kLongFlags : kShortFlags;
  const std::int32_t target = ChooseReplanTarget(flags);
  if (target < 0) {
    return false;
  }
  const TWaypoint goal = Waypoints[target];
  TWaypointList list;
  list.push_back(
      TWaypoint{goal.SegmentIndex, VehicleState.Position, 0, 0, std::uint8_t(OnRoad ? 1 : 0)});
  const bool success = LocalPlan(VehicleState.Position, goal.Point, flags, goal.SegmentIndex, list,
                                 scale, budget, !longReplan);
  const bool use = !improvementOnly || PlanarDistance(list.back().Point, goal.Point) <=
                                           PlanarDistance(Progress.Point, goal.Point);
  if (use) {
    if (list.size() > 1 && list.back().Point == goal.Point) {
      list.pop_back();
    }
    for (std::int32_t k = target; k < std::int32_t(Waypoints.size()); ++k) {
      list.push_back(Waypoints[k]);
    }
    Waypoints = std::move(list);
    Progress = TWaypointProgress{0, 0.0f, VehicleState.Position, std::uint8_t(OnRoad ? 1 : 0)};
  }
  return success;
}

void TMouvementHandlerLandVehicle::Unstick() {
  const Vector2 position = VehicleState.Position;
  for (std::int32_t k = 0; k < kUnstickDirections; ++k) {
    if (TestSegment(position,
                    Add(position, Scale(PathStepDirection(float(k) * kUnstickTurn), kUnstickStep)),
                    kUnstickFlags)) {
      return;
    }
  }
  const std::int32_t index = UnstickDirectionIndex(position);
  const Vector2 point =
      Add(position, Scale(PathStepDirection(float(index) * kUnstickTurn), kUnstickStep));
  const Vector2 alongX{kUnstickProbeHalf, 0.0f};
  const Vector2 alongY{0.0f, kUnstickProbeHalf};
  if (TestSegment(Sub(point, alongX), Add(point, alongX), kUnstickFlags) &&
      TestSegment(Sub(point, alongY), Add(point, alongY), kUnstickFlags)) {
    VehicleState.Position = point;
    VehicleState.Velocity = {0.0f, 0.0f};
    VehicleState.TurnStep = 0.0f;
  }
}

} // namespace Qelvane::IA
