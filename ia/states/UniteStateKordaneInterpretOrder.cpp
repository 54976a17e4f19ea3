#include "ia/states/UniteStateKordaneInterpretOrder.h"

#include "core/files/Stream.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    InterpretOrderMoveRegistration({UnitStateId::InterpretOrderMove},
                                   &MakeUnitState<TUniteStateKordane_InterpretOrderMove>);
const TUnitStateRegistration InterpretOrderFollowFormationRegistration(
    {UnitStateId::InterpretOrderFollowFormation},
    &MakeUnitState<TUniteStateKordane_InterpretOrderFollowFormation>);
const TUnitStateRegistration InterpretOrderMoveAndAttackRegistration(
    {UnitStateId::InterpretOrderMoveAndAttack},
    &MakeUnitState<TUniteStateKordane_InterpretOrderMoveAndAttack>);

} // namespace

void TUniteStateKordane_InterpretOrder::FillState(TStream &stream) {
  TUniteState_WhileOrder::FillState(stream);
  stream.Write(&Mode, 1);
}

void TUniteStateKordane_InterpretOrder::LoadState(TStream &stream) {
  TUniteState_WhileOrder::LoadState(stream);
  ReadBytes(stream, &Mode, 1);
}

TUniteStateKordane_InterpretOrderMove::TUniteStateKordane_InterpretOrderMove(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrder(module) {
  SetKind(UnitStateId::InterpretOrderMove);
}

void TUniteStateKordane_InterpretOrderMove::InitWithDestination(std::int32_t mode,
                                                                const Vector3 &position,
                                                                std::int32_t movementKind) {
  SetOrderMode(mode);
  // A move of the unit's own: its group no longer waits for it nor moves it.
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().LeaveGroup(*unit);
  }
  if (TUniteState *move = PushUnitState(UnitStateId::Move)) {
    move->InitWithPosition(mode, position, movementKind, 0);
  }
}

void TUniteStateKordane_InterpretOrderMove::OnOrderFinished() {
  TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order == nullptr || order->Params.Flags[kStandByOption] == 0) {
    OrderDone();
    return;
  }
  unit->SetCurrentOrder(TOrderType::StandBy, Vector3{0.0f, 0.0f, 0.0f}, nullptr, TOrderParams(),
                        kOwnOrderMode);
  Finish();
}

TUniteStateKordane_InterpretOrderFollowFormation::TUniteStateKordane_InterpretOrderFollowFormation(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrder(module) {
  SetKind(UnitStateId::InterpretOrderFollowFormation);
}

void TUniteStateKordane_InterpretOrderFollowFormation::InitOrder(std::int32_t mode,
                                                                 std::int32_t movementKind,
                                                                 std::uint8_t noAuto) {
  SetOrderMode(mode);
  if (TUniteState *move = PushUnitState(UnitStateId::FollowFormation)) {
    move->InitOrder(mode, movementKind, noAuto);
  }
}

TUniteStateKordane_InterpretOrderMoveAndAttack::TUniteStateKordane_InterpretOrderMoveAndAttack(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrder(module) {
  SetKind(UnitStateId::InterpretOrderMoveAndAttack);
}

void TUniteStateKordane_InterpretOrderMoveAndAttack::InitWithTarget(std::int32_t mode,
                                                                    TBaseUnite *target,
                                                                    std::int32_t movementKind,
                                                                    std::uint8_t noAuto) {
  SetOrderMode(mode);
  if (target != nullptr) {
    if (TUniteState *move = PushUnitState(UnitStateId::MoveAndAttackTarget)) {
      move->InitWithTarget(mode, target, movementKind, noAuto);
    }
  } else if (TUniteState *move = PushUnitState(UnitStateId::MoveAndAttack)) {
    move->InitOrder(mode, movementKind, noAuto);
  }
}

} // namespace Qelvane::IA
