#include "ia/states/StateMachinePass.h"

#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/StateMachineModule.h"
#include "ia/unit/StateMachineService.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

namespace Qelvane::IA {
namespace {

using TControllerGetter = TControllerNameToken (TControllerNamesManager::*)() const;

// The service's rows: group states, unit states, company states.
constexpr std::uint32_t kGroupRow = 2;
constexpr std::uint32_t kUnitRow = 0;
constexpr std::uint32_t kCompanyRow = 1;

TModuleInstance *ModuleAt(TControllerGetter getter, TModularUnitId unit, bool alsoInactive) {
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  if (controller == nullptr || !unit.IsValid()) {
    return nullptr;
  }
  for (bool active : {true, false}) {
    if (!active && !alsoInactive) {
      break;
    }
    const TModuleTableView table = controller->GetModuleList(active);
    if (unit.GetSlot() < table.Count && table.Data[unit.GetSlot()] != nullptr) {
      return table.Data[unit.GetSlot()];
    }
  }
  return nullptr;
}

// The active modules of the controller, in slot order.
template <class Visit> void ForEachActiveModule(TControllerGetter getter, Visit &&visit) {
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  if (controller == nullptr) {
    return;
  }
  const TModuleTableView table = controller->GetModuleList(true);
  for (std::uint32_t slot = 0; slot < table.Count; ++slot) {
    if (table.Data[slot] != nullptr) {
      visit(*table.Data[slot]);
    }
  }
}

StateMachine::TStateMachineService *Service() {
  return StateMachine::TStateMachineService::GetInstance();
}

// Takes the kind's messages out of the dispatcher and offers each, as an event, to the machine
// that find gives for it; the messages are deleted afterwards.
template <class M, class Find, class Event>
void DeliverKind(TMaskorrMessageDispatcher *dispatcher, Find &&find, Event &&event) {
  if (dispatcher == nullptr) {
    return;
  }
  TMessageBufferImpl<M> taken;
  dispatcher->TakeBuffer(taken);
  for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
    const M &message = taken[i];
    if (TStateMachineModule *machine = find(message)) {
      const TStateMachineEventParameters_IAMessage parameters(message);
      machine->DispatchEvent(event(message), &parameters);
    }
  }
}

template <class M> std::int32_t SimulationMessageEvent(const M &) {
  return StateMachineEvent::SimulationMessage;
}

// Delivers a kind with event 27 to the unit or company machine of the message's first field.
template <class M, class Unit>
void DeliverToUnits(TStateMachinePassWorld &world, TMaskorrMessageDispatcher *dispatcher,
                    Unit unitOf) {
  DeliverKind<M>(
      dispatcher, [&](const M &message) { return world.FindUnitMachine(message.*unitOf); },
      &SimulationMessageEvent<M>);
}

} // namespace

TMaskorrMessageDispatcher *TStateMachinePassWorld::GetDispatcher() {
  return TMaskorrMessageDispatcher::GetInstance();
}

TStateMachineModule *TStateMachinePassWorld::FindUnitMachine(TModularUnitId unit) {
  return dynamic_cast<TStateMachineModule *>(
      ModuleAt(&TControllerNamesManager::GetStateMachineControllerName, unit, false));
}

TStateMachineModule *TStateMachinePassWorld::FindGroupMachine(TModularUnitId group) {
  return dynamic_cast<TStateMachineModule *>(
      ModuleAt(&TControllerNamesManager::GetStateMachineGroupControllerName, group, false));
}

evector<TStateMachineModule *> TStateMachinePassWorld::GetGroupMachines() {
  evector<TStateMachineModule *> machines;
  ForEachActiveModule(&TControllerNamesManager::GetStateMachineGroupControllerName,
                      [&](TModuleInstance &module) {
                        if (auto *machine = dynamic_cast<TStateMachineModule *>(&module)) {
                          machines.push_back(machine);
                        }
                      });
  return machines;
}

evector<TStateMachineModule *> TStateMachinePassWorld::GetCompanyMachines() {
  evector<TStateMachineModule *> machines;
  ForEachActiveModule(&TControllerNamesManager::GetUnitListCompanyControllerName,
                      [&](TModuleInstance &module) {
                        if (TStateMachineModule *machine = FindUnitMachine(module.GetUnitId())) {
                          machines.push_back(machine);
                        }
                      });
  return machines;
}

evector<TStateMachineModule *> TStateMachinePassWorld::GetLoneUnitMachines() {
  evector<TStateMachineModule *> machines;
  ForEachActiveModule(
      &TControllerNamesManager::GetStateMachineControllerName, [&](TModuleInstance &module) {
        auto *machine = dynamic_cast<TStateMachineModule *>(&module);
        if (machine != nullptr &&
            ModuleAt(&TControllerNamesManager::GetUnitListCompanyControllerName,
                     module.GetUnitId(), true) == nullptr) {
          machines.push_back(machine);
        }
      });
  return machines;
}

