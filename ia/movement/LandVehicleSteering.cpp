#include "ia/movement/LandVehicleSteering.h"

#include "core/math/Trigonometry.h"
#include "ia/movement/CollisionGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {

constexpr float kTwoPiTurn = 6.28318548f;
constexpr float kUnlimited = std::numeric_limits<float>::infinity();
// A vehicle already aligned does not turn for less than 2 degrees.
constexpr float kAlignedKeep = 0.034906585f;
// A turn-on-the-spot step of under 5 degrees ends aligned.
constexpr float kAlignedStep = 0.0872665f;
// Closer than this to the steering point (after the clearance) the vehicle is there.
constexpr float kThereDistance = 2.0f;
// Slower than this it counts as standing when it is there.
constexpr float kStandingSpeed = 0.1f;
// Rolling backward faster than this is stopped before anything else.
constexpr float kBackwardRoll = 0.001f;
// Shortest braking or accelerating sub-step the controller plans.
constexpr float kShortestPlan = 0.01f;
// Braking ends this far short of the steering point.
constexpr float kStopShort = 1.0f;
// Share of a tick by which the desired speed may lie under the speed before full braking.
constexpr float kFullBrakeShare = 0.2f;
// Aim this far aside (5 degrees) while pushed head on, to slide past the pusher.
constexpr float kPushedAim = 0.0872665f;
// Heading errors below this are taken out in one go.
constexpr float kSmallError = 0.01f;
// Beyond 18 degrees of error the speed is cut toward one data unit per second, fully at
// 18 + 36 degrees (1.5915493 = 1 / (π / 5)).
constexpr float kSlowTurnError = 0.31415927f;
constexpr float kSlowTurnScale = 1.5915493f;
constexpr float kSlowTurnSpeed = 215.0f;
// A steering point inside this turning radius cannot be reached forward: brake or back up.
constexpr float kTightTurnRadius = 1075.0f;
constexpr float kBackUpShare = 0.2f;
// Speeds within this of 0 or of the desired speed snap to it.
constexpr float kSpeedSnap = 0.001f;
// Turn rates below this move in a straight line.
constexpr float kStraightTurn = 0.01f;
// Sub-steps shorter than this are stretched (their rates scaled down to keep the change).
constexpr float kShortestSubStep = 0.001f;
// Sub-steps of one tick at most; the last one takes what is left.
constexpr std::int32_t kMostSubSteps = 64;

Vector2 SteerDirection(float angle) {
  float c, s;
  CosSin(angle, c, s);
  return {c, s};
}

float SteerClamp(float value, float low, float high) {
  return std::min(high, std::max(low, value));
}

// The time that can be spent accelerating at a before braking at d stops the vehicle within
// length; negative when none, unlimited when it never has to brake.
float TimeBeforeBraking(float v, float a, float d, float length) {
  if (!(d > 0.0f)) {
    return kUnlimited;
  }
  if (a > 0.0f) {
    // v·t + a·t²/2 + (v + a·t)²/(2d) = length.
    const float alpha = 0.5f * a + a * a / (2.0f * d);
    const float beta = v + v * a / d;
    const float gamma = v * v / (2.0f * d) - length;
    const float discriminant = beta * beta - 4.0f * alpha * gamma;
    if (!(discriminant >= 0.0f)) {
      return -1.0f;
    }
    return (-beta + std::sqrt(discriminant)) / (2.0f * alpha);
  }
  if (v > 0.0f) {
    return length / v - v / (2.0f * d);
  }
  return kUnlimited;
}

// sin(x) / x for |x| up to about 0.4, to far below float precision.
float ArcSinc(float x) {
  const float x2 = x * x;
  return 1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f));
}

} // namespace

float WrapTurn(float angle) {
  float turns = angle / kTwoPiTurn;
  turns -= std::trunc(turns);
  if (turns >= 0.5f) {
    turns -= 1.0f;
  } else if (turns <= -0.5f) {
    turns += 1.0f;
  }
  return turns * kTwoPiTurn;
}

