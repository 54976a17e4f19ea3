#include "ia/states/UniteStateKordaneOrderPlayerWithTarget.h"

#include "ia/Team.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// The target's signals a state with a target watches.
constexpr EPackSignaux_BaseUnite kWatchedTargetSignals[] = {
    EPackSignaux_BaseUnite::Signal0, EPackSignaux_BaseUnite::StatusFlagSet,
    EPackSignaux_BaseUnite::TeamChanged};

} // namespace

TUniteStateKordane_OrderPlayerWithTarget::~TUniteStateKordane_OrderPlayerWithTarget() {
  DisconnectTarget();
}

TPackSignaux_BaseUnite_Manager_CPP *TUniteStateKordane_OrderPlayerWithTarget::TargetPack() const {
  TBaseUnite *target = GetTarget();
  return target != nullptr ? target->Get_PackSignaux_BaseUnite() : nullptr;
}

void TUniteStateKordane_OrderPlayerWithTarget::ConnectTarget() {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = TargetPack()) {
    for (EPackSignaux_BaseUnite signal : kWatchedTargetSignals) {
      pack->Connect(signal, this);
    }
  }
}

void TUniteStateKordane_OrderPlayerWithTarget::DisconnectTarget() {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = TargetPack()) {
    for (EPackSignaux_BaseUnite signal : kWatchedTargetSignals) {
      pack->Disconnect(signal, this);
    }
  }
}

void TUniteStateKordane_OrderPlayerWithTarget::InitWithTarget(std::int32_t mode,
                                                              TBaseUnite *target,
                                                              std::int32_t movementKind,
                                                              std::uint8_t noAuto) {
  DisconnectTarget();
  SetTarget(target);
  InitOrder(mode, movementKind, noAuto);
}

void TUniteStateKordane_OrderPlayerWithTarget::StartListening() {
  TUniteStateKordane_OrderPlayer::StartListening();
  ConnectTarget();
}

void TUniteStateKordane_OrderPlayerWithTarget::StopListening() {
  TUniteStateKordane_OrderPlayer::StopListening();
  DisconnectTarget();
}

void TUniteStateKordane_OrderPlayerWithTarget::OnUnitRemoved(TModularUnitId unit,
                                                             std::int32_t messageType) {
  const bool watched = unit.IsValid() && unit == GetWatchedUnit();
  TUniteStateKordane_OrderPlayer::OnUnitRemoved(unit, messageType);
  if (watched) {
    Finish();
  }
}

void TUniteStateKordane_OrderPlayerWithTarget::ReconnectSignals() {
  if (IsListening()) {
    ConnectTarget();
  }
}

void TUniteStateKordane_OrderPlayerWithTarget::OnLeave() {
  TUniteStateKordane_OrderPlayer::OnLeave();
  DisconnectTarget();
}

void TUniteStateKordane_OrderPlayerWithTarget::On_Signal_0(TModularUnitInstance *) {
  DisconnectTarget();
  Finish();
}

void TUniteStateKordane_OrderPlayerWithTarget::On_Signal_StatusFlag_Set(TModularUnitInstance *) {
  TBaseUnite *unit = GetUnit();
  TBaseUnite *target = GetTarget();
  if (unit != nullptr && target != nullptr && !target->IsVisibleForTeam(unit->GetTeam())) {
    Finish();
  }
}

void TUniteStateKordane_OrderPlayerWithTarget::On_Signal_Team_Changed(
    TModularUnitInstance *, TAbstractSaveable *, TAbstractSaveable *newTeam) {
  TBaseUnite *unit = GetUnit();
  const auto *team = dynamic_cast<const TTeam *>(newTeam);
  if (unit != nullptr && unit->GetTeam() != nullptr && team != nullptr &&
      unit->GetTeam()->IsAllie(team)) {
    Finish();
  }
}

} // namespace Qelvane::IA
