#include "core/runtime/Crc.h"
#include "ia/movement/LandVehicleLimits.h"
#include "ia/movement/LandVehiclePathQueries.h"
#include "ia/movement/LandVehicleSteering.h"
#include "ia/movement/LandVehicleWaypoints.h"
#include "ia/movement/Path.h"
#include "ia/movement/TickHash.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace Qelvane::IA {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

TLandVehicleLimitInputs TankData() {
  TLandVehicleLimitInputs in;
  in.Maxspeed = 1000.0f;
  in.MaxAcceleration = 500.0f;
  in.MaxDeceleration = 1000.0f;
  in.HalfTurnSeconds = 2.0f;
  in.SpeedLimit = 1000.0f;
  return in;
}

TEST(LandVehicleLimitsTest, StoppingDistanceSumsTheBrakingTicks) {
  // d = 1000 × 0.004651163 × 0.2 × 215 = 200: 0.2 × (800 + 600 + 400 + 200) = 400.
  const TLandVehicleLimits limits = ComputeLandVehicleLimits(TankData());
  EXPECT_NEAR(limits.StoppingDistance, 400.0f, 1e-2f);
  EXPECT_FALSE(limits.BrakeStepNotPositive);
  EXPECT_FLOAT_EQ(limits.SpeedFactor, 1.0f);
  EXPECT_NEAR(limits.Deceleration, 1000.0f * 0.004651163f, 1e-5f);
  EXPECT_NEAR(limits.Acceleration, 500.0f * 0.004651163f, 1e-5f);
  EXPECT_NEAR(limits.TurnRate, kPi / 2.0f, 1e-6f);
}

TEST(LandVehicleLimitsTest, FactorsCapsAndRotationFloor) {
  TLandVehicleLimitInputs in = TankData();
  in.RotationProduct = 0.01f;
  in.SpeedLimit = 250.0f;
  in.OtherSpeedProduct = 0.8f;
  const TLandVehicleLimits limits = ComputeLandVehicleLimits(in);
  EXPECT_NEAR(limits.TurnRate, 0.05f / 2.0f * kPi, 1e-6f);
  // The cap gives a ratio of 0.25, times the other factors.
  EXPECT_NEAR(limits.SpeedFactor, 0.25f * 0.8f, 1e-6f);
  // The braking limit keeps the full deceleration below a factor of 1.
  EXPECT_NEAR(limits.Deceleration, 1000.0f * 0.004651163f, 1e-5f);
  EXPECT_NEAR(limits.Acceleration, 0.2f * 500.0f * 0.004651163f, 1e-5f);
  // A cap above the terrain speed does not raise it; no speed in the data does not divide by 0.
  in = TankData();
  in.SpeedLimit = 5000.0f;
  EXPECT_FLOAT_EQ(ComputeLandVehicleLimits(in).SpeedFactor, 1.0f);
  in.Maxspeed = 0.0f;
  in.SpeedLimit = 0.0f;
  EXPECT_FLOAT_EQ(ComputeLandVehicleLimits(in).SpeedFactor, 1.0f);
}

TEST(LandVehicleLimitsTest, ABrakeThatCannotSlowEndsWithoutStoppingDistance) {
  for (float deceleration : {0.0f, -5.0f, 1e-20f}) {
    TLandVehicleLimitInputs in = TankData();
    in.MaxDeceleration = deceleration;
    const TLandVehicleLimits limits = ComputeLandVehicleLimits(in);
    EXPECT_TRUE(limits.BrakeStepNotPositive) << deceleration;
    EXPECT_EQ(limits.StoppingDistance, 0.0f) << deceleration;
  }
}

