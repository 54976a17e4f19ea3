#include "ia/states/StateMachineModuleDescriptor.h"

#include "core/runtime/AsciiCase.h"
#include "ia/data/FieldRegistration.h"
#include "ia/states/StateMachineModule.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TStateMachineModuleDescriptor, 0,
                    &TStateMachineModuleDescriptor::RegisterProperties)

void TStateMachineModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "InitialState", &TStateMachineModuleDescriptor::InitialState);
  RegisterFieldProperty(metaClass, "RaiseOrderChange",
                        &TStateMachineModuleDescriptor::RaiseOrderChange);
}

void TStateMachineModuleDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  const char *controller = ControllerName.c_str();
  RaiseOrderChange =
      controller == nullptr || AsciiCompareNoCase(controller, kGroupControllerName) != 0;
}

TModuleInstance *TStateMachineModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                               TModularUnitDynamicParameters &,
                                                               TUnitCreationParameters &) const {
  return new TStateMachineModule(this);
}

} // namespace Qelvane::IA
