#include "ia/modules/QelGameModuleInstanceWorldController.h"

#include "ia/modular/ModuleInstance.h"
#include "ia/settlement/GameWorldBank.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TQelGameModuleInstanceWorldControllerDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor, 0,
                    &TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor::
                        RegisterProperties)

TWorldController *
TQelGameModuleInstanceWorldControllerDescriptor::CreateController(void *) const {
  auto *controller = new TQelGameModuleInstanceWorldController();
  controller->SetDescriptor(this);
  return controller;
}

void TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor::RegisterProperties(
    RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<float>::Create(
          "IndividualIntervalInSecs",
          &TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor::
              IndividualIntervalInSecs)));
}

void TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor::QelLoaded(
    RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  IndividualIntervalTicks =
      static_cast<std::int32_t>(std::floor(IndividualIntervalInSecs * TicksPerSecond()));
}

TWorldController *
TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor::CreateController(void *) const {
  auto *controller = new TModuleInstanceWorldControllerWithIndividualIntervals();
  controller->SetDescriptor(this);
  return controller;
}

// --- Plain controller ---

bool TQelGameModuleInstanceWorldController::IsIndexed() const {
  return GetDescriptor() != nullptr && GetDescriptor()->NeedIndexedModules;
}

void TQelGameModuleInstanceWorldController::GrowTo(std::uint32_t slot) {
  if (Inactive.size() <= slot) {
    Inactive.Resize(slot + 1, nullptr);
  }
  if (Active.size() <= slot) {
    Active.Resize(slot + 1, nullptr);
  }
}

std::uint32_t TQelGameModuleInstanceWorldController::Find(const evector<TModuleInstance *> &table,
                                                          TModuleInstance *instance) {
  return static_cast<std::uint32_t>(std::find(table.begin(), table.end(), instance) -
                                    table.begin());
}

void TQelGameModuleInstanceWorldController::ResetLastUpdate() {
  TWorldController::ResetLastUpdate();
  Active.Clear();
}

void TQelGameModuleInstanceWorldController::OnModuleAdded(TModularUnitId unit,
                                                          TModuleInstance *instance,
                                                          const TModuleDescriptor *, std::int32_t,
                                                          TUnitCreationParameters &) {
  if (instance == nullptr) {
    return;
  }
  if (IsIndexed()) {
    GrowTo(unit.GetSlot());
    Inactive[unit.GetSlot()] = instance;
  } else {
    Inactive.push_back(instance);
    Active.push_back(nullptr);
  }
}

void TQelGameModuleInstanceWorldController::OnModuleActivated(TModuleInstance *instance,
                                                              TModuleActivationContext &unit) {
  if (instance == nullptr) {
    return;
  }
  if (IsIndexed()) {
    GrowTo(unit.Unit.GetSlot());
    Active[unit.Unit.GetSlot()] = instance;
    Inactive[unit.Unit.GetSlot()] = nullptr;
    return;
  }
  const std::uint32_t position = Find(Inactive, instance);
  if (position < Inactive.size()) {
    Active[position] = instance;
    Inactive[position] = nullptr;
  }
}

void TQelGameModuleInstanceWorldController::OnModuleDeactivated(TModuleInstance *instance,
                                                                TModuleActivationContext &unit) {
  if (instance == nullptr) {
    return;
  }
  if (IsIndexed()) {
    GrowTo(unit.Unit.GetSlot());
    Active[unit.Unit.GetSlot()] = nullptr;
    Inactive[unit.Unit.GetSlot()] = instance;
    return;
  }
  const std::uint32_t position = Find(Active, instance);
  if (position < Active.size()) {
    Inactive[position] = instance;
    Active[position] = nullptr;
  }
}

void TQelGameModuleInstanceWorldController::OnModuleRemoved(TModularUnitId unit,
                                                            TModuleInstance *instance,
                                                            std::int32_t) {
  if (instance == nullptr) {
    return;
  }
  if (IsIndexed()) {
    if (unit.GetSlot() < Inactive.size()) {
      Inactive[unit.GetSlot()] = nullptr;
    }
    return;
  }
  const std::uint32_t position = Find(Inactive, instance);
  if (position < Inactive.size()) {
    Inactive[position] = Inactive.back();
    Inactive.pop_back();
    Active[position] = Active.back();
    Active.pop_back();
  }
}

void TQelGameModuleInstanceWorldController::RegisterModuleInstance(TModularUnitId unit,
                                                                   TModuleInstance *instance,
                                                                   bool active) {
  GrowTo(unit.GetSlot());
  (active ? Active : Inactive)[unit.GetSlot()] = instance;
}

void TQelGameModuleInstanceWorldController::UnregisterModuleInstance(TModularUnitId unit,
                                                                     TModuleInstance *) {
  const std::uint32_t slot = unit.GetSlot();
  if (slot < Active.size() && Active[slot] != nullptr) {
    Active[slot] = nullptr;
  } else if (slot < Inactive.size()) {
    Inactive[slot] = nullptr;
  }
}