TEST(LandVehicleWaypointsTest, RoadSegmentsLieToTheSideAndKeepTheirIndices) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {1000, 0}));
  path.AddSegmentRaw(TSegmentPath({1000, 0}, {1000, 2000}, 7));
  path.AddSegmentRaw(TSegmentPath({1000, 2000}, {3000, 2000}));
  TWaypointList out;
  BuildWaypoints(path, -1, {-10, 5}, false, out);
  ASSERT_EQ(out.size(), 5u);
  // The position, then the off-road end on the line.
  EXPECT_EQ(out[0], (TWaypoint{0, {-10, 5}, 0, 0, 0}));
  EXPECT_EQ(out[1], (TWaypoint{1, {1000, 0}, 0, 1, 0}));
  // The road segment (0, 2000): shifted 537.5 along (−dy, dx) / length = (−1, 0).
  EXPECT_EQ(out[2], (TWaypoint{1, {462.5f, 0}, 0, 1, 1}));
  EXPECT_EQ(out[3], (TWaypoint{2, {462.5f, 2000}, 0, 1, 1}));
  // After the road the end keeps the road flag of the segment before; the last keeps its index.
  EXPECT_EQ(out[4], (TWaypoint{2, {3000, 2000}, 0, 1, 1}));
  // A later call on the road's segment alone: onRoad stands for the segment before.
  TWaypointList tail;
  BuildWaypoints(path, 2, {}, true, tail);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0], (TWaypoint{2, {3000, 2000}, 0, 1, 1}));
  // From the segment count: the path's last point only.
  tail.Clear();
  BuildWaypoints(path, 3, {}, false, tail);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0], (TWaypoint{2, {3000, 2000}, 0, 1, 0}));
}

TEST(LandVehicleSteeringTest, WrapKeepsAnglesWithinHalfATurn) {
  const struct {
    float in, out;
  } cases[] = {{0.5f, 0.5f},
               {kPi + 0.5f, 0.5f - kPi},
               {-kPi - 0.5f, kPi - 0.5f},
               {7.0f * kPi + 0.25f, -kPi + 0.25f},
               {-0.25f, -0.25f}};
  for (const auto &c : cases) {
    EXPECT_NEAR(WrapTurn(c.in), c.out, 2e-5f) << c.in;
  }
}

TEST(LandVehicleSteeringTest, TurningOnTheSpot) {
  // A unit due east at distance 1000; the heading error is set per case.
  const float rate = 3.01f * kDegree / 0.2f; // a little over 3 degrees per tick
  const struct {
    float error;
    bool keepAligned;
    bool aligned;
    float turned;
  } cases[] = {
      {1.0f * kDegree, true, true, 0.0f},              // within 2 degrees: stays
      {3.0f * kDegree, true, true, 3.0f * kDegree},    // whole error in one step
      {10.0f * kDegree, true, false, 3.01f * kDegree}, // cut to the step
      {-10.0f * kDegree, false, false, -3.01f * kDegree},
  };
  for (const auto &c : cases) {
    TLandVehicleState state;
    state.Heading = -c.error;
    state.Velocity = {5, 5};
    EXPECT_EQ(TurnTowardStep(state, {1000, 0}, rate, c.keepAligned), c.aligned) << c.error;
    EXPECT_NEAR(state.Heading, -c.error + c.turned, 1e-6f) << c.error;
    EXPECT_NEAR(state.TurnStep, 0.2f * c.turned, 1e-7f) << c.error;
    EXPECT_EQ(state.Velocity, (Vector2{0, 0}));
  }
  // An unlimited step under 25 degrees ends aligned, one over does not.
  for (float degrees : {24.0f, 26.0f}) {
    TLandVehicleState state;
    state.Heading = -degrees * kDegree;
    EXPECT_EQ(TurnTowardStep(state, {1000, 0}, kPi * 2.0f, false), degrees < 25.0f);
  }
}

TEST(LandVehicleSteeringTest, BrakingSlowsThenStops) {
  TLandVehicleState state;
  state.Velocity = {300, 400};
  state.TurnStep = 0.3f;
  EXPECT_FLOAT_EQ(BrakeStep(state, 1000.0f), -200.0f);
  EXPECT_NEAR(state.Velocity.x, 180.0f, 1e-4f);
  EXPECT_NEAR(state.Position.x, 36.0f, 1e-4f);
  EXPECT_EQ(state.TurnStep, 0.0f);
  EXPECT_FLOAT_EQ(BrakeStep(state, 5000.0f), -300.0f);
  EXPECT_EQ(state.Velocity, (Vector2{0, 0}));
  EXPECT_NEAR(state.Position.x, 36.0f, 1e-4f);
}

TSteerInputs SteerAt(const Vector2 &point, float speed) {
  TSteerInputs in;
  in.SteeringPoint = point;
  in.Speed = speed;
  in.MaxAcceleration = 500.0f;
  in.MaxDeceleration = 1000.0f;
  in.TurnRate = kPi / 2.0f;
  in.DesiredSpeed = 600.0f;
  in.TimeLeft = 0.2f;
  return in;
}

