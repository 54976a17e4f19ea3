// How fast a land vehicle may accelerate, brake and turn, and how far it needs to stop, given its
// kind's data and the speed and turn factors acting on it now (terrain, damage, roads, a speed
// cap). The land-vehicle handler recomputes these whenever a factor or its speed cap changes and
// its path follower reads them every tick.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

// World units per data unit, and its inverse as the data is converted.
constexpr float kWorldUnitsPerDataUnit = 215.0f;
constexpr float kDataUnitsPerWorldUnit = 0.004651163f;

// What the limits depend on: the kind's data ("Maxspeed", "MaxAcceleration", "MaxDeceleration",
// "TempsDemiTour"), the speed cap, and the factors of the handler's modifier sets.
struct TLandVehicleLimitInputs {
  float Maxspeed = 0.0f;
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  float HalfTurnSeconds = 0.0f;
  float SpeedLimit = 0.0f;
  // Speed factor of the terrain key (1.0 while suppressed on a road).
  float TerrainFactor = 1.0f;
  // Speed factor of the area-effect key.
  float AreaFactor = 1.0f;
  // Product of every other speed factor.
  float OtherSpeedProduct = 1.0f;
  float RotationProduct = 1.0f;
};

struct TLandVehicleLimits {
  float SpeedFactor = 1.0f;
  // Data units per second squared (the path follower scales them by 215).
  float Acceleration = 0.0f;
  float Deceleration = 0.0f;
  // Radians per second.
  float TurnRate = 0.0f;
  // World units to stop from the full scaled speed, braking tick by tick.
  float StoppingDistance = 0.0f;
  // The braking step was not positive: the stopping distance is 0 and the data is faulty.
  bool BrakeStepNotPositive = false;
};

// The limits of the inputs; never loops for ever, whatever the data.
TLandVehicleLimits ComputeLandVehicleLimits(const TLandVehicleLimitInputs &in);

} // namespace Qelvane::IA
