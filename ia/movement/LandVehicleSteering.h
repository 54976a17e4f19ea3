// The kinematics of a land vehicle over one simulation tick: braking in a straight line, turning
// on the spot toward a unit, and driving toward a steering point with bounded acceleration,
// braking and turn rate (in sub-steps along circular arcs). The land-vehicle handler chooses the
// steering point and calls these; they touch nothing but the state they are given, so the same
// inputs give the same bits on every machine.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

// Where the vehicle is and how it moves. Turn step: the turn rate of the last sub-step while
// driving, 0.2 × the heading change when turning on the spot, 0 when braking, placed or unstuck.
struct TLandVehicleState {
  Vector2 Position{};
  Vector2 Velocity{};
  float Heading = 0.0f;
  float TurnStep = 0.0f;
  bool operator==(const TLandVehicleState &) const = default;
};

// The simulation tick, seconds.
constexpr float kLandVehicleTick = 0.2f;

// The angle brought into −π..π by removing whole turns: the fraction of angle / 2π loses one whole
// turn when it is at least 0.5 in size.
float WrapTurn(float angle);

// One tick of straight braking at `deceleration` world units/s²; answers the speed change.
float BrakeStep(TLandVehicleState &state, float deceleration);

// One tick of turning on the spot toward `target` at most turnRate × 0.2; the answer says
// whether the vehicle is now aligned. keepAlignedWithin: an error below it is not turned at all
// (the vehicle already stood aligned).
bool TurnTowardStep(TLandVehicleState &state, const Vector2 &target, float turnRate,
                    bool keepAlignedWithin);

// The controller's choice for one sub-step.
struct TSteerCommand {
  float Acceleration = 0.0f;
  float Turn = 0.0f;
  float Time = 0.0f;
};

struct TSteerInputs {
  Vector2 Position{};
  // The heading the vehicle drives along (its heading plus π when it drives backward).
  float TravelHeading = 0.0f;
  // Speed along the travel heading.
  float Speed = 0.0f;
  Vector2 SteeringPoint{};
  // The collision world slowed the vehicle head on: aim 5 degrees aside.
  bool Pushed = false;
  // Distance kept short of the steering point.
  float Clearance = 0.0f;
  // World units/s², radians/s, world units/s.
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  float TurnRate = 0.0f;
  float DesiredSpeed = 0.0f;
  // Time left in the tick.
  float TimeLeft = 0.0f;
};

// The acceleration, turn rate and sub-step time that bring the vehicle toward the steering point
// without overshooting it or the desired speed; Time is in (0, TimeLeft].
TSteerCommand Steer(const TSteerInputs &in);

struct TDriveInputs {
  Vector2 SteeringPoint{};
  Vector2 LastWaypoint{};
  float HalfLength = 0.0f;
  bool Reverse = false;
  bool Pushed = false;
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  float TurnRate = 0.0f;
  float DesiredSpeed = 0.0f;
};

// Drives one tick toward the steering point in sub-steps; answers the acceleration of the last
// sub-step.
float DriveTick(TLandVehicleState &state, const TDriveInputs &in);

} // namespace Qelvane::IA
