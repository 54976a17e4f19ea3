#include "ia/gameplay/MouvementHandlerLandVehicleDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "ia/movement/MouvementHandler.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/DroppedProperty.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandlerLandVehicleDescriptor, 0,
                    &TMouvementHandlerLandVehicleDescriptor::RegisterProperties)

void TMouvementHandlerLandVehicleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TMouvementHandlerLandVehicleDescriptor;
  RegisterFieldProperty(metaClass, "TempsDemiTour", &Self::TempsDemiTour);
  RegisterFieldProperty(metaClass, "MaxAcceleration", &Self::MaxAcceleration);
  RegisterFieldProperty(metaClass, "MaxDeceleration", &Self::MaxDeceleration);
  RegisterFieldProperty(metaClass, "VehicleSubType", &Self::VehicleSubType);
  RegisterFieldProperty(metaClass, "CriticalEffectModule", &Self::CriticalEffectModule);
  RTTI::RegisterDroppedProperty<float, Self>(metaClass, "TempsDemiTourMorphe");
  RTTI::RegisterDroppedProperty<float, Self>(metaClass, "RayonDetection");
}

std::int32_t TMouvementHandlerLandVehicleDescriptor::GetHandlerKind() const {
  return kHandlerLandVehicle;
}

void TMouvementHandlerLandVehicleDescriptor::ReportBrakeFault() const {
  if (BrakeFaultReported) {
    return;
  }
  BrakeFaultReported = true;
  RTTI::ReportDataError(__LINE__,
                        u"TMouvementHandlerLandVehicleDescriptor: MaxDeceleration cannot stop "
                        u"the vehicle; its stopping distance is taken as 0",
                        {});
}

} // namespace Qelvane::IA