TEST(LandVehicleSteeringTest, SteerBrakesAtThePointAndInsideTheTightCircle) {
  // Under 2 units from the point (after the clearance): brake, no turn, even pointing away.
  TSteerInputs there = SteerAt({0, 1.5f}, 300.0f);
  TSteerCommand command = Steer(there);
  EXPECT_FLOAT_EQ(command.Acceleration, -1000.0f);
  EXPECT_FLOAT_EQ(command.Time, 0.2f);
  EXPECT_EQ(command.Turn, 0.0f);
  there = SteerAt({0, 500}, 300.0f);
  there.Clearance = 499.0f;
  EXPECT_EQ(Steer(there).Turn, 0.0f);
  // A point 300 to the side: turning radius 150, inside 1075: a forward mover brakes and turns.
  command = Steer(SteerAt({0, 300}, 300.0f));
  EXPECT_FLOAT_EQ(command.Acceleration, -1000.0f);
  EXPECT_FLOAT_EQ(command.Turn, kPi / 2.0f);
  // Standing, it backs up at 0.2 of the desired speed.
  command = Steer(SteerAt({0, -300}, 0.0f));
  EXPECT_LT(command.Acceleration, 0.0f);
  EXPECT_FLOAT_EQ(command.Turn, -kPi / 2.0f);
}

TEST(LandVehicleSteeringTest, DrivingAheadReachesTheDesiredSpeedAndStopsShortOfThePoint) {
  TLandVehicleState state;
  TDriveInputs in;
  in.SteeringPoint = {5000, 0};
  in.LastWaypoint = {5000, 0};
  in.MaxAcceleration = 500.0f;
  in.MaxDeceleration = 1000.0f;
  in.TurnRate = kPi / 2.0f;
  in.DesiredSpeed = 600.0f;
  float fastest = 0.0f;
  for (int tick = 0; tick < 100; ++tick) {
    DriveTick(state, in);
    fastest = std::max(fastest, state.Velocity.x);
    EXPECT_LE(state.Position.x, 5000.0f) << tick;
    EXPECT_NEAR(state.Position.y, 0.0f, 1e-3f) << tick;
  }
  EXPECT_FLOAT_EQ(fastest, 600.0f);
  EXPECT_NEAR(state.Position.x, 4999.0f, 2.0f);
  EXPECT_NEAR(state.Velocity.x, 0.0f, 1e-3f);
  // Backward, the heading stays and the vehicle moves behind it.
  TLandVehicleState back;
  in.SteeringPoint = in.LastWaypoint = {-2000, 0};
  in.Reverse = true;
  for (int tick = 0; tick < 40; ++tick) {
    DriveTick(back, in);
  }
  EXPECT_NEAR(back.Position.x, -1999.0f, 2.0f);
  EXPECT_NEAR(back.Heading, 0.0f, 1e-5f);
}

TEST(LandVehicleSteeringTest, ATurnFollowsAnArcToAPointAside) {
  TLandVehicleState state;
  TDriveInputs in;
  in.SteeringPoint = in.LastWaypoint = {3000, 3000};
  in.MaxAcceleration = 500.0f;
  in.MaxDeceleration = 1000.0f;
  in.TurnRate = kPi / 4.0f;
  in.DesiredSpeed = 400.0f;
  for (int tick = 0; tick < 100; ++tick) {
    DriveTick(state, in);
  }
  EXPECT_NEAR(state.Position.x, 3000.0f, 3.0f);
  EXPECT_NEAR(state.Position.y, 3000.0f, 3.0f);
}

