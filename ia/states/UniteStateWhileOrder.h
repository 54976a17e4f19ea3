// A unit state that lasts while the order that created it stands: the order-changed event ends
// it (and every state above it), so that the states below see the new order.
#pragma once

#include "ia/states/UniteState.h"

namespace Qelvane::IA {

class TUniteState_WhileOrder : public TUniteState {
public:
  using TUniteState::TUniteState;
  // The order-changed event ends the state and is handled; other events are not.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
};

} // namespace Qelvane::IA
