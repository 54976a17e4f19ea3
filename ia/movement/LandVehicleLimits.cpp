#include "ia/movement/LandVehicleLimits.h"

#include "core/math/Trigonometry.h"

#include <algorithm>

namespace Qelvane::IA {

namespace {
constexpr float kLimitsTickSeconds = 0.2f;
// No modifier may stop a vehicle from turning altogether.
constexpr float kLeastRotationProduct = 0.05f;
} // namespace

TLandVehicleLimits ComputeLandVehicleLimits(const TLandVehicleLimitInputs &in) {
  TLandVehicleLimits out;
  // A speed cap above the kind's terrain speed does not raise it; a zero denominator (no speed
  // in the data) leaves the cap out rather than producing a NaN.
  float ratio = in.SpeedLimit / (in.Maxspeed * in.TerrainFactor);
  if (!(ratio < 1.0f)) {
    ratio = 1.0f;
  }
  out.SpeedFactor = in.AreaFactor * ratio * in.OtherSpeedProduct * in.TerrainFactor;
  const float rotation = std::max(kLeastRotationProduct, in.RotationProduct);
  const float boost = std::max(1.0f, out.SpeedFactor);
  const float most = boost / kLimitsTickSeconds * in.Maxspeed * kDataUnitsPerWorldUnit;
  out.Acceleration = std::min(most, out.SpeedFactor * in.MaxAcceleration * kDataUnitsPerWorldUnit);
  out.Deceleration = std::min(most, boost * in.MaxDeceleration * kDataUnitsPerWorldUnit);
  out.TurnRate = std::min(kPiFloat, rotation / in.HalfTurnSeconds * kPiFloat);

  const float step = out.Deceleration * kLimitsTickSeconds * kWorldUnitsPerDataUnit;
  float speed = out.SpeedFactor * in.Maxspeed - step;
  // A step too small to lower the speed would never end the braking either.
  if (!(step > 0.0f) || (speed > 0.0f && !(speed - step < speed))) {
    out.BrakeStepNotPositive = true;
    return out;
  }
  float sum = 0.0f;
  while (speed > 0.0f) {
    sum += kLimitsTickSeconds * speed;
    speed -= step;
  }
  out.StoppingDistance = sum;
  return out;
}

} // namespace Qelvane::IA
