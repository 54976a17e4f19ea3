#include "ia/gameplay/UnitDescriptorResource.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUnitDescriptorResource, 0, &TUnitDescriptorResource::RegisterProperties)

void TUnitDescriptorResource::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUnitDescriptorResource;
  RegisterFieldProperty(metaClass, "UnitArmorToken", &Self::UnitArmorToken);
  RegisterFieldProperty(metaClass, "UnitArmorThicknessToken", &Self::UnitArmorThicknessToken);
  RegisterFieldProperty(metaClass, "UnitArmorThicknessMap", &Self::UnitArmorThicknessMap);
  RegisterFieldProperty(metaClass, "Warmode", &Self::Warmode);
  RegisterFieldProperty(metaClass, "SpeedFakeFactor", &Self::SpeedFakeFactor);
  RegisterFieldProperty(metaClass, "SpeedPlaneFakeFactor", &Self::SpeedPlaneFakeFactor);
  RegisterFieldProperty(metaClass, "WeaponDetailRangeFakeFactor",
                        &Self::WeaponDetailRangeFakeFactor);
  RegisterFieldProperty(metaClass, "WeaponDetailArmorStarInfosMap",
                        &Self::WeaponDetailArmorStarInfosMap);
  RegisterFieldProperty(metaClass, "WeaponDetailWeaponsToMerge", &Self::WeaponDetailWeaponsToMerge);
}

void TUnitDescriptorResource::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  if (Warmode.size() < kWarmodeEntries) {
    RTTI::ReportDataError(__LINE__, u"TUnitDescriptorResource: Warmode holds fewer than 3 entries",
                          {});
  }
  for (const auto &entry : WeaponDetailArmorStarInfosMap) {
    if (entry.second.size() < kStarThresholds) {
      RTTI::ReportDataError(
          __LINE__,
          u"TUnitDescriptorResource: a WeaponDetailArmorStarInfosMap entry holds fewer than 4 "
          u"thresholds",
          {});
    }
  }
}

} // namespace Qelvane::IA
