#include "ia/world/WorldController.h"

#include "ia/modular/ModuleInstance.h"
#include "ia/world/World.h"
#include "ia/world/WorldControllerDescriptor.h"

namespace Qelvane::IA {
namespace {

// Units of these creation kinds are not attached to their module instances by the controller.
constexpr std::int32_t kControllerDetachedKindA = 19;
constexpr std::int32_t kControllerDetachedKindB = 20;

std::int32_t ControllerCurrentTick() {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTimeDeterministe() : 0;
}

} // namespace

void TWorldController::DestroyModuleInstance(std::int32_t, TModuleInstance *instance) {
  if (instance != nullptr) {
    instance->OnDiscarded();
    delete instance;
  }
}

bool TWorldController::NeedsUnitIds() const {
  return Descriptor != nullptr && Descriptor->NeedUnitIds;
}

TControllerNameToken TWorldController::GetName() const {
  return Descriptor != nullptr ? Descriptor->Name : TControllerNameToken();
}

void TWorldController::AddModule(TModularUnitId unit, TModuleInstance *instance,
                                 const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                                 std::int32_t requestKind, TUnitCreationParameters &params,
                                 bool networkable) {
  OnModuleAdded(unit, instance, moduleDescriptor, value, params);
  if (instance == nullptr) {
    return;
  }
  if (requestKind != kControllerDetachedKindA && requestKind != kControllerDetachedKindB) {
    instance->SetOwner(unit, value, params);
  }
  if (NeedsUnitIds()) {
    RegisteredUnits.Insert(unit, networkable);
  }
}

void TWorldController::ActivateModule(TModuleActivationContext &unit, TModuleInstance *instance) {
  OnModuleActivated(instance, unit);
  if (instance == nullptr) {
    return;
  }
  instance->OnAddedToWorld(unit);
  unit.ActiveModules->push_back(instance);
  if (NeedsUnitIds()) {
    ActiveUnits.Insert(unit.Unit, unit.Networkable);
  }
}

void TWorldController::DeactivateModule(TModuleActivationContext &unit,
                                        TModuleInstance *instance) {
  if (instance != nullptr) {
    if (NeedsUnitIds()) {
      ActiveUnits.Remove(unit.Unit, unit.Networkable);
    }
    // The pass deactivates the last active module: the list loses its last entry.
    if (!unit.ActiveModules->empty()) {
      unit.ActiveModules->pop_back();
    }
    instance->OnRemovedFromWorld(unit);
  }
  OnModuleDeactivated(instance, unit);
}

void TWorldController::RemoveModule(TModularUnitId unit, TModuleInstance *instance,
                                    std::int32_t value, bool ordered) {
  if (instance != nullptr) {
    if (NeedsUnitIds()) {
      RegisteredUnits.Remove(unit, ordered);
    }
    instance->DetachOwner();
  }
  OnModuleRemoved(unit, instance, value);
}

void TWorldController::UnregisterModule(TModularUnitId unit, TModuleInstance *instance,
                                        bool ordered) {
  if (NeedsUnitIds() && instance != nullptr) {
    RegisteredUnits.Remove(unit, ordered);
    ActiveUnits.Remove(unit, ordered);
  }
  UnregisterModuleInstance(unit, instance);
  if (instance != nullptr) {
    instance->ReleaseUnitId();
  }
}

void TWorldController::RegisterModule(TModularUnitId unit, TModuleInstance *instance, bool active,
                                      bool ordered) {
  RegisterModuleInstance(unit, instance, active);
  if (NeedsUnitIds() && instance != nullptr) {
    RegisteredUnits.Insert(unit, ordered);
    if (active) {
      ActiveUnits.Insert(unit, ordered);
    }
  }
  if (instance != nullptr) {
    instance->SetUnitId(unit);
  }
}

TProcessModuleParameters TWorldController::MakeProcessParameters() const {
  const std::int32_t ticks = Descriptor != nullptr ? Descriptor->TicksBetweenUpdate : 0;
  TProcessModuleParameters parameters;
  parameters.DeltaTime = float(ticks + 1) * TWorld::kTickSeconds;
  parameters.CurrentTime = float(ControllerCurrentTick()) * TWorld::kTickSeconds;
  return parameters;
}

void TWorldController::UpdateAtInterval(const TProcessModuleParameters &parameters) {
  if (UpdateCountdown > 0) {
    --UpdateCountdown;
  }
  if (UpdateCountdown != 0) {
    return;
  }
  UpdateModules(parameters);
  UpdateCountdown = Descriptor != nullptr ? Descriptor->TicksBetweenUpdate : 0;
}

} // namespace Qelvane::IA
