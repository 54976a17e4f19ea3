#include "ia/states/UniteStateKordaneStand.h"

#include "core/files/Stream.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration StandRegistration({UnitStateId::Stand},
                                               &MakeUnitState<TUniteStateKordane_Stand>);

// Byte 1 of the order options asks for the movement kind 1; without it moves are of kind 2.
constexpr std::uint32_t kMovementKindOption = 1;

TBaseUnite *OrderTargetOf(const TUnitOrder &order) {
  return dynamic_cast<TBaseUnite *>(order.Target.GetUnit());
}

// The identifiers the company decides on for the automatic behaviour.
bool IsCompanyCandidate(const TAutomaticCandidate &candidate) {
  return (candidate.State == UnitStateId::EscapeEnemy && candidate.GetUnit() != nullptr) ||
         candidate.State == UnitStateId::SupplyMainState ||
         candidate.State == UnitStateId::CommandMainState ||
         (candidate.State > 0 && candidate.State < UnitStateId::Limit &&
          UnitStateId::GetBaseStateId(static_cast<std::uint16_t>(candidate.State)) ==
              UnitStateId::Move);
}

} // namespace

TUniteStateKordane_Stand::TUniteStateKordane_Stand(IUnitStateStack *module)
    : TUniteState_DoNothing(module) {
  SetKind(UnitStateId::Stand);
}

TUniteState *TUniteStateKordane_Stand::PushOrDrop(std::uint16_t id) {
  TModularUnitState *made = PushState(id);
  auto *state = dynamic_cast<TUniteState *>(made);
  if (state != nullptr) {
    return state;
  }
  // An order no state of this build carries out is dropped rather than left pending forever.
  if (made != nullptr) {
    made->Finish();
  }
  Interpreting = 0;
  if (TBaseUnite *unit = GetUnit()) {
    unit->SetCurrentOrder(TOrderType::DoNothing, Vector3{0.0f, 0.0f, 0.0f}, nullptr, TOrderParams(),
                          kOwnOrderMode);
  }
  return nullptr;
}

void TUniteStateKordane_Stand::InterpretCurrentOrder() {
  Interpreting = 0;
  TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order == nullptr || order->Type == TOrderType::DoNothing) {
    Idle = 1;
    return;
  }
  Interpreting = 1;
  const std::int32_t kind = order->Params.Flags[kMovementKindOption] != 0 ? 1 : 2;
  const std::int32_t mode = order->Mode;
  TBaseUnite *target = OrderTargetOf(*order);
  TUnitStateServices &services = TUnitStateServices::Get();

  if (order->Type == TOrderType::Rout || order->Type == TOrderType::StandBy) {
    const std::uint16_t id =
        order->Type == TOrderType::Rout ? UnitStateId::Deroute : UnitStateId::StandBy;
    if (TUniteState *state = PushOrDrop(id)) {
      state->OnEnter();
    }
    Idle = Interpreting != 0 ? 0 : 1;
    return;
  }
  const std::int32_t movementKind = services.GetMovementKind(*unit);
  if (movementKind != TUnitStateServices::kNoHandler && order->Type != TOrderType::LoadUnit &&
      movementKind == TUnitStateServices::kHelicopter && !services.IsFlying(*unit)) {
    // The order is read again once the rotor is up to speed.
    if (TUniteState *state = PushOrDrop(UnitStateId::HelicoTakeOffPropellerAdjustment)) {
      state->OnEnter();
    }
    Idle = Interpreting != 0 ? 0 : 1;
    return;
  }

  switch (order->Type) {
  case TOrderType::FollowFormation:
  case TOrderType::Move:
  case TOrderType::UnloadFromTransport:
    if (order->Type == TOrderType::FollowFormation && services.IsInGroup(*unit)) {
      if (TUniteState *state = PushOrDrop(UnitStateId::InterpretOrderFollowFormation)) {
        state->InitOrder(mode, kind, 0);
      }
    } else if (TUniteState *state = PushOrDrop(UnitStateId::InterpretOrderMove)) {
      state->InitWithDestination(mode, order->Position, kind);
    }
    break;
  case TOrderType::Land:
    if (TUniteState *state = PushOrDrop(UnitStateId::InterpretOrderLand)) {
      state->OnEnter();
    }
    break;
  case TOrderType::Voir:
  case TOrderType::Attack:
  case TOrderType::Shoot:
  case TOrderType::MoveAndAttack: {
    if (order->Type == TOrderType::MoveAndAttack && !services.IsInGroup(*unit)) {
      Interpreting = 0;
      break;
    }
    const std::uint16_t id = order->Type == TOrderType::Voir     ? UnitStateId::InterpretOrderVoir
                             : order->Type == TOrderType::Attack ? UnitStateId::InterpretOrderAttack
                             : order->Type == TOrderType::Shoot
                                 ? UnitStateId::Shoot
                                 : UnitStateId::InterpretOrderMoveAndAttack;
    if (TUniteState *state = PushOrDrop(id)) {
      state->InitWithTarget(mode, target, kind, 0);
    }
    break;
  }
  case TOrderType::LoadIntoTransport:
  case TOrderType::LoadUnit:
  case TOrderType::SupplyUnit:
  case TOrderType::AskedForSupply:
  case TOrderType::AskForSupply: {
    const std::uint16_t id =
        order->Type == TOrderType::LoadIntoTransport ? UnitStateId::InterpretOrderLoadIntoTransport
        : order->Type == TOrderType::LoadUnit        ? UnitStateId::InterpretOrderLoadUnit
        : order->Type == TOrderType::AskForSupply    ? UnitStateId::InterpretOrderAskForSupply
                                                     : UnitStateId::InterpretOrderSupplyUnit;
    if (TUniteState *state = PushOrDrop(id)) {
      state->InitWithTarget(1, target, kind, 0);
    }
    break;
  }
  case TOrderType::GoUp:
  case TOrderType::GoDown:
    if (TUniteState *state =
            PushOrDrop(order->Type == TOrderType::GoUp ? UnitStateId::InterpretOrderGoUp
                                                       : UnitStateId::InterpretOrderGoDown)) {
      state->InitClimb(1, 0);
    }
    break;
  default:
    Interpreting = 0;
    break;
  }
  Idle = Interpreting != 0 ? 0 : 1;
}