float BrakeStep(TLandVehicleState &state, float deceleration) {
  const float speed = std::sqrt(CollisionGeometry::LengthSquared(state.Velocity));
  const float slower = std::max(0.0f, speed - deceleration * kLandVehicleTick);
  if (slower > 0.0f) {
    state.Velocity = Scale(state.Velocity, slower / speed);
    state.Position = Add(state.Position, Scale(state.Velocity, kLandVehicleTick));
  } else {
    state.Velocity = {0.0f, 0.0f};
  }
  state.TurnStep = 0.0f;
  return slower - speed;
}

bool TurnTowardStep(TLandVehicleState &state, const Vector2 &target, float turnRate,
                    bool keepAlignedWithin) {
  const Vector2 to = Sub(target, state.Position);
  float error = 0.0f;
  if (to.x != 0.0f || to.y != 0.0f) {
    error = WrapTurn(WrapTurn(std::atan2(to.y, to.x)) - state.Heading);
  }
  state.Velocity = {0.0f, 0.0f};
  if (keepAlignedWithin && std::fabs(error) < kAlignedKeep) {
    state.TurnStep = 0.0f;
    return true;
  }
  const float most = turnRate * kLandVehicleTick;
  const bool limited = std::fabs(error) > most;
  if (limited) {
    error = error < 0.0f ? -most : most;
  }
  state.Heading = WrapTurn(state.Heading + error);
  state.TurnStep = kLandVehicleTick * error;
  return !limited && std::fabs(kLandVehicleTick * error) < kAlignedStep;
}

TSteerCommand Steer(const TSteerInputs &in) {
  const float total = in.TimeLeft;
  const float d = in.MaxDeceleration;
  const float a = in.MaxAcceleration;
  const float wanted = in.DesiredSpeed;
  const float v = in.Speed;
  const Vector2 to = Sub(in.SteeringPoint, in.Position);
  const float distance = std::sqrt(CollisionGeometry::LengthSquared(to)) - in.Clearance;
  TSteerCommand command;
  command.Time = total;

  if (distance < kThereDistance) {
    if (std::fabs(v) >= kStandingSpeed) {
      command.Acceleration = v > 0.0f ? -d : d;
      command.Time = std::min(total, std::fabs(v) / d);
    } else {
      command.Acceleration = SteerClamp(-v / total, -d, d);
    }
  } else {
    if (v < -kBackwardRoll) {
      command.Acceleration = d;
      command.Time = std::min(total, -v / d);
      if (!(command.Time >= kShortestPlan)) {
        command.Time = std::min(total, kShortestPlan);
        command.Acceleration = -v / command.Time;
      }
    } else {
      float rate = v < wanted ? a : 0.0f;
      const float room = distance - kStopShort;
      float before = TimeBeforeBraking(v, rate, d, room);
      if (before < kShortestPlan && rate > 0.0f) {
        rate *= 0.1f;
        before = TimeBeforeBraking(v, rate, d, room);
      }
      if (before >= kShortestPlan || (v == 0.0f && before >= 0.0f)) {
        command.Acceleration = rate;
        command.Time = std::min(total, before);
      } else if (v > 0.0f) {
        command.Acceleration = std::max(-v * v / (2.0f * distance), -d);
        command.Time = std::min(total, v / -command.Acceleration);
        if (!(command.Time >= kShortestPlan)) {
          // Stretched to the shortest plan, the braking must not turn into reversing.
          command.Time = std::min(total, kShortestPlan);
          command.Acceleration = std::max(command.Acceleration, -v / command.Time);
        }
      }
      if (v + command.Acceleration * command.Time > wanted) {
        const float aim = wanted < v - kFullBrakeShare * d ? -d : (wanted - v) / command.Time;
        command.Acceleration = SteerClamp(aim, -d, a);
      }
    }

    const float aim = std::atan2(to.y, to.x) - (in.Pushed ? kPushedAim : 0.0f);
    const float error = WrapTurn(aim - in.TravelHeading);
    if (std::fabs(error) < kSmallError) {
      command.Turn = error / total;
    } else {
      const Vector2 half = Scale(to, 0.5f);
      const float cross =
          std::fabs(CollisionGeometry::Cross(SteerDirection(in.TravelHeading), half));
      const float radius =
          cross > 0.0f ? CollisionGeometry::LengthSquared(half) / cross : kUnlimited;
      float cap = radius * in.TurnRate;
      if (std::fabs(error) > kSlowTurnError) {
        const float share = std::min(1.0f, (std::fabs(error) - kSlowTurnError) * kSlowTurnScale);
        cap = std::min(cap, wanted + (kSlowTurnSpeed - wanted) * share);
      }
      if (cap < v + command.Acceleration * command.Time) {
        command.Acceleration = SteerClamp((cap - v) / command.Time, -d, a);
      }
      command.Turn = error < 0.0f ? -in.TurnRate : in.TurnRate;
      if (in.TurnRate > 0.0f) {
        command.Time = std::min(command.Time, std::fabs(error) / in.TurnRate);
      }
      if (radius < kTightTurnRadius) {
        command.Acceleration =
            v > 0.0f ? -d : SteerClamp((-kBackUpShare * wanted - v) / command.Time, -a, a);
      }
    }
  }
  if (!(command.Time > 0.0f) || command.Time > total) {
    command.Time = total;
  }
  if (!std::isfinite(command.Acceleration)) {
    command.Acceleration = 0.0f;
  }
  return command;
}

