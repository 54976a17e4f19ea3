#include "ia/data/AITunableConstante.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TAITunableConstante, 0, &TAITunableConstante::RegisterProperties)

void TAITunableConstante::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TAITunableConstante;
  RegisterFieldProperty(metaClass, "ValeurFuite", &Self::ValeurFuite);
  RegisterFieldProperty(metaClass, "ValeurRetour", &Self::ValeurRetour);
  RegisterFieldProperty(metaClass, "DistanceSecurite", &Self::DistanceSecurite);
}

} // namespace Qelvane::IA
