// The data of a ground vehicle's movement: how fast it turns, accelerates and brakes and which
// kind of ground unit it is (tracked, wheeled, infantry). A unit kind lists one among its modules;
// the movement handler controller builds a land-vehicle handler from it.
#pragma once

#include "ia/gameplay/MouvementHandlerDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TMouvementHandlerLandVehicleDescriptor : public TMouvementHandlerDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandlerLandVehicleDescriptor, TMouvementHandlerDescriptor)
  // "TempsDemiTour", "MaxAcceleration", "MaxDeceleration", "VehicleSubType",
  // "CriticalEffectModule"; "TempsDemiTourMorphe" and "RayonDetection" are accepted and dropped.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

public:
  // A land-vehicle handler, made through the world's movement handler controller when there is
  // one (which files it), else on its own.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  // Shows the data error of a braking limit that cannot stop the vehicle, once per kind.
  void ReportBrakeFault() const;

  // Seconds for a half turn.
  float TempsDemiTour = 1.0f;
  // Data units per second squared.
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  // TVehicleSubType.
  std::uint32_t VehicleSubType = 0;
  refptr<TModuleDescriptor> CriticalEffectModule;

private:
  mutable bool BrakeFaultReported = false;
};

} // namespace Qelvane::IA
