#include "ia/states/UniteStateKordaneInitUnit.h"

#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration InitUnitRegistration({UnitStateId::InitUnit},
                                                  &MakeUnitState<TUniteStateKordane_InitUnit>);
const TUnitStateRegistration
    InitCompanyRegistration({UnitStateId::InitCompany},
                            &MakeUnitState<TUniteStateKordane_InitCompany>);

} // namespace

TUniteStateKordane_InitUnit::TUniteStateKordane_InitUnit(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::InitUnit);
}

void TUniteStateKordane_InitUnit::Start() {
  TBaseUnite *unit = GetUnit();
  if (unit != nullptr && TUnitStateServices::Get().IsInBuilding(*unit)) {
    if (TModularUnitState *exit = PushState(UnitStateId::GoOutOfBuilding)) {
      exit->OnEnter();
      return;
    }
  }
  BecomeRoot();
}

void TUniteStateKordane_InitUnit::BecomeRoot() {
  if (TModularUnitState *root = ReplaceByPush(UnitStateId::Stand)) {
    root->OnEnter();
  }
}

TUniteStateKordane_InitCompany::TUniteStateKordane_InitCompany(IUnitStateStack *module)
    : TModularUnitState(module) {
  SetKind(UnitStateId::InitCompany);
}

void TUniteStateKordane_InitCompany::OnEnter() {
  if (TModularUnitState *root = ReplaceByPush(UnitStateId::CompanyStand)) {
    root->OnEnter();
  }
}

} // namespace Qelvane::IA
