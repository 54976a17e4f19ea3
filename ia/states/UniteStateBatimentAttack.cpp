#include "ia/states/UniteStateBatimentAttack.h"

#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration BatimentAttackRegistration(
    {UnitStateId::BatimentAttack}, &MakeUnitState<TUniteState_BatimentAttack>);

} // namespace

TUniteState_BatimentAttack::TUniteState_BatimentAttack(IUnitStateStack *module)
    : TUniteState_WhileOrder(module) {
  SetKind(UnitStateId::BatimentAttack);
}

TUniteState_BatimentAttack::~TUniteState_BatimentAttack() { Disconnect(); }

TPackSignaux_BaseUnite_Manager_CPP *TUniteState_BatimentAttack::TargetPack() const {
  TBaseUnite *target = Target.Get();
  return target != nullptr ? target->Get_PackSignaux_BaseUnite() : nullptr;
}

void TUniteState_BatimentAttack::Connect() {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = TargetPack()) {
    pack->Connect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TUniteState_BatimentAttack::Disconnect() {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = TargetPack()) {
    pack->Disconnect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TUniteState_BatimentAttack::InitWithUnit(TBaseUnite *target) {
  Target = target;
  if (target == nullptr) {
    OrderDone();
    return;
  }
  Connect();
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr && unit->GetWeaponManager() != nullptr) {
    unit->GetWeaponManager()->SetTarget(target);
  }
}

void TUniteState_BatimentAttack::On_Signal_0(TModularUnitInstance *) {
  Disconnect();
  OrderDone();
}

void TUniteState_BatimentAttack::ReconnectSignals() {
  if (Target.Get() != nullptr) {
    Connect();
  }
}

void TUniteState_BatimentAttack::OnLeave() {
  TUniteState_WhileOrder::OnLeave();
  Disconnect();
}

void TUniteState_BatimentAttack::FillState(TStream &stream) {
  TUniteState_WhileOrder::FillState(stream);
  WriteUnitReference(Target.Get(), stream);
}

void TUniteState_BatimentAttack::LoadState(TStream &stream) {
  TUniteState_WhileOrder::LoadState(stream);
  ReadUnitReference(stream, Target);
}

} // namespace Qelvane::IA
