#include "ia/states/UniteStateKordaneOrderPlayer.h"

#include "core/files/Stream.h"
#include "ia/data/SaveReferences.h"
#include "ia/states/StateMachineModule.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/StateMachineService.h"

namespace Qelvane::IA {

TUniteStateKordane_OrderPlayer::TUniteStateKordane_OrderPlayer(IUnitStateStack *module)
    : TUniteState(module) {
  if (TStateMachineModule *machine = GetStateMachine()) {
    machine->AddMessageListener();
    CountedAsListener = true;
  }
}

TUniteStateKordane_OrderPlayer::~TUniteStateKordane_OrderPlayer() {
  LeaveUpdateRow();
  CountOutListener();
}

void TUniteStateKordane_OrderPlayer::CountOutListener() {
  if (!CountedAsListener) {
    return;
  }
  CountedAsListener = false;
  if (TStateMachineModule *machine = GetStateMachine()) {
    machine->RemoveMessageListener();
  }
}

void TUniteStateKordane_OrderPlayer::JoinUpdateRow() {
  if (InUpdateRow) {
    return;
  }
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->RegisterState(this, kUnitUpdateRow);
    InUpdateRow = true;
  }
}

void TUniteStateKordane_OrderPlayer::LeaveUpdateRow() {
  // A state restored from a save was registered by the service's own load: always unregister.
  InUpdateRow = false;
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->UnregisterState(this, kUnitUpdateRow);
  }
}

void TUniteStateKordane_OrderPlayer::InitOrder(std::int32_t mode, std::int32_t movementKind,
                                              std::uint8_t noAuto) {
  MovementKind = movementKind;
  OrderMode = mode;
  NoAuto = noAuto;
  JoinUpdateRow();
  if (noAuto == 0 && mode != kModeWithoutTickAction) {
    ArmTickAction();
  }
}

void TUniteStateKordane_OrderPlayer::OnLeave() {
  TUniteState::OnLeave();
  LeaveUpdateRow();
  DisarmTickAction();
  CountOutListener();
}

void TUniteStateKordane_OrderPlayer::OnTick() {
  if (TickActionArmed != 0) {
    OnTickAction();
  }
}

void TUniteStateKordane_OrderPlayer::SetTarget(TBaseUnite *target) {
  Target = target;
  WatchedUnit = target != nullptr ? target->GetId() : TModularUnitId();
}

void TUniteStateKordane_OrderPlayer::OnUnitRemoved(TModularUnitId unit, std::int32_t) {
  if (!unit.IsValid() || unit != WatchedUnit) {
    return;
  }
  if (Listening != 0) {
    StopListening();
  }
  Target = nullptr;
  WatchedUnit = TModularUnitId();
}

void TUniteStateKordane_OrderPlayer::OnOrderFinished() {
  SubOrderRunning = 0;
  StartListening();
  ArmTickAction();
  OnSubOrderFinished();
}

void TUniteStateKordane_OrderPlayer::PushSubOrder(std::uint16_t stateId, TBaseUnite *target) {
  DisarmTickAction();
  SubOrderRunning = 1;
  OnSubOrderPushed();
  PopAbove();
  if (Listening != 0) {
    StopListening();
  }
  if (TUniteState *state = PushUnitState(stateId)) {
    state->InitWithTarget(OrderMode, target, MovementKind, 1);
  }
}

bool TUniteStateKordane_OrderPlayer::GetStopDistance(float *distance) const {
  *distance = 0.0f;
  return true;
}

void TUniteStateKordane_OrderPlayer::FillState(TStream &stream) {
  TUniteState::FillState(stream);
  WriteUnitReference(Target.Get(), stream);
  const std::int32_t watched = GetUnitReferenceId(WatchedUnit);
  stream.Write(&watched, sizeof(watched));
  stream.Write(&SubOrderRunning, sizeof(SubOrderRunning));
  stream.Write(&MovementKind, sizeof(MovementKind));
  stream.Write(&NoAuto, sizeof(NoAuto));
  stream.Write(&Listening, sizeof(Listening));
  stream.Write(&TickActionArmed, sizeof(TickActionArmed));
  stream.Write(&OrderMode, sizeof(OrderMode));
}

void TUniteStateKordane_OrderPlayer::LoadState(TStream &stream) {
  TUniteState::LoadState(stream);
  if (!ReadUnitReference(stream, Target)) {
    return;
  }
  std::int32_t watched = 0;
  if (!ReadBytes(stream, &watched, sizeof(watched))) {
    return;
  }
  WatchedUnit = ResolveUnitReferenceId(watched);
  (void)(ReadBytes(stream, &SubOrderRunning, sizeof(SubOrderRunning)) &&
      ReadBytes(stream, &MovementKind, sizeof(MovementKind)) &&
      ReadBytes(stream, &NoAuto, sizeof(NoAuto)) &&
      ReadBytes(stream, &Listening, sizeof(Listening)) &&
      ReadBytes(stream, &TickActionArmed, sizeof(TickActionArmed)) &&
         ReadBytes(stream, &OrderMode, sizeof(OrderMode)));
}

} // namespace Qelvane::IA
