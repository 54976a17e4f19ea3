#include "ia/world/WorldControllerModuleLists.h"

#include "ia/settlement/GameWorldBank.h"

namespace Qelvane::IA {

void TWorldControllerModuleLists::Bind(std::uint32_t controllerIndex) {
  *this = {};
  TWorldController *controller = TGameWorldBank::GetBank().GetController(controllerIndex);
  if (controller == nullptr) {
    return;
  }
  Controller = controller;
  const TModuleTableView active = controller->GetModuleInstanceList(true);
  const TModuleTableView inactive = controller->GetModuleInstanceList(false);
  ActiveData = active.Data;
  ActiveCount = active.Count;
  InactiveData = inactive.Data;
  InactiveCount = inactive.Count;
}

TModuleInstance *TWorldControllerModuleLists::Find(TModularUnitId unit) const {
  const std::uint32_t slot = unit.GetSlot();
  if (slot >= ActiveCount) {
    return nullptr;
  }
  if (ActiveData[slot] != nullptr) {
    return ActiveData[slot];
  }
  return slot < InactiveCount ? InactiveData[slot] : nullptr;
}

void TWorldControllerActiveModuleList::Bind(std::uint32_t controllerIndex) {
  *this = {};
  if (TWorldController *controller = TGameWorldBank::GetBank().GetController(controllerIndex)) {
    Controller = controller;
    const TModuleTableView active = controller->GetModuleInstanceList(true);
    ActiveData = active.Data;
    ActiveCount = active.Count;
  }
}

TModuleInstance *TWorldControllerActiveModuleList::Find(TModularUnitId unit) const {
  return unit.GetSlot() < ActiveCount ? ActiveData[unit.GetSlot()] : nullptr;
}

void TWorldControllerInactiveModuleList::Bind(std::uint32_t controllerIndex) {
  *this = {};
  if (TWorldController *controller = TGameWorldBank::GetBank().GetController(controllerIndex)) {
    Controller = controller;
    const TModuleTableView inactive = controller->GetModuleInstanceList(false);
    InactiveData = inactive.Data;
    InactiveCount = inactive.Count;
  }
}

TModuleInstance *TWorldControllerInactiveModuleList::Find(TModularUnitId unit) const {
  return unit.GetSlot() < InactiveCount ? InactiveData[unit.GetSlot()] : nullptr;
}

} // namespace Qelvane::IA
