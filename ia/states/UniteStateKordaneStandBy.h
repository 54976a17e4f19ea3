// The hold-position state: the unit stays where it is until it is given another order, which
// ends the state and reaches the states below it.
#pragma once

#include "ia/states/UniteStateWhileOrder.h"

namespace Qelvane::IA {

class TUniteStateKordane_StandBy : public TUniteState_WhileOrder {
public:
  explicit TUniteStateKordane_StandBy(IUnitStateStack *module);
  // Ends the state and leaves the new order to the states below (never handled).
  bool Execute() override;
};

} // namespace Qelvane::IA
