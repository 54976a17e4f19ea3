#include "ia/states/UniteStateWhileOrder.h"

#include "ia/states/StateMachineEvents.h"

namespace Qelvane::IA {

bool TUniteState_WhileOrder::OnEvent(std::int32_t kind, const TStateMachineEventParameters *) {
  if (kind != StateMachineEvent::OrderChanged) {
    return false;
  }
  Finish();
  return true;
}

} // namespace Qelvane::IA