TModuleTableView TQelGameModuleInstanceWorldController::GetModuleList(bool active) const {
  const evector<TModuleInstance *> &table = active ? Active : Inactive;
  return {table.data(), table.size()};
}

template <class Visit> void TQelGameModuleInstanceWorldController::ForEachLiveSlot(Visit &&visit) {
  TGameWorld *world = TGameWorldBank::GetBank().GetGameWorld(std::uint32_t(GetWorldIndex()));
  if (world == nullptr) {
    return;
  }
  TWorldUnitIds::TRange range(world->UnitIds);
  for (std::uint32_t i = 0; i < range.GetCount(); ++i) {
    visit(range[i].GetSlot());
  }
}

void TQelGameModuleInstanceWorldController::UpdateModules(
    const TProcessModuleParameters &parameters) {
  ForEachLiveSlot([&](std::uint32_t slot) {
    if (slot < Active.size() && Active[slot] != nullptr) {
      Active[slot]->Update(parameters);
    }
  });
}

void TQelGameModuleInstanceWorldController::ProcessModules() {
  ForEachLiveSlot([&](std::uint32_t slot) {
    if (slot < Active.size() && Active[slot] != nullptr) {
      Active[slot]->OnStep();
    }
  });
}

template <class Visit>
void TQelGameModuleInstanceWorldController::ForEachNotifiedInstance(Visit &&visit) {
  auto notify = [&](std::uint32_t slot) {
    TModuleInstance *instance = slot < Active.size() ? Active[slot] : nullptr;
    if (instance == nullptr && slot < Inactive.size()) {
      instance = Inactive[slot];
    }
    if (instance != nullptr) {
      visit(instance);
    }
  };
  if (GetDescriptor() != nullptr && GetDescriptor()->NeedUnitIds) {
    const evector<TModularUnitId> ids = GetRegisteredUnits().GetIds();
    for (TModularUnitId id : ids) {
      notify(id.GetSlot());
    }
    return;
  }
  ForEachLiveSlot([&](std::uint32_t slot) {
    if (slot < Active.size()) {
      notify(slot);
    }
  });
}

void TQelGameModuleInstanceWorldController::NotifyUnits(std::int32_t a, std::int32_t b) {
  ForEachNotifiedInstance([&](TModuleInstance *instance) { instance->OnOwnerEvent(a, b); });
}

void TQelGameModuleInstanceWorldController::NotifyModules(std::int32_t context, std::int32_t a) {
  ForEachNotifiedInstance(
      [&](TModuleInstance *instance) { instance->OnKillableRemoved(context, a); });
}

// --- Interval controller ---

void TModuleInstanceWorldControllerWithIndividualIntervals::OnModuleAdded(
    TModularUnitId unit, TModuleInstance *instance, const TModuleDescriptor *moduleDescriptor,
    std::int32_t value, TUnitCreationParameters &params) {
  TQelGameModuleInstanceWorldController::OnModuleAdded(unit, instance, moduleDescriptor, value,
                                                       params);
  if (instance == nullptr) {
    return;
  }
  if (IsIndexed()) {
    if (Countdowns.size() <= unit.GetSlot()) {
      Countdowns.Resize(unit.GetSlot() + 1, 0);
    }
    Countdowns[unit.GetSlot()] = 0;
  } else {
    Countdowns.push_back(0);
  }
}

void TModuleInstanceWorldControllerWithIndividualIntervals::OnModuleRemoved(
    TModularUnitId unit, TModuleInstance *instance, std::int32_t value) {
  if (instance != nullptr) {
    if (IsIndexed()) {
      if (unit.GetSlot() < Countdowns.size()) {
        Countdowns[unit.GetSlot()] = 0;
      }
    } else {
      // The positional tables move their last entries into the instance's place together.
      const std::uint32_t position = Find(Inactive, instance);
      if (position < Countdowns.size()) {
        Countdowns[position] = Countdowns.back();
        Countdowns.pop_back();
      }
    }
  }
  TQelGameModuleInstanceWorldController::OnModuleRemoved(unit, instance, value);
}

void TModuleInstanceWorldControllerWithIndividualIntervals::UpdateModules(
    const TProcessModuleParameters &parameters) {
  const auto *descriptor =
      static_cast<const TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor *>(
          GetDescriptor());
  // Every run counts at least one tick, and an instance is due at 0 or below, so that a step of
  // 0 or an interval that is not a multiple of the step still updates on schedule.
  const std::int32_t step = std::max(descriptor->TicksBetweenUpdate, 1);
  const std::int32_t interval = descriptor->IndividualIntervalTicks;
  const std::uint32_t count = Active.size();
  for (std::uint32_t i = 0; i < count && i < Active.size(); ++i) {
    TModuleInstance *instance = Active[i];
    if (instance == nullptr || i >= Countdowns.size()) {
      continue;
    }
    if (Countdowns[i] > 0) {
      Countdowns[i] -= step;
    }
    if (Countdowns[i] <= 0) {
      instance->Update(parameters);
      if (i < Countdowns.size()) {
        Countdowns[i] = interval;
      }
    }
  }
}

} // namespace Qelvane::IA
