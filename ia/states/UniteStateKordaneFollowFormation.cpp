#include "ia/states/UniteStateKordaneFollowFormation.h"

#include "core/files/Stream.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UniteStateKordaneMove.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    FollowFormationRegistration({UnitStateId::FollowFormation},
                                &MakeUnitState<TUniteStateKordane_FollowFormation>);
const TUnitStateRegistration
    MoveAndAttackRegistration({UnitStateId::MoveAndAttack},
                              &MakeUnitState<TUniteStateKordane_MoveAndAttack>);
const TUnitStateRegistration
    MoveAndAttackTargetRegistration({UnitStateId::MoveAndAttackTarget},
                                    &MakeUnitState<TUniteStateKordane_MoveAndAttackTarget>);

} // namespace

TUniteStateKordane_FollowFormation::TUniteStateKordane_FollowFormation(IUnitStateStack *module)
    : TUniteStateKordane_OrderPlayer(module) {
  SetKind(UnitStateId::FollowFormation);
}

void TUniteStateKordane_FollowFormation::InitOrder(std::int32_t mode, std::int32_t movementKind,
                                                   std::uint8_t noAuto) {
  TUniteStateKordane_OrderPlayer::InitOrder(mode, movementKind, noAuto);
  StartListening();
  TUnitStateServices &services = TUnitStateServices::Get();
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr && services.AcceptsFlightLevel(*unit, TUnitStateServices::kLowAltitude) &&
      services.GetAltitudeState(*unit) != TUnitStateServices::kLowAltitude) {
    services.SetFlightLevel(*unit, TUnitStateServices::kLowAltitude);
  }
  float distance = 0.0f;
  if (unit != nullptr && GetStopDistance(&distance)) {
    services.SetStopDistance(*unit, true, distance);
  }
  RequestId = services.NextRequestId();
  if (unit != nullptr && services.IsInGroup(*unit)) {
    if (!services.CanFollowGroupMoves(*unit)) {
      // The group could never move it, and it would wait in the group's order for ever: it
      // leaves the group at once, which goes on without it.
      services.LeaveGroup(*unit);
      Finish();
      return;
    }
    services.RegisterFormationMove(*unit, RequestId);
  }
}

bool TUniteStateKordane_FollowFormation::OnEvent(std::int32_t kind,
                                                 const TStateMachineEventParameters *parameters) {
  if (kind == StateMachineEvent::MoveProgress) {
    OnFormationPlace(parameters);
    return true;
  }
  if (kind != StateMachineEvent::MoveEnded) {
    return false;
  }
  std::int32_t id = -1;
  if (TUniteStateKordane_Move::ReadRequestId(parameters, id) && id == RequestId &&
      !IsSubOrderRunning()) {
    if (TBaseUnite *unit = GetUnit()) {
      TUniteStateKordane_Move::EmitMoveFinished(*unit);
    }
    Finish();
  }
  return true;
}

void TUniteStateKordane_FollowFormation::OnFormationPlace(const TStateMachineEventParameters *) {
  const TBaseUnite *unit = GetUnit();
  if (!IsSubOrderRunning() && unit != nullptr) {
    Place = TUnitStateServices::Get().GetFormationPlace(*unit);
  }
}

