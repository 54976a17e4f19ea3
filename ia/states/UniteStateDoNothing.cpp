#include "ia/states/UniteStateDoNothing.h"

#include "ia/states/StateMachineEvents.h"

namespace Qelvane::IA {

bool TUniteState_DoNothing::OnEvent(std::int32_t kind, const TStateMachineEventParameters *) {
  if (kind != StateMachineEvent::OrderChanged) {
    return false;
  }
  if (IsCurrent()) {
    Restart();
  }
  return true;
}

} // namespace Qelvane::IA
