#include "ia/states/UniteStateKordaneStandOutOfFuel.h"

#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneHelicoMoves.h"
#include "ia/states/UniteStateKordaneStand.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"
#include "ia/unit/StateMachineService.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    StandOutOfFuelRegistration({UnitStateId::StandOutOfFuel},
                               &MakeUnitState<TUniteStateKordane_StandOutOfFuel>);

template <class M> void PostFuelMessage(TBaseUnite &unit) {
  const TModularUnitId company = TUnitStateServices::Get().GetCompany(unit);
  TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance();
  if (!company.IsValid() || dispatcher == nullptr) {
    return;
  }
  M message;
  message.Unit = unit.GetId();
  message.Company = company;
  dispatcher->Post(message, true);
}

} // namespace

TUniteStateKordane_StandOutOfFuel::TUniteStateKordane_StandOutOfFuel(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::StandOutOfFuel);
}

TUniteStateKordane_StandOutOfFuel::~TUniteStateKordane_StandOutOfFuel() {
  LeaveRow();
}

void TUniteStateKordane_StandOutOfFuel::LeaveRow() {
  if (!InRow) {
    return;
  }
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->UnregisterState(this, kUpdateRow);
  }
  InRow = false;
}

void TUniteStateKordane_StandOutOfFuel::Start() {
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance();
      service != nullptr && !InRow) {
    service->RegisterState(this, kUpdateRow);
    InRow = true;
  }
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  if (LandOrStop()) {
    PostFuelMessage<TIAOutOfFuelMessage>(*unit);
    return;
  }
  if (TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
    TIAKillGameplayMessage kill;
    kill.UnitObject = unit;
    kill.Unit = unit->GetId();
    kill.Reason = kOutOfFuelKillReason;
    dispatcher->Post(kill, true);
  }
}

void TUniteStateKordane_StandOutOfFuel::StopAndCheck(TBaseUnite &unit) {
  TUnitStateServices::Get().StopMovement(unit);
  if (!CheckRefuelled()) {
    ShootWhileOutOfFuel();
  }
}

bool TUniteStateKordane_StandOutOfFuel::LandOrStop() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return false;
  }
  unit->SetCurrentOrder(TOrderType::DoNothing, Vector3{0.0f, 0.0f, 0.0f}, nullptr, TOrderParams(),
                        kOwnOrderMode);
  TUnitStateServices &services = TUnitStateServices::Get();
  const std::int32_t kind = services.GetMovementKind(*unit);
  if (kind == TUnitStateServices::kNoHandler) {
    return false;
  }
  if (!services.IsFlying(*unit) ||
      !services.AcceptsFlightLevel(*unit, TUnitStateServices::kLanded)) {
    // Only land vehicles and helicopters can simply stop.
    if (kind != 0 && kind != TUnitStateServices::kHelicopter) {
      return false;
    }
    StopAndCheck(*unit);
    return true;
  }
  Vector3 point{};
  if (!services.FindLandingPoint(*unit, point)) {
    StopAndCheck(*unit);
    return false;
  }
  point.z = 0.0f;
  if (auto *land =
          dynamic_cast<TUniteStateKordane_HelicoLand *>(PushState(UnitStateId::HelicoLand))) {
    land->EnterLanding(point, 1, 0);
  }
  return true;
}

bool TUniteStateKordane_StandOutOfFuel::CheckRefuelled() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr || TUnitStateServices::Get().IsOutOfFuel(*unit)) {
    return false;
  }
  if (TModularUnitState *root = ReplaceByPush(UnitStateId::Stand)) {
    root->OnEnter();
  }
  return true;
}

void TUniteStateKordane_StandOutOfFuel::ShootWhileOutOfFuel() {
  TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order == nullptr || !IsCurrent() ||
      (order->Type != TOrderType::Shoot && order->Type != TOrderType::Voir)) {
    return;
  }
  TBaseUnite *target = dynamic_cast<TBaseUnite *>(order->Target.GetUnit());
  if (target == nullptr || target->IsKillRequested()) {
    return;
  }
  // A still shoot this build cannot make leaves the unit standing.
  if (auto *shoot = dynamic_cast<TUniteState *>(PushState(UnitStateId::ShootStill))) {
    shoot->InitWithUnit(target);
  }
}

void TUniteStateKordane_StandOutOfFuel::OnTick() {
  if (IsEnded() || CheckRefuelled()) {
    return;
  }
  ShootWhileOutOfFuel();
}

void TUniteStateKordane_StandOutOfFuel::OnOrderFinished() {
  TBaseUnite *unit = GetUnit();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (unit != nullptr && services.CanDeployCommand(*unit) && !services.IsFlying(*unit)) {
    if (auto *deploy =
            dynamic_cast<TUniteState *>(ReplaceByPush(UnitStateId::CommandDeployOutOfFuel))) {
      deploy->InitWithTarget(1, nullptr, 1, 0);
    }
  }
}

bool TUniteStateKordane_StandOutOfFuel::Execute() {
  TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order != nullptr && order->Type == TOrderType::DoNothing) {
    TUniteStateKordane_Stand::ReportIdleOrder(*unit);
  }
  return true;
}

void TUniteStateKordane_StandOutOfFuel::OnLeave() {
  TUniteState::OnLeave();
  if (TBaseUnite *unit = GetUnit()) {
    PostFuelMessage<TIARestoreFuelMessage>(*unit);
  }
  LeaveRow();
}

} // namespace Qelvane::IA