void TUniteStateKordane_FollowFormation::MoveToPlace(const Vector3 &place) {
  Place = place;
  if (place.x == 0.0f && place.y == 0.0f) {
    Finish();
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  RequestId = services.NextRequestId();
  if (TBaseUnite *unit = GetUnit()) {
    TUnitMoveRequest request;
    request.Kind = TUnitMoveRequest::EKind::Formation;
    request.Position = place;
    request.MovementKind = GetMovementKind();
    request.RequestId = RequestId;
    request.Flags = true;
    services.StartMove(*unit, request);
  }
}

void TUniteStateKordane_FollowFormation::AttackOnTheWay(TBaseUnite *target) {
  PushSubOrder(UnitStateId::AttackStill, target);
}

void TUniteStateKordane_FollowFormation::FillState(TStream &stream) {
  TUniteStateKordane_OrderPlayer::FillState(stream);
  stream.Write(&Place.x, sizeof(float));
  stream.Write(&Place.y, sizeof(float));
  stream.Write(&Place.z, sizeof(float));
  stream.Write(&RequestId, sizeof(RequestId));
}

void TUniteStateKordane_FollowFormation::LoadState(TStream &stream) {
  TUniteStateKordane_OrderPlayer::LoadState(stream);
  float values[3] = {};
  std::int32_t id = -1;
  if (ReadBytes(stream, values, sizeof(values)) && ReadBytes(stream, &id, sizeof(id))) {
    Place = Vector3{values[0], values[1], values[2]};
    RequestId = id;
  }
}

TUniteStateKordane_MoveAndAttack::TUniteStateKordane_MoveAndAttack(IUnitStateStack *module)
    : TUniteStateKordane_FollowFormation(module) {
  SetKind(UnitStateId::MoveAndAttack);
}

void TUniteStateKordane_MoveAndAttack::OnFormationPlace(
    const TStateMachineEventParameters *parameters) {
  std::int32_t id = -1;
  const TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order == nullptr || !TUniteStateKordane_Move::ReadRequestId(parameters, id) ||
      id != GetRequestId()) {
    return;
  }
  const float x = order->Position.x;
  const float y = order->Position.y;
  SetPlace(Vector3{x, y, TUnitStateServices::Get().GetGroundHeight(x, y)});
}

void TUniteStateKordane_MoveAndAttack::OnTickAction() {
  TBaseUnite *unit = GetUnit();
  if (IsSubOrderRunning() || unit == nullptr) {
    return;
  }
  const TAutomaticCandidate candidate = TUnitStateServices::Get().ChooseAttackWhileMoving(*unit);
  if (candidate.State == UnitStateId::Attack && candidate.GetUnit() != nullptr) {
    AttackOnTheWay(candidate.GetUnit());
  }
}

TUniteStateKordane_MoveAndAttackTarget::TUniteStateKordane_MoveAndAttackTarget(
    IUnitStateStack *module)
    : TUniteStateKordane_FollowFormation(module) {
  SetKind(UnitStateId::MoveAndAttackTarget);
}

void TUniteStateKordane_MoveAndAttackTarget::InitWithTarget(std::int32_t mode, TBaseUnite *target,
                                                            std::int32_t movementKind,
                                                            std::uint8_t noAuto) {
  SetTarget(target);
  InitOrder(mode, movementKind, noAuto);
}

void TUniteStateKordane_MoveAndAttackTarget::OnTickAction() {
  TBaseUnite *unit = GetUnit();
  if (IsSubOrderRunning() || unit == nullptr) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  TBaseUnite *target = GetTarget();
  if (target == nullptr || services.IsOutOfAction(*target)) {
    Finish();
    return;
  }
  const float relaunch =
      TBaseUniteNeighbours::Get().GetTunable("DistanceRelaunchMouvementForMoveAndAttack");
  const Vector3 at = target->GetPosition3D();
  const float dx = at.x - GetPlace().x;
  const float dy = at.y - GetPlace().y;
  if (dx * dx + dy * dy > relaunch * relaunch) {
    MoveToPlace(at);
    if (IsEnded()) {
      return;
    }
  }
  if (services.CanAttackNow(*unit, *target)) {
    AttackOnTheWay(target);
    return;
  }
  const TAutomaticCandidate candidate = services.ChooseAttackWhileMoving(*unit);
  if (candidate.State == UnitStateId::Attack && candidate.GetUnit() != nullptr) {
    AttackOnTheWay(candidate.GetUnit());
  }
}

void TUniteStateKordane_MoveAndAttackTarget::OnLeave() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  TUniteStateKordane_FollowFormation::OnLeave();
}

} // namespace Qelvane::IA