TEST(LandVehiclePathQueriesTest, ArrivalNearTheLastWaypoint) {
  TWaypointList waypoints = {TWaypoint{0, {0, 0}}, TWaypoint{0, {3000, 0}}};
  TWaypointProgress onLast;
  onLast.Index = 1;
  TWaypointProgress onFirst;
  onFirst.Index = 0;
  // (Length + 2) × 215 with Length 4.5: 1397.5.
  const struct {
    const char *name;
    TWaypointProgress progress;
    Vector2 position;
    Vector2 velocity;
    float lastAcceleration;
    float previousDistance;
    bool arrived;
  } cases[] = {
      {"slow and settled", onLast, {2000, 0}, {214, 0}, 0.0f, 1000, true},
      {"slow but still accelerating", onLast, {2000, 0}, {214, 0}, 0.05f, 1000, false},
      {"settled but not on the last", onFirst, {2000, 0}, {0, 0}, 0.0f, 1000, false},
      {"too far", onLast, {1600, 0}, {0, 0}, 0.0f, 1000, false},
      {"fast, farther, point behind", onLast, {3500, 0}, {400, 0}, 0.0f, 400, true},
      {"fast, farther, point ahead", onLast, {2500, 0}, {400, 0}, 0.0f, 400, false},
      {"fast, nearer, point behind", onLast, {3500, 0}, {400, 0}, 0.0f, 600, false},
  };
  for (const auto &c : cases) {
    TArrivalInputs in;
    in.Position = c.position;
    in.Velocity = c.velocity;
    in.TravelHeading = c.velocity.x < 0.0f ? kPi : 0.0f;
    in.Length = 4.5f;
    in.LastAcceleration = c.lastAcceleration;
    in.Acceleration = 2.0f;
    float distance = c.previousDistance;
    EXPECT_EQ(HasArrived(waypoints, c.progress, in, distance), c.arrived) << c.name;
    EXPECT_FLOAT_EQ(distance, std::fabs(3000.0f - c.position.x)) << c.name;
  }
}

TEST(LandVehiclePathQueriesTest, NearestSegmentsAndRoadState) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {1000, 0}));
  path.AddSegmentRaw(TSegmentPath({1000, 0}, {2000, 0}, 3));
  path.AddSegmentRaw(TSegmentPath({2000, 0}, {3000, 0}));
  // Near the road segment, within 1290.
  TNearestSegments found = FindNearestSegments(path, 1, -1, {1500, 1200});
  EXPECT_EQ(found.Nearest, 1);
  EXPECT_EQ(found.NearestAhead, 1);
  EXPECT_TRUE(found.OnRoad);
  EXPECT_FALSE(FindNearestSegments(path, 1, -1, {1500, 1300}).OnRoad);
  // The window reaches one past the previous nearest: segment 2 is not looked at from 0.
  found = FindNearestSegments(path, 0, 0, {2800, 0});
  EXPECT_EQ(found.Nearest, 1);
  // A tie at the shared end goes to the lower index; the one ahead of s − 1 is searched apart.
  found = FindNearestSegments(path, 2, 0, {1000, 10});
  EXPECT_EQ(found.Nearest, 0);
  EXPECT_EQ(found.NearestAhead, 1);
}

TEST(LandVehiclePathQueriesTest, RoadCheckKeepsRoadCandidatesInTheCorridor) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {5000, 0}, 1));
  path.AddSegmentRaw(TSegmentPath({5000, 0}, {5000, 5000}, 2));
  path.AddSegmentRaw(TSegmentPath({5000, 5000}, {9000, 5000}));
  // Within 1075 of the line of the segment ahead.
  EXPECT_TRUE(RoadCheck(path, 0, 0, {0, 0}, {3000, 1000}));
  // Off the line on the next road segment: where the way leaves the corridor at y = 1075,
  // (4500, 1075) lies 500 from the next segment; (2000, 1075) does not lie within 1075.
  EXPECT_TRUE(RoadCheck(path, 0, 1, {4000, 0}, {5000, 2150}));
  EXPECT_FALSE(RoadCheck(path, 0, 1, {0, 0}, {5000, 2150}));
  // Not the next segment, not a road, the vehicle out of the corridor, a segment without length.
  EXPECT_FALSE(RoadCheck(path, 0, 2, {4000, 0}, {5000, 2150}));
  EXPECT_FALSE(RoadCheck(path, 1, 2, {5000, 4000}, {7000, 5000}));
  EXPECT_FALSE(RoadCheck(path, 0, 1, {4000, 1100}, {5000, 2150}));
  TPath flat;
  flat.AddSegmentRaw(TSegmentPath({10, 10}, {10, 10}, 1));
  EXPECT_FALSE(RoadCheck(flat, 0, 0, {0, 0}, {10, 10}));
}

