#include "ia/modular/ModuleDescriptor.h"

#include "ia/modular/ModuleInstance.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/WorldController.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TModuleDescriptor, 0, &TModuleDescriptor::RegisterProperties)

namespace {
// Requests of these kinds restore a saved unit: its modules get their owner from the restoring
// code, not from SetOwner.
constexpr std::int32_t kModuleRestoreBaseUnitKind = 19;
constexpr std::int32_t kModuleRestoreModularUnitKind = 20;

bool ModuleRequestRestores(const TModularUnitDynamicParameters &request) {
  return request.CreationKind == kModuleRestoreBaseUnitKind ||
         request.CreationKind == kModuleRestoreModularUnitKind;
}
} // namespace

void TModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TModuleDescriptor;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TControllerNameToken>::Create(
          "ControllerName", &Self::ControllerName)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint16_t>::Create("InitStage",
                                                                     &Self::InitStage)));
}

TModuleInstance *TModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                   TModularUnitDynamicParameters &,
                                                   TUnitCreationParameters &) const {
  return new TModuleInstance(this);
}

TModuleInstance *TModuleDescriptor::CreateInstanceWithDefaults(const TModularUnitId &unit) const {
  TModularUnitDynamicParameters request;
  TUnitCreationParameters params;
  TModuleInstance *instance = CreateInstance(unit, request, params);
  request.Clear();
  params.Clear();
  return instance;
}

void TModuleDescriptor::ResolveModuleLinks(const TModuleInstanceMap &, TModuleInstance &) const {}

std::int32_t TModuleDescriptor::GetLeafCount() const { return 1; }

std::int32_t TModuleDescriptor::GetLeafIndex(const TModuleDescriptor *d) const {
  return d == this ? 0 : -1;
}

const TModuleDescriptor *TModuleDescriptor::GetLeaf(std::uint32_t) const { return this; }

TWorldController *TModuleDescriptor::GetController() const {
  if (ControllerName.GetIndex() == 0) {
    return nullptr;
  }
  return TGameWorldBank::GetBank().GetController(ControllerName);
}

void TModuleDescriptor::DestroyInstance(const TModularUnitId &unit,
                                        TModuleInstance *instance) const {
  if (TWorldController *controller = GetController()) {
    controller->DestroyModuleInstance(unit.GetHandle(), instance);
    return;
  }
  if (instance != nullptr) {
    instance->OnDiscarded();
    delete instance;
  }
}

void TModuleDescriptor::AddInstance(const TModularUnitId &unit, TModuleInstance *instance,
                                    std::int32_t value, TModularUnitDynamicParameters &request,
                                    TUnitCreationParameters &params, bool networkable) const {
  if (TWorldController *controller = GetController()) {
    controller->AddModule(unit, instance, this, value, request.CreationKind, params, networkable);
    return;
  }
  if (instance != nullptr && !ModuleRequestRestores(request)) {
    instance->SetOwner(unit, value, params);
  }
}

void TModuleDescriptor::ActivateInstance(TModuleActivationContext &context,
                                         TModuleInstance *instance) const {
  if (TWorldController *controller = GetController()) {
    controller->ActivateModule(context, instance);
    return;
  }
  if (instance != nullptr) {
    instance->OnAddedToWorld(context);
    context.ActiveModules->push_back(instance);
  }
}

void TModuleDescriptor::DeactivateInstance(TModuleActivationContext &context,
                                           TModuleInstance *instance) const {
  if (TWorldController *controller = GetController()) {
    controller->DeactivateModule(context, instance);
    return;
  }
  if (instance != nullptr) {
    if (!context.ActiveModules->empty()) {
      context.ActiveModules->pop_back();
    }
    instance->OnRemovedFromWorld(context);
  }
}

void TModuleDescriptor::RemoveInstance(const TModularUnitId &unit, TModuleInstance *instance,
                                       bool networkable) const {
  if (TWorldController *controller = GetController()) {
    controller->RemoveModule(unit, instance, 0, networkable);
    return;
  }
  if (instance != nullptr) {
    instance->DetachOwner();
  }
}

} // namespace Qelvane::IA
