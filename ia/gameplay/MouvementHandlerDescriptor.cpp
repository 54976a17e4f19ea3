#include "ia/gameplay/MouvementHandlerDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "ia/movement/MouvementHandler.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldUpdater.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandlerDescriptor, 0,
                    &TMouvementHandlerDescriptor::RegisterProperties)

void TMouvementHandlerDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Maxspeed", &TMouvementHandlerDescriptor::Maxspeed);
  RegisterFieldProperty(metaClass, "Position", &TMouvementHandlerDescriptor::Position);
  RegisterFieldProperty(metaClass, "CompanyUnit", &TMouvementHandlerDescriptor::CompanyUnit);
}

TMouvementHandlerController *TMouvementHandlerDescriptor::GetHandlerController() {
  return dynamic_cast<TMouvementHandlerController *>(
      WorldUpdater::NamedController(&TControllerNamesManager::GetMouvementHandlerControllerName));
}

TModuleInstance *TMouvementHandlerDescriptor::CreateInstance(const TModularUnitId &unit,
                                                             TModularUnitDynamicParameters &request,
                                                             TUnitCreationParameters &params) const {
  (void)unit, (void)request, (void)params;
  TMouvementHandlerController *controller = GetHandlerController();
  if (controller == nullptr) {
    controller = dynamic_cast<TMouvementHandlerController *>(GetController());
  }
  return controller != nullptr ? controller->CreateHandler(this, GetHandlerKind()) : nullptr;
}

void TMouvementHandlerDescriptor::DestroyInstance(const TModularUnitId &unit,
                                                  TModuleInstance *instance) const {
  if (TMouvementHandlerController *controller = GetHandlerController()) {
    controller->DestroyModuleInstance(unit.GetHandle(), instance);
    return;
  }
  TModuleDescriptor::DestroyInstance(unit, instance);
}

TMouvementHandlerDescriptor::TModuleLinks
TMouvementHandlerDescriptor::ResolveModuleNames(const TModuleInstanceMap &modules) const {
  auto find = [&](const TModuleNameToken &name) -> TModuleInstance * {
    if (name.GetIndex() == 0) {
      return nullptr;
    }
    const auto *entry = modules.Find(name);
    return entry != nullptr ? entry->second : nullptr;
  };
  return TModuleLinks{find(Position), find(CompanyUnit)};
}

void TMouvementHandlerDescriptor::ResolveModuleLinks(const TModuleInstanceMap &modules,
                                                     TModuleInstance &instance) const {
  if (auto *handler = dynamic_cast<TMouvementHandler *>(&instance)) {
    const TModuleLinks links = ResolveModuleNames(modules);
    handler->SetModuleLinks(links.Position, links.CompanyUnit);
  }
}

} // namespace Qelvane::IA
