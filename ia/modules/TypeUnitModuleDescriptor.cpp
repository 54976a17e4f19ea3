#include "ia/modules/TypeUnitModuleDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TTypeUnitModuleDescriptor, 0, &TTypeUnitModuleDescriptor::RegisterProperties)

void TTypeUnitModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "TypeUnitValue", &TTypeUnitModuleDescriptor::TypeUnitValue);
  RegisterFieldProperty(metaClass, "TypeUnitHintToken",
                        &TTypeUnitModuleDescriptor::TypeUnitHintToken);
}

TModuleInstance *TTypeUnitModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                           TModularUnitDynamicParameters &,
                                                           TUnitCreationParameters &) const {
  return nullptr;
}

} // namespace Qelvane::IA
