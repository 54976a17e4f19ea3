// The resting unit state: idle, it swallows order changes and restarts (Restart, empty here) when
// it is current, when it is entered and when the states above it end. Resting states of concrete
// units derive from it and look at the current order in Restart.
#pragma once

#include "ia/states/UniteState.h"

namespace Qelvane::IA {

class TUniteState_DoNothing : public TUniteState {
public:
  using TUniteState::TUniteState;
  bool IsIdle() const override { return true; }
  // The order-changed event restarts the state when it is current, and is handled either way;
  // other events are not.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  void Start() override { Restart(); }
  void OnOrderFinished() override { Restart(); }
  // Looks at the unit's situation afresh.
  virtual void Restart() {}
};

} // namespace Qelvane::IA
