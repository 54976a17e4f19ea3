#include "ia/modules/PerceptionModule.h"

#include "ia/data/FieldRegistration.h"
#include "ia/unit/BaseUnite.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TPerceptionModuleDescriptor, 0, &TPerceptionModuleDescriptor::RegisterProperties)

void TPerceptionModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TPerceptionModuleDescriptor;
  RegisterFieldProperty(metaClass, "CohortModule", &Self::CohortModule);
  RegisterFieldProperty(metaClass, "CohortsLeader", &Self::CohortsLeader);
  RegisterFieldProperty(metaClass, "ShopFoodStock", &Self::ShopFoodStock);
  RegisterFieldProperty(metaClass, "PositionModule", &Self::PositionModule);
  RegisterFieldProperty(metaClass, "ApparenceCohortModule", &Self::ApparenceCohortModule);
}

TModuleInstance *TPerceptionModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                             TModularUnitDynamicParameters &,
                                                             TUnitCreationParameters &) const {
  return new TPerceptionModule(this);
}

TPerceptionModule::TPerceptionModule(const TPerceptionModuleDescriptor *descriptor)
    : TModuleInstance(descriptor), Range(descriptor->PerceptionRange) {}

void TPerceptionModule::SetUnit(TModularUnitInstance *unit) {
  Unit = dynamic_cast<TBaseUnite *>(unit);
}

void TPerceptionModule::DetachOwner() {
  TModuleInstance::DetachOwner();
  Perceived.Clear();
}

} // namespace Qelvane::IA
