#include "ia/states/UniteStateKordaneInterpretOrderWithTarget.h"

#include "core/files/Stream.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    InterpretOrderAttackRegistration({UnitStateId::InterpretOrderAttack},
                                     &MakeUnitState<TUniteStateKordane_InterpretOrderAttack>);
const TUnitStateRegistration
    InterpretOrderVoirRegistration({UnitStateId::InterpretOrderVoir},
                                   &MakeUnitState<TUniteStateKordane_InterpretOrderVoir>);

// The unit's StandBy order at the origin, as the interpreters give it when no turret can fire.
void GiveStandBy(TBaseUnite &unit) {
  unit.SetCurrentOrder(TOrderType::StandBy, Vector3{0.0f, 0.0f, 0.0f}, nullptr, TOrderParams(),
                       TUniteState::kOwnOrderMode);
}

} // namespace

TUniteStateKordane_InterpretOrderWithTarget::TUniteStateKordane_InterpretOrderWithTarget(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrder(module) {
  if (TStateMachineModule *machine = GetStateMachine()) {
    machine->AddMessageListener();
    CountedAsListener = true;
  }
}

TUniteStateKordane_InterpretOrderWithTarget::~TUniteStateKordane_InterpretOrderWithTarget() {
  Disconnect();
}

void TUniteStateKordane_InterpretOrderWithTarget::Connect() {
  TBaseUnite *target = OrderTarget.Get();
  if (!Connected && target != nullptr && target->Get_PackSignaux_BaseUnite() != nullptr) {
    target->Get_PackSignaux_BaseUnite()->Connect(EPackSignaux_BaseUnite::Signal0, this);
    Connected = true;
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::Disconnect() {
  TBaseUnite *target = OrderTarget.Get();
  if (Connected && target != nullptr && target->Get_PackSignaux_BaseUnite() != nullptr) {
    target->Get_PackSignaux_BaseUnite()->Disconnect(EPackSignaux_BaseUnite::Signal0, this);
  }
  Connected = false;
}

void TUniteStateKordane_InterpretOrderWithTarget::InitWithTarget(std::int32_t mode,
                                                                 TBaseUnite *target,
                                                                 std::int32_t movementKind,
                                                                 std::uint8_t) {
  SetOrderMode(mode);
  Disconnect();
  OrderTarget = target;
  SubState = static_cast<std::uint16_t>((SubState & kSubStateIdMask) |
                                        ((movementKind & 3) << kMovementKindShift));
  if (target != nullptr) {
    RememberTargetPosition();
    Connect();
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::RememberTargetPosition() {
  if (const TBaseUnite *target = OrderTarget.Get()) {
    LastKnown = target->GetPosition3D();
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::SetSubStateId(std::uint16_t id) {
  SubState = static_cast<std::uint16_t>((SubState & ~kSubStateIdMask) | (id & kSubStateIdMask));
}

void TUniteStateKordane_InterpretOrderWithTarget::On_Signal_0(TModularUnitInstance *) {
  RememberTargetPosition();
  Disconnect();
}

void TUniteStateKordane_InterpretOrderWithTarget::OnUnitRemoved(TModularUnitId unit,
                                                                std::int32_t messageType) {
  const TBaseUnite *target = OrderTarget.Get();
  const bool leaves =
      messageType == static_cast<std::int32_t>(EMessageTypeName::RemoveUnitFromWorldMessage) ||
      messageType == static_cast<std::int32_t>(EMessageTypeName::KillLogicMessage);
  if (leaves && target != nullptr && unit == target->GetId()) {
    On_Signal_0(nullptr);
    OrderTarget = nullptr;
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::ReconnectSignals() {
  Connect();
}

void TUniteStateKordane_InterpretOrderWithTarget::OnLeave() {
  TUniteStateKordane_InterpretOrder::OnLeave();
  if (CountedAsListener) {
    if (TStateMachineModule *machine = GetStateMachine()) {
      machine->RemoveMessageListener();
    }
    CountedAsListener = false;
  }
  TBaseUnite *unit = GetUnit();
  if (StopOnLeave != 0 && unit != nullptr) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  Disconnect();
}

void TUniteStateKordane_InterpretOrderWithTarget::MoveToLastKnownPosition() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    OrderDone();
    return;
  }
  const float range = GetRangeToKeep();
  const Vector3 at = unit->GetPosition3D();
  const float dx = LastKnown.x - at.x;
  const float dy = LastKnown.y - at.y;
  Vector3 goal{};
  if (range * range >= dx * dx + dy * dy ||
      !TUnitStateServices::Get().GetGoalAtRange(*unit, LastKnown, range, goal)) {
    OrderDone();
    return;
  }
  SetSubStateId(UnitStateId::Move);
  goal.z = 0.0f;
  if (TUniteState *move = PushUnitState(UnitStateId::Move)) {
    move->InitWithPosition(GetOrderModeByte(), goal, GetSubMovementKind(), 0);
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::PushWorkingState(std::uint16_t id) {
  SetSubStateId(id);
  TBaseUnite *target = OrderTarget.Get();
  if (TUniteState *working = PushUnitState(id)) {
    working->InitWithTarget(GetOrderModeByte(), target, GetSubMovementKind(), 0);
  }
}

void TUniteStateKordane_InterpretOrderWithTarget::FillState(TStream &stream) {
  TUniteStateKordane_InterpretOrder::FillState(stream);
  stream.Write(&SubState, sizeof(SubState));
  stream.Write(&LastKnown.x, sizeof(float));
  stream.Write(&LastKnown.y, sizeof(float));
  stream.Write(&LastKnown.z, sizeof(float));
  WriteUnitReference(OrderTarget.Get(), stream);
}

void TUniteStateKordane_InterpretOrderWithTarget::LoadState(TStream &stream) {
  TUniteStateKordane_InterpretOrder::LoadState(stream);
  std::uint16_t word = 0;
  float values[3] = {};
  if (ReadBytes(stream, &word, sizeof(word)) && ReadBytes(stream, values, sizeof(values))) {
    SubState = word;
    LastKnown = Vector3{values[0], values[1], values[2]};
    ReadUnitReference(stream, OrderTarget);
  }
}

TUniteStateKordane_InterpretOrderAttack::TUniteStateKordane_InterpretOrderAttack(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrderWithTarget(module) {
  SetKind(UnitStateId::InterpretOrderAttack);
  const TBaseUnite *unit = GetUnit();
  Indirect = unit != nullptr && unit->HasStatusFlag(kIndirectFireStatus) ? 1 : 0;
}

bool TUniteStateKordane_InterpretOrderAttack::IndirectRuleApplies(const TBaseUnite &unit,
                                                                  const TBaseUnite &target) const {
  return Indirect != 0 && TUnitStateServices::Get().IndirectFireAccepts(unit, target);
}

bool TUniteStateKordane_InterpretOrderAttack::ChooseAttack(TBaseUnite &unit, TBaseUnite &target,
                                                           std::uint16_t &choice) {
  if (TUnitStateServices::Get().CanEngage(unit, target, Indirect == 0)) {
    choice = UnitStateId::Attack;
    return true;
  }
  GiveStandBy(unit);
  Finish();
  return false;
}

void TUniteStateKordane_InterpretOrderAttack::InitWithTarget(std::int32_t mode, TBaseUnite *target,
                                                             std::int32_t movementKind,
                                                             std::uint8_t noAuto) {
  TUniteStateKordane_InterpretOrderWithTarget::InitWithTarget(mode, target, movementKind, noAuto);
  TBaseUnite *unit = GetUnit();
  if (target == nullptr || unit == nullptr) {
    OrderDone();
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  Range = services.GetMaxRange(*unit, *target);
  std::uint16_t choice = UnitStateId::Voir;
  if (!target->IsVisibleForTeam(unit->GetTeam()) && !IndirectRuleApplies(*unit, *target)) {
    services.SetForcedTarget(*unit, target);
  } else if (!ChooseAttack(*unit, *target, choice)) {
    return;
  }
  PushWorkingState(choice);
}

void TUniteStateKordane_InterpretOrderAttack::OnOrderFinished() {
  TBaseUnite *unit = GetUnit();
  TBaseUnite *target = GetOrderTarget();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (unit == nullptr || (target != nullptr && services.IsOutOfAction(*target))) {
    OrderDone();
    return;
  }
  if (target == nullptr ||
      TBaseUniteNeighbours::Get().AreAllied(target->GetTeam(), unit->GetTeam())) {
    MoveToLastKnownPosition();
    return;
  }
  std::uint16_t choice = UnitStateId::Voir;
  if (target->IsVisibleForTeam(unit->GetTeam())) {
    if (!services.CanEngage(*unit, *target, Indirect == 0)) {
      services.StopMovement(*unit);
      GiveStandBy(*unit);
      Finish();
      return;
    }
    choice = UnitStateId::Attack;
  } else if (services.IsReportedTo(*target, unit->GetTeam())) {
    RememberTargetPosition();
    MoveToLastKnownPosition();
    return;
  } else if (IndirectRuleApplies(*unit, *target)) {
    choice = UnitStateId::Attack;
  } else {
    services.SetForcedTarget(*unit, target);
  }
  PushWorkingState(choice);
}

void TUniteStateKordane_InterpretOrderAttack::OnLeave() {
  TUniteStateKordane_InterpretOrderWithTarget::OnLeave();
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().SetForcedTarget(*unit, nullptr);
  }
}

void TUniteStateKordane_InterpretOrderAttack::FillState(TStream &stream) {
  TUniteStateKordane_InterpretOrderWithTarget::FillState(stream);
  stream.Write(&Range, sizeof(Range));
  stream.Write(&Indirect, 1);
}

void TUniteStateKordane_InterpretOrderAttack::LoadState(TStream &stream) {
  TUniteStateKordane_InterpretOrderWithTarget::LoadState(stream);
  if (ReadBytes(stream, &Range, sizeof(Range))) {
    ReadBytes(stream, &Indirect, 1);
  }
}

TUniteStateKordane_InterpretOrderVoir::TUniteStateKordane_InterpretOrderVoir(
    IUnitStateStack *module)
    : TUniteStateKordane_InterpretOrderWithTarget(module) {
  SetKind(UnitStateId::InterpretOrderVoir);
}

void TUniteStateKordane_InterpretOrderVoir::InitWithTarget(std::int32_t mode, TBaseUnite *target,
                                                           std::int32_t movementKind,
                                                           std::uint8_t noAuto) {
  TUniteStateKordane_InterpretOrderWithTarget::InitWithTarget(mode, target, movementKind, noAuto);
  TBaseUnite *unit = GetUnit();
  if (target == nullptr || unit == nullptr) {
    OrderDone();
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  Range = services.GetSightRange(*unit, *target);
  services.SetForcedTarget(*unit, target);
  PushWorkingState(UnitStateId::Voir);
}

void TUniteStateKordane_InterpretOrderVoir::OnOrderFinished() {
  TBaseUnite *unit = GetUnit();
  TBaseUnite *target = GetOrderTarget();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (unit == nullptr) {
    OrderDone();
    return;
  }
  if (target == nullptr) {
    // Followed once to where it was last seen; after that move the order is done.
    if (GetSubStateId() == UnitStateId::Voir) {
      MoveToLastKnownPosition();
    } else {
      OrderDone();
    }
    return;
  }
  if (services.IsOutOfAction(*target) || !services.IsReportedTo(*target, unit->GetTeam())) {
    OrderDone();
    return;
  }
  RememberTargetPosition();
  MoveToLastKnownPosition();
}

void TUniteStateKordane_InterpretOrderVoir::FillState(TStream &stream) {
  TUniteStateKordane_InterpretOrderWithTarget::FillState(stream);
  stream.Write(&Range, sizeof(Range));
}

void TUniteStateKordane_InterpretOrderVoir::LoadState(TStream &stream) {
  TUniteStateKordane_InterpretOrderWithTarget::LoadState(stream);
  ReadBytes(stream, &Range, sizeof(Range));
}

} // namespace Qelvane::IA
