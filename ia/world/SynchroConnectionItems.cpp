#include "ia/world/SynchroConnectionItems.h"

namespace Qelvane::IA {

void TSynchroConnectionProblemImpl::AfterExecute() {
  {
    Platform::Mutex::Guard guard(Network::TNetworkEngine::GetLock());
    if (Network::TNetworkEngine *engine = Network::TNetworkEngine::GetInstance()) {
      engine->NotifyConnectionListeners(Players, 0);
      if (!Players.empty()) {
        engine->RequestConnectionValidation(Players);
      }
    }
  }
  DeleteAfterExecute();
}

void TSynchroConnectionForceLeaveSession::AfterExecute() {
  {
    Platform::Mutex::Guard guard(Network::TNetworkEngine::GetLock());
    if (Network::TNetworkEngine *engine = Network::TNetworkEngine::GetInstance()) {
      engine->LeaveGameSession(kLeaveReason);
    }
  }
  DeleteAfterExecute();
}

} // namespace Qelvane::IA
