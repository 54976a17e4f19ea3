#include "ia/states/UniteStateKordaneStandBy.h"

#include "ia/states/UnitStateFactory.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration StandByRegistration({UnitStateId::StandBy},
                                                 &MakeUnitState<TUniteStateKordane_StandBy>);

} // namespace

TUniteStateKordane_StandBy::TUniteStateKordane_StandBy(IUnitStateStack *module)
    : TUniteState_WhileOrder(module) {
  SetKind(UnitStateId::StandBy);
}

bool TUniteStateKordane_StandBy::Execute() {
  Finish();
  return false;
}

} // namespace Qelvane::IA
