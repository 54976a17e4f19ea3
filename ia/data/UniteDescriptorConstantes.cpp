#include "ia/data/UniteDescriptorConstantes.h"

#include "ia/data/FieldRegistration.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUniteDescriptorConstantes, 0, &TUniteDescriptorConstantes::RegisterProperties)

// Out of line: the members' destructors need the unit kind's definition.
TUniteDescriptorConstantes::TUniteDescriptorConstantes()
    : Meta::TSingleton<TUniteDescriptorConstantes, 0>(this) {}

TUniteDescriptorConstantes::~TUniteDescriptorConstantes() = default;

void TUniteDescriptorConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUniteDescriptorConstantes;
  RegisterFieldProperty(metaClass, "UnitGhostDescriptor", &Self::UnitGhostDescriptor);
  RegisterFieldProperty(metaClass, "BatimentGhostDescriptor", &Self::BatimentGhostDescriptor);
  RegisterFieldProperty(metaClass, "FakeTargetDescriptor", &Self::FakeTargetDescriptor);
  RegisterFieldProperty(metaClass, "FakeTargetInGeoDBDescriptor",
                        &Self::FakeTargetInGeoDBDescriptor);
  RegisterFieldProperty(metaClass, "FakeUnitDescriptor", &Self::FakeUnitDescriptor);
  RegisterFieldProperty(metaClass, "FakeBatimentDescriptor", &Self::FakeBatimentDescriptor);
  RegisterFieldProperty(metaClass, "UnitSoldatAllemandLegerDescriptor",
                        &Self::UnitSoldatAllemandLegerDescriptor);
  RegisterFieldProperty(metaClass, "UnitFeedbackOrderDescriptor",
                        &Self::UnitFeedbackOrderDescriptor);
  RegisterFieldProperty(metaClass, "KordaneModularUnitGroupDescriptor",
                        &Self::KordaneModularUnitGroupDescriptor);
  RegisterFieldProperty(metaClass, "KordaneVictoryPointDescriptor",
                        &Self::KordaneVictoryPointDescriptor);
}

} // namespace Qelvane::IA
