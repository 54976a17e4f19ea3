// The resting state of a building: it engages the target of an Attack order (through the
// building attack state) and ignores every other order.
#pragma once

#include "ia/states/UniteStateDoNothing.h"

namespace Qelvane::IA {

class TUniteState_BatimentStand : public TUniteState_DoNothing {
public:
  explicit TUniteState_BatimentStand(IUnitStateStack *module);
  // An Attack order pushes the building attack state on its target; other orders do nothing.
  void Restart() override;
};

} // namespace Qelvane::IA
