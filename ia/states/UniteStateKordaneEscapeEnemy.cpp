#include "ia/states/UniteStateKordaneEscapeEnemy.h"

#include "core/files/Stream.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneMove.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    EscapeEnemyRegistration({UnitStateId::EscapeEnemy},
                            &MakeUnitState<TUniteStateKordane_EscapeEnemy>);
const TUnitStateRegistration DerouteRegistration({UnitStateId::Deroute},
                                                 &MakeUnitState<TUniteStateKordane_Deroute>);

} // namespace

TUniteStateKordane_EscapeEnemy::TUniteStateKordane_EscapeEnemy(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::EscapeEnemy);
}

void TUniteStateKordane_EscapeEnemy::InitWithUnit(TBaseUnite *enemy) {
  Enemy = enemy;
  TUnitStateServices &services = TUnitStateServices::Get();
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr) {
    services.SetStopDistance(*unit, true, 0.0f);
  }
  RequestId = services.NextRequestId();
  if (unit != nullptr && services.IsInGroup(*unit)) {
    services.RegisterFormationMove(*unit, RequestId);
  }
}

bool TUniteStateKordane_EscapeEnemy::OnEvent(std::int32_t kind,
                                             const TStateMachineEventParameters *parameters) {
  if (kind != StateMachineEvent::MoveEnded) {
    return false;
  }
  std::int32_t id = -1;
  if (TUniteStateKordane_Move::ReadRequestId(parameters, id) && id == RequestId) {
    Finish();
  }
  return true;
}

void TUniteStateKordane_EscapeEnemy::OnLeave() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  TUniteState::OnLeave();
}

void TUniteStateKordane_EscapeEnemy::FillState(TStream &stream) {
  TUniteState::FillState(stream);
  stream.Write(&RequestId, sizeof(RequestId));
  WriteUnitReference(Enemy.Get(), stream);
}

void TUniteStateKordane_EscapeEnemy::LoadState(TStream &stream) {
  TUniteState::LoadState(stream);
  if (ReadBytes(stream, &RequestId, sizeof(RequestId))) {
    ReadUnitReference(stream, Enemy);
  }
}

TUniteStateKordane_Deroute::TUniteStateKordane_Deroute(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::Deroute);
}

void TUniteStateKordane_Deroute::Start() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  RetryFlee();
}

void TUniteStateKordane_Deroute::RetryFlee() {
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr && TUnitStateServices::Get().EvaluateThreat(*unit) > 0.0f) {
    FleeMove();
  }
}

void TUniteStateKordane_Deroute::FleeMove() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  TUnitMoveRequest request;
  if (!services.GetFleeTarget(*unit, request.Position)) {
    services.StopMovement(*unit);
    return;
  }
  request.RequestId = services.NextRequestId();
  request.Flags = true;
  services.StartMove(*unit, request);
}

bool TUniteStateKordane_Deroute::OnEvent(std::int32_t kind, const TStateMachineEventParameters *) {
  if (kind != StateMachineEvent::OrderChanged) {
    return false;
  }
  Finish();
  return true;
}

void TUniteStateKordane_Deroute::OnLeave() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  TUniteState::OnLeave();
}

} // namespace Qelvane::IA
