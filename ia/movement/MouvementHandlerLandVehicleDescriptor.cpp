#include "ia/movement/MouvementHandlerLandVehicleDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/movement/MouvementHandlerLandVehicle.h"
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
  // Older data still carries these; the movement reads neither.
  RTTI::RegisterDroppedProperty<float, Self>(metaClass, "TempsDemiTourMorphe");
  RTTI::RegisterDroppedProperty<float, Self>(metaClass, "RayonDetection");
}

TModuleInstance *
TMouvementHandlerLandVehicleDescriptor::CreateInstance(const TModularUnitId &unit,
                                                       TModularUnitDynamicParameters &request,
                                                       TUnitCreationParameters &params) const {
  (void)unit, (void)request, (void)params;
  if (auto *controller = dynamic_cast<TMouvementHandlerController *>(GetController())) {
    return controller->CreateHandler(this, kHandlerLandVehicle);
  }
  return new TMouvementHandlerLandVehicle(this);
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