bool TUniteStateKordane_Stand::OnEvent(std::int32_t kind,
                                       const TStateMachineEventParameters *parameters) {
  if (HasStatesAbove()) {
    // A new order is read when the states above end.
    return true;
  }
  if (kind == StateMachineEvent::DisableEnded) {
    TBaseUnite *unit = GetUnit();
    TUnitStateServices &services = TUnitStateServices::Get();
    const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
    Vector3 goal{};
    if (unit != nullptr && services.GetMovementKind(*unit) == TUnitStateServices::kHelicopter &&
        services.IsFlying(*unit) && (order == nullptr || order->Type == TOrderType::DoNothing) &&
        services.GetHelicopterGoal(*unit, goal)) {
      Interpreting = 1;
      Idle = 0;
      if (TUniteState *state = PushOrDrop(UnitStateId::InterpretOrderMove)) {
        state->InitWithDestination(1, goal, 2);
      }
      return true;
    }
    InterpretCurrentOrder();
    return true;
  }
  return TUniteState_DoNothing::OnEvent(kind, parameters);
}

bool TUniteStateKordane_Stand::Execute() {
  if (TBaseUnite *unit = GetUnit()) {
    ReportIdleOrder(*unit);
  }
  return true;
}

void TUniteStateKordane_Stand::ReportIdleOrder(TBaseUnite &unit) {
  const TUnitOrder *order = unit.GetCurrentOrder();
  if (order == nullptr ||
      (order->Type != TOrderType::DoNothing && order->Type != TOrderType::StandBy)) {
    return;
  }
  const TModularUnitId company = TUnitStateServices::Get().GetCompany(unit);
  TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance();
  if (company.IsValid() && dispatcher != nullptr) {
    TIAStateMachineUnitOrderChangedMessage message;
    message.Company = company;
    message.Unit = unit.GetId();
    message.OrderType = order->Type;
    dispatcher->Post(message, true);
  }
}

bool TUniteStateKordane_Stand::CheckFuel() {
  TBaseUnite *unit = GetUnit();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (unit == nullptr || !services.IsOutOfFuel(*unit)) {
    return false;
  }
  Interpreting = 1;
  if (services.CanDeployCommand(*unit) && !services.IsFlying(*unit)) {
    if (auto *state =
            dynamic_cast<TUniteState *>(ReplaceByPush(UnitStateId::CommandDeployOutOfFuel))) {
      state->InitWithTarget(1, nullptr, 1, 0);
    }
  } else if (auto *state =
                 dynamic_cast<TUniteState *>(ReplaceByPush(UnitStateId::StandOutOfFuel))) {
    state->OnEnter();
  }
  return true;
}

void TUniteStateKordane_Stand::OnTargetFinderDone() {
  if (CheckFuel()) {
    return;
  }
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr && !TUnitStateServices::Get().HoldsAutomaticBehaviour(*unit) &&
      Interpreting == 0 && Idle != 0) {
    TryAutomaticBehaviour();
  }
}

void TUniteStateKordane_Stand::TryAutomaticBehaviour() {
  TBaseUnite *unit = GetUnit();
  // Status 49 marks units that take no automatic behaviour.
  constexpr std::uint32_t kNoAutomaticStatus = 49;
  if (unit == nullptr || unit->HasStatusFlag(kNoAutomaticStatus) || Interpreting != 0) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  const TAutomaticCandidate candidate = services.ChooseAutomaticBehaviour(*unit);
  if (IsCompanyCandidate(candidate)) {
    services.OfferAutomaticBehaviour(*unit, candidate);
  } else {
    Idle = 1;
  }
}

void TUniteStateKordane_Stand::StartAutomaticBehaviour(const TAutomaticCandidate &candidate) {
  Interpreting = 1;
  Idle = 0;
  if (TUniteState *state = PushOrDrop(UnitStateId::InterpretComportementAuto)) {
    state->InitAutomatic(static_cast<std::uint16_t>(candidate.State), candidate.GetUnit());
  }
}

void TUniteStateKordane_Stand::FillState(TStream &stream) {
  TUniteState_DoNothing::FillState(stream);
  stream.Write(&Interpreting, 1);
  stream.Write(&Idle, 1);
}

void TUniteStateKordane_Stand::LoadState(TStream &stream) {
  TUniteState_DoNothing::LoadState(stream);
  if (ReadBytes(stream, &Interpreting, 1)) {
    ReadBytes(stream, &Idle, 1);
  }
}

} // namespace Qelvane::IA
