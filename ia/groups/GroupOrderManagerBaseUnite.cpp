#include "ia/groups/GroupOrderManagerBaseUnite.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

TGroupOrderManagerBaseUnite::TGroupOrderManagerBaseUnite() : TargetListener(*this) {}

TGroupOrderManagerBaseUnite::~TGroupOrderManagerBaseUnite() {
  for (std::uint32_t i = 0; i < GetUnits().GetCount(); ++i) {
    DisconnectUnit(GetUnits().Get(i));
  }
  for (std::uint32_t i = 0; i < GetTargets().GetCount(); ++i) {
    DisconnectTarget(GetTargets().Get(i));
  }
}

void TGroupOrderManagerBaseUnite::ConnectUnit(TBaseUnite *unit) {
  if (TPackSignaux_GameplayUnite_Manager *pack = unit->GetGameplaySignalManager()) {
    pack->Connect(kUnitOtherSignal, this);
    pack->Connect(kUnitOrderSignal, this);
  }
}

void TGroupOrderManagerBaseUnite::DisconnectUnit(TBaseUnite *unit) {
  if (TPackSignaux_GameplayUnite_Manager *pack = unit->GetGameplaySignalManager()) {
    pack->Disconnect(kUnitOtherSignal, this);
    pack->Disconnect(kUnitOrderSignal, this);
  }
}

void TGroupOrderManagerBaseUnite::ConnectTarget(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Connect(kTargetVisibilitySignal, &TargetListener);
  }
  if (WatchTarget) {
    if (TPackSignaux_GameplayUnite_Manager *pack = unit->GetGameplaySignalManager()) {
      pack->Connect(kTargetGameplaySignal, &TargetListener);
    }
  }
}

void TGroupOrderManagerBaseUnite::DisconnectTarget(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Disconnect(kTargetVisibilitySignal, &TargetListener);
  }
  if (TPackSignaux_GameplayUnite_Manager *pack = unit->GetGameplaySignalManager()) {
    pack->Disconnect(kTargetGameplaySignal, &TargetListener);
  }
}

void TGroupOrderManagerBaseUnite::On_Signal_GameplayUnite_2(TModularUnitInstance *unit) {
  auto *base = dynamic_cast<TBaseUnite *>(unit);
  if (base == nullptr || base->GetGroupOrderManager() != this) {
    return;
  }
  StateFlags = std::uint8_t((StateFlags & ~(kTargetsSeenBit | kTargetsChangedBit)) | kUnitsChangedBit);
}

void TGroupOrderManagerBaseUnite::TGroupOrderTarget_BaseUnite_Listener::On_Signal_GameplayUnite_1(
    TModularUnitInstance *) {
  Manager.StateFlags = std::uint8_t((Manager.StateFlags & ~(kTargetsSeenBit | kUnitsChangedBit)) |
                                    kTargetsChangedBit);
}

void TGroupOrderManagerBaseUnite::TGroupOrderTarget_BaseUnite_Listener::On_Signal_StatusFlag_Set(
    TModularUnitInstance *) {
  Manager.StateFlags =
      std::uint8_t((Manager.StateFlags & ~kUnitsChangedBit) | kTargetsSeenBit | kTargetsChangedBit);
}

} // namespace Qelvane::IA