float DriveTick(TLandVehicleState &state, const TDriveInputs &in) {
  const float backward = in.Reverse ? kPiFloat : 0.0f;
  float travel = state.Heading + backward;
  float speed = CollisionGeometry::Dot(state.Velocity, SteerDirection(travel));
  if (std::fabs(speed - in.DesiredSpeed) < kSpeedSnap) {
    speed = in.DesiredSpeed;
  }
  float lastAcceleration = 0.0f;
  float left = kLandVehicleTick;
  for (std::int32_t step = 0; step < kMostSubSteps && left > 0.0f; ++step) {
    TSteerInputs steer;
    steer.Position = state.Position;
    steer.TravelHeading = travel;
    steer.Speed = speed;
    steer.SteeringPoint = in.SteeringPoint;
    steer.Pushed = in.Pushed;
    steer.Clearance =
        std::max(0.0f, 2.0f * in.HalfLength - std::sqrt(CollisionGeometry::LengthSquared(
                                                  Sub(state.Position, in.LastWaypoint))));
    steer.MaxAcceleration = in.MaxAcceleration;
    steer.MaxDeceleration = in.MaxDeceleration;
    steer.TurnRate = in.TurnRate;
    steer.DesiredSpeed = in.DesiredSpeed;
    steer.TimeLeft = left;
    TSteerCommand command = Steer(steer);
    float time = command.Time;
    if (step == kMostSubSteps - 1) {
      time = left;
    } else if (time < kShortestSubStep && left > kShortestSubStep) {
      const float stretch = time / kShortestSubStep;
      command.Acceleration *= stretch;
      command.Turn *= stretch;
      time = kShortestSubStep;
    }
    const float turned = time * command.Turn;
    const float newTravel = travel + turned;
    float newSpeed = speed + time * command.Acceleration;
    if (std::fabs(newSpeed) < kSpeedSnap) {
      newSpeed = 0.0f;
    } else if (std::fabs(newSpeed - in.DesiredSpeed) < kSpeedSnap) {
      newSpeed = in.DesiredSpeed;
    }
    lastAcceleration = (newSpeed - speed) / time;
    const float length = 0.5f * (speed + newSpeed) * time;
    if (std::fabs(command.Turn) >= kStraightTurn) {
      // The chord of the arc: along the mean heading, shortened by sin(x)/x of half the turn.
      state.Position = Add(state.Position, Scale(SteerDirection(travel + 0.5f * turned),
                                                 length * ArcSinc(0.5f * turned)));
    } else {
      state.Position = Add(state.Position, Scale(SteerDirection(newTravel), length));
    }
    travel = newTravel;
    speed = newSpeed;
    state.TurnStep = command.Turn;
    left -= time;
  }
  state.Velocity = Scale(SteerDirection(travel), speed);
  state.Heading = WrapTurn(travel + backward);
  return lastAcceleration;
}

} // namespace Qelvane::IA
