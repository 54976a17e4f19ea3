// The descriptor of a land vehicle's movement handler: how fast it turns, accelerates and
// brakes, and which kind of ground vehicle it is. Older data also names two properties that
// nothing reads any more; they are accepted and dropped.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/gameplay/MouvementHandlerDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TMouvementHandlerLandVehicleDescriptor : public TMouvementHandlerDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandlerLandVehicleDescriptor, TMouvementHandlerDescriptor)
  // "TempsDemiTour", "MaxAcceleration", "MaxDeceleration", "VehicleSubType",
  // "CriticalEffectModule"; "TempsDemiTourMorphe" and "RayonDetection" keep nothing.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Land vehicles: kind 0.
  std::int32_t GetHandlerKind() const override;
  // Shows the data error of a "MaxDeceleration" that cannot stop the vehicle, once per kind.
  void ReportBrakeFault() const;

  // Seconds for a half turn.
  float TempsDemiTour = 0.0f;
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  // A TVehicleSubType value (0 tracked, 1 wheeled, 2 infantry).
  std::uint32_t VehicleSubType = 0;
  // The vehicle's critical-effect module descriptor; the reference is released with this one.
  refptr<RTTI::TBaseClass> CriticalEffectModule;

private:
  mutable bool BrakeFaultReported = false;
};

} // namespace Qelvane::IA