TEST(LandVehiclePathQueriesTest, LookAheadCandidatesSpreadAlongTheWaypoints) {
  TWaypointList waypoints = {TWaypoint{0, {0, 0}}, TWaypoint{0, {500, 0}},
                             TWaypoint{0, {500, 5000}}};
  TWaypointProgress progress;
  progress.Index = 0;
  progress.Distance = 100.0f;
  progress.Point = {100, 0};
  TLookAheadCandidate candidates[kLookAheadCandidates + 1];
  std::int32_t count = 0;
  // Spacing 215: 315 on the first segment, the corner (spacing left 30), then every 30 until
  // 14 points follow the progress point.
  CollectLookAheadCandidates(waypoints, progress, 1000.0f, 0.0f, candidates, count);
  ASSERT_EQ(count, kLookAheadCandidates + 1);
  EXPECT_EQ(candidates[0].Point, (Vector2{100, 0}));
  EXPECT_EQ(candidates[1].Point, (Vector2{315, 0}));
  EXPECT_EQ(candidates[2].Index, 1);
  EXPECT_EQ(candidates[2].Point, (Vector2{500, 0}));
  EXPECT_NEAR(candidates[3].Point.y, 30.0f, 1e-3f);
  EXPECT_NEAR(candidates[14].Point.y, 360.0f, 1e-3f);
  // The look-ahead used up inside the first segment: 315, then 85 further.
  CollectLookAheadCandidates(waypoints, progress, 300.0f, 0.0f, candidates, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(candidates[2].Point, (Vector2{400, 0}));
  // A far progress point widens the spacing to a tenth of its distance.
  CollectLookAheadCandidates(waypoints, progress, 300.0f, 2500.0f, candidates, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(candidates[1].Point, (Vector2{350, 0}));
  // No look-ahead: the progress point alone.
  CollectLookAheadCandidates(waypoints, progress, -1.0f, 0.0f, candidates, count);
  EXPECT_EQ(count, 1);
}

TEST(LandVehiclePathQueriesTest, ReplanningScheduleThinsOut) {
  const struct {
    std::int32_t attempts;
    bool tries;
    float shortFactor, longFactor;
  } cases[] = {{0, true, 1.0f, 1.0f},   {1, true, 0.66f, 1.5f}, {5, true, 2.0f, 0.5f},
               {6, false, 0, 0},        {7, false, 0, 0},       {8, true, 0.33f, 3.0f},
               {40, true, 0.33f, 3.0f}, {49, false, 0, 0},      {50, true, 3.0f, 0.33f},
               {55, false, 0, 0},       {80, true, 0.66f, 1.5f}};
  for (const auto &c : cases) {
    float factor = -1.0f;
    EXPECT_EQ(ReplanScaleFactor(false, c.attempts, factor), c.tries) << c.attempts;
    if (c.tries) {
      EXPECT_FLOAT_EQ(factor, c.shortFactor) << c.attempts;
      EXPECT_TRUE(ReplanScaleFactor(true, c.attempts, factor));
      EXPECT_FLOAT_EQ(factor, c.longFactor) << c.attempts;
    }
  }
  EXPECT_FLOAT_EQ(JitterReplanScale(2.0f, 0), 1.5f);
  EXPECT_FLOAT_EQ(JitterReplanScale(2.0f, 65535), 2.5f);
}

TEST(LandVehiclePathQueriesTest, HashAndUnstickDirection) {
  const std::uint32_t words[4] = {1234u, 0u, 0x89ABCDEFu, 0x1u};
  unsigned char bytes[16];
  std::memcpy(bytes, words, sizeof(bytes));
  EXPECT_EQ(Hash16(1234u, 0x189ABCDEFull), Crc32(bytes, 16) & 0xFFFFu);
  // 1.0f + 2.0f: 0x3F800000 + 0x40000000 = 0x7F800000, a multiple of 16.
  EXPECT_EQ(UnstickDirectionIndex({1.0f, 2.0f}), 0);
  // Two negative values wrap past 2^32 and keep their sign: 0xBF800001 × 2 = 0x7F000002.
  EXPECT_EQ(
      UnstickDirectionIndex({std::bit_cast<float>(0xBF800001u), std::bit_cast<float>(0xBF800001u)}),
      2);
  // A negative 32-bit sum gives a negative index: 0x80000003 % 16 = −13.
  EXPECT_EQ(UnstickDirectionIndex({std::bit_cast<float>(0x80000001u), std::bit_cast<float>(2u)}),
            -13);
}

} // namespace
} // namespace Qelvane::IA
