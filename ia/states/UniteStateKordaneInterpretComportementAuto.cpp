#include "ia/states/UniteStateKordaneInterpretComportementAuto.h"

#include "core/files/Stream.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneHelicoMoves.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration InterpretComportementAutoRegistration(
    {UnitStateId::InterpretComportementAuto},
    &MakeUnitState<TUniteStateKordane_InterpretComportementAuto>);

} // namespace

TUniteStateKordane_InterpretComportementAuto::TUniteStateKordane_InterpretComportementAuto(
    IUnitStateStack *module)
    : TUniteState_WhileOrder(module) {
  SetKind(UnitStateId::InterpretComportementAuto);
}

TUniteStateKordane_InterpretComportementAuto::~TUniteStateKordane_InterpretComportementAuto() {
  Disconnect();
}

bool TUniteStateKordane_InterpretComportementAuto::RunsOnTheGround(std::uint16_t id) {
  return id == UnitStateId::StandOutOfFuel || id == UnitStateId::HelicoTakeOffPropellerAdjustment ||
         id == UnitStateId::LoadIntoTransportLoading || id == UnitStateId::InterpretOrderLoadUnit ||
         (id >= UnitStateId::SupplyDeploy && id <= UnitStateId::InterpretOrderSupplyUnit) ||
         (id >= UnitStateId::CommandMainState && id <= UnitStateId::CommandWithdrawOutOfFuel);
}

void TUniteStateKordane_InterpretComportementAuto::Connect() {
  TBaseUnite *owner = GetUnit();
  if (!OwnerConnected && owner != nullptr && owner->GetGameplaySignalManager() != nullptr) {
    owner->GetGameplaySignalManager()->Connect(
        EPackSignaux_GameplayUnite::Signal4,
        static_cast<TPackSignaux_GameplayUnite_Listener *>(this));
    OwnerConnected = true;
  }
  TBaseUnite *watched = Watched.Get();
  if (!WatchedConnected && watched != nullptr && watched->Get_PackSignaux_BaseUnite() != nullptr) {
    TPackSignaux_BaseUnite_Manager_CPP *pack = watched->Get_PackSignaux_BaseUnite();
    pack->Connect(EPackSignaux_BaseUnite::Signal0,
                  static_cast<TPackSignaux_BaseUnite_Listener *>(this));
    pack->Connect(EPackSignaux_BaseUnite::StatusFlagSet,
                  static_cast<TPackSignaux_BaseUnite_Listener *>(this));
    WatchedConnected = true;
  }
}

void TUniteStateKordane_InterpretComportementAuto::Disconnect() {
  TBaseUnite *owner = GetUnit();
  if (OwnerConnected && owner != nullptr && owner->GetGameplaySignalManager() != nullptr) {
    owner->GetGameplaySignalManager()->Disconnect(
        EPackSignaux_GameplayUnite::Signal4,
        static_cast<TPackSignaux_GameplayUnite_Listener *>(this));
  }
  OwnerConnected = false;
  TBaseUnite *watched = Watched.Get();
  if (WatchedConnected && watched != nullptr && watched->Get_PackSignaux_BaseUnite() != nullptr) {
    TPackSignaux_BaseUnite_Manager_CPP *pack = watched->Get_PackSignaux_BaseUnite();
    pack->Disconnect(EPackSignaux_BaseUnite::Signal0,
                     static_cast<TPackSignaux_BaseUnite_Listener *>(this));
    pack->Disconnect(EPackSignaux_BaseUnite::StatusFlagSet,
                     static_cast<TPackSignaux_BaseUnite_Listener *>(this));
  }
  WatchedConnected = false;
}

void TUniteStateKordane_InterpretComportementAuto::InitAutomatic(std::uint16_t stateId,
                                                                 TBaseUnite *unit) {
  Disconnect();
  Watched = unit;
  Candidate = stateId;
  Connect();
  TBaseUnite *owner = GetUnit();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (owner != nullptr && !RunsOnTheGround(stateId) &&
      services.GetAltitudeState(*owner) == TUnitStateServices::kLanded &&
      services.GetMovementKind(*owner) == TUnitStateServices::kHelicopter) {
    if (TUniteState *takeOff = PushUnitState(UnitStateId::HelicoTakeOffPropellerAdjustment)) {
      takeOff->OnEnter();
    }
    return;
  }
  RunCandidate();
}

void TUniteStateKordane_InterpretComportementAuto::RunCandidate() {
  const std::uint16_t id = Candidate;
  Candidate = 0;
  TBaseUnite *owner = GetUnit();
  TBaseUnite *watched = Watched.Get();
  TUniteState *state = PushUnitState(id);
  if (state == nullptr || owner == nullptr) {
    return;
  }
  // The automatic states run in mode 2 with automatic behaviour off.
  constexpr std::int32_t kMode = 2;
  if (id == UnitStateId::Attack || id == UnitStateId::SupplyMainState ||
      id == UnitStateId::CommandMainState) {
    state->InitWithTarget(kMode, watched, 1, 1);
  } else if (id == UnitStateId::MoveNearGround) {
    state->InitWithPosition(kMode, owner->GetPosition3D(), 2, 1);
  } else if (id == UnitStateId::HelicoLand) {
    if (auto *land = dynamic_cast<TUniteStateKordane_HelicoLand *>(state)) {
      land->EnterLanding(owner->GetPosition3D(), kMode, 1);
    }
  } else if (UnitStateId::GetBaseStateId(id) == UnitStateId::Move) {
    state->InitWithPosition(kMode, TUnitStateServices::Get().GetHeldPosition(*owner), 2, 1);
  } else {
    state->InitWithUnit(watched);
  }
}

void TUniteStateKordane_InterpretComportementAuto::OnResume(TModularUnitState *endedState) {
  if (Candidate != 0 && endedState != nullptr &&
      endedState->GetKind() == UnitStateId::HelicoTakeOffPropellerAdjustment) {
    RunCandidate();
    return;
  }
  Finish();
}

void TUniteStateKordane_InterpretComportementAuto::OnLeave() {
  TUniteState_WhileOrder::OnLeave();
  if (TBaseUnite *owner = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*owner);
  }
  Disconnect();
}

void TUniteStateKordane_InterpretComportementAuto::ReconnectSignals() {
  Connect();
}

void TUniteStateKordane_InterpretComportementAuto::On_Signal_0(TModularUnitInstance *) {
  Disconnect();
  Finish();
}

void TUniteStateKordane_InterpretComportementAuto::On_Signal_StatusFlag_Set(
    TModularUnitInstance *) {
  const TBaseUnite *owner = GetUnit();
  const TBaseUnite *watched = Watched.Get();
  if (owner != nullptr && watched != nullptr && !watched->IsVisibleForTeam(owner->GetTeam())) {
    Finish();
  }
}

void TUniteStateKordane_InterpretComportementAuto::On_Signal_GameplayUnite_4(
    TModularUnitInstance *) {
  if (TBaseUnite *owner = GetUnit()) {
    owner->DelayComportementAuto();
  }
  Finish();
}

void TUniteStateKordane_InterpretComportementAuto::FillState(TStream &stream) {
  TUniteState_WhileOrder::FillState(stream);
  WriteUnitReference(Watched.Get(), stream);
}

void TUniteStateKordane_InterpretComportementAuto::LoadState(TStream &stream) {
  TUniteState_WhileOrder::LoadState(stream);
  ReadUnitReference(stream, Watched);
}

} // namespace Qelvane::IA
