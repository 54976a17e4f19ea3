#include "ia/world/WorldController.h"

#include "ia/modules/ModuleInstance.h"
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
                                 const void *moduleDescriptor, std::int32_t creationValue,
                                 std::int32_t unitKind, std::int32_t ownerValue, bool ordered) {
  OnModuleAdded(unit, instance, moduleDescriptor, creationValue, ownerValue);
  if (instance == nullptr) {
    return;
  }
  if (unitKind != kControllerDetachedKindA && unitKind != kControllerDetachedKindB) {
    instance->SetOwner(unit, creationValue, ownerValue);
  }
  if (NeedsUnitIds()) {
    RegisteredUnits.Insert(unit, ordered);
  }
}

void TWorldController::ActivateModule(TModularUnitRecord &unit, TModuleInstance *instance) {
  OnModuleActivated(instance, unit);
  if (instance == nullptr) {
    return;
  }
  instance->OnActivated(unit);
  unit.ActiveModules.push_back(instance);
  ++unit.ActiveModuleCount;
  if (NeedsUnitIds()) {
    ActiveUnits.Insert(unit.Id, unit.Ordered);
  }
}

void TWorldController::DeactivateModule(TModularUnitRecord &unit, TModuleInstance *instance) {
  if (instance != nullptr) {
    if (NeedsUnitIds()) {
      ActiveUnits.Remove(unit.Id, unit.Ordered);
    }
    --unit.ActiveModuleCount;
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
