#include "ia/states/UniteStateBatimentStand.h"

#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration BatimentStandRegistration(
    {UnitStateId::BatimentStand}, &MakeUnitState<TUniteState_BatimentStand>);

} // namespace

TUniteState_BatimentStand::TUniteState_BatimentStand(IUnitStateStack *module)
    : TUniteState_DoNothing(module) {
  SetKind(UnitStateId::BatimentStand);
}

void TUniteState_BatimentStand::Restart() {
  TBaseUnite *unit = GetUnit();
  const TUnitOrder *order = unit != nullptr ? unit->GetCurrentOrder() : nullptr;
  if (order == nullptr || order->Type != TOrderType::Attack) {
    return;
  }
  if (TUniteState *attack = PushUnitState(UnitStateId::BatimentAttack)) {
    attack->InitWithUnit(dynamic_cast<TBaseUnite *>(order->Target.GetUnit()));
  }
}

} // namespace Qelvane::IA