void RunStateMachinePass(TStateMachinePassWorld &world) {
  TMaskorrMessageDispatcher *dispatcher = world.GetDispatcher();

  world.OnStep(1);
  DeliverToUnits<TIACompanyStateMachineEventMessage>(
      world, dispatcher, &TIACompanyStateMachineEventMessage::Company);
  DeliverKind<TIAUnitStateMachineEventMessage>(
      dispatcher,
      [&](const TIAUnitStateMachineEventMessage &message) {
        return world.FindUnitMachine(message.Unit);
      },
      [](const TIAUnitStateMachineEventMessage &message) { return message.EventCode; });

  world.OnStep(2);
  if (StateMachine::TStateMachineService *service = Service()) {
    service->SetSavedFlag();
  }
  DeliverKind<TIAGroupableLeaveGroupMessage>(
      dispatcher,
      [&](const TIAGroupableLeaveGroupMessage &message) {
        return world.FindGroupMachine(message.Group);
      },
      &SimulationMessageEvent<TIAGroupableLeaveGroupMessage>);

  world.OnStep(3);
  for (TStateMachineModule *machine : world.GetGroupMachines()) {
    machine->ProcessOrderChange();
  }

  world.OnStep(4);
  if (StateMachine::TStateMachineService *service = Service()) {
    service->RunRow(kGroupRow);
  }

  world.OnStep(5);
  // Units are collected before any company runs: companies may change their members.
  const evector<TStateMachineModule *> lone = world.GetLoneUnitMachines();
  for (TStateMachineModule *machine : world.GetCompanyMachines()) {
    machine->ProcessOrderChange();
  }
  for (TStateMachineModule *machine : lone) {
    machine->ProcessOrderChange();
  }

  world.OnStep(6);
  if (StateMachine::TStateMachineService *service = Service()) {
    service->RunRow(kUnitRow);
    service->RunRow(kCompanyRow);
  }

  world.OnStep(7);
  DeliverToUnits<TIAStateMachineUnitOrderChangedMessage>(
      world, dispatcher, &TIAStateMachineUnitOrderChangedMessage::Company);
  DeliverToUnits<TIAOutOfFuelMessage>(world, dispatcher, &TIAOutOfFuelMessage::Unit);
  DeliverToUnits<TIARestoreFuelMessage>(world, dispatcher, &TIARestoreFuelMessage::Unit);
  DeliverToUnits<TIACannotAttackTarget>(world, dispatcher, &TIACannotAttackTarget::Unit);
  DeliverToUnits<TIACompanyRoutMessage>(world, dispatcher, &TIACompanyRoutMessage::Company);

  world.OnStep(8);
  if (dispatcher != nullptr) {
    TMessageBufferImpl<TIAStateMachineCompanyOrderChangedMessage> taken;
    dispatcher->TakeBuffer(taken);
    for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
      const TIAStateMachineCompanyOrderChangedMessage &message = taken[i];
      if (TStateMachineModule *group =
              world.FindGroupMachine(world.GetGroupOfCompany(message.Company))) {
        const TStateMachineEventParameters_CompanyInGroupOrderChanged parameters(
            message.Company, message.OrderType);
        group->DispatchEvent(StateMachineEvent::CompanyInGroupOrderChanged, &parameters);
      }
    }
  }

  world.OnStep(9);
  if (dispatcher != nullptr) {
    TMessageBufferImpl<TIACheckGroupUnitForSetCurrentOrderMessage> taken;
    dispatcher->TakeBuffer(taken);
    for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
      const TModularUnitId group = taken[i].Group;
      TStateMachineModule *machine = world.FindGroupMachine(group);
      TGroupPendingOrder order;
      if (machine != nullptr && world.TakeGroupPendingOrder(group, order)) {
        machine->SetOrder(order.Type, order.Position, order.Target, order.Params,
                          TStateMachinePassWorld::kGroupOrderMode);
      }
    }
  }

  world.OnStep(10);
  if (StateMachine::TStateMachineService *service = Service()) {
    service->ClearSavedFlag();
    service->DeleteQueuedStates();
  }
}

void AfterLoadStateMachines() {
  const TWorldController *controller =
      WorldUpdater::NamedController(&TControllerNamesManager::GetStateMachineControllerName);
  if (controller == nullptr) {
    return;
  }
  for (bool active : {true, false}) {
    const TModuleTableView table = controller->GetModuleList(active);
    for (std::uint32_t slot = 0; slot < table.Count; ++slot) {
      if (auto *machine = dynamic_cast<TStateMachineModule *>(table.Data[slot])) {
        machine->AfterLoadStates();
      }
    }
  }
}

void RunStateMachinePass() {
  TStateMachinePassWorld world;
  RunStateMachinePass(world);
}

} // namespace Qelvane::IA
