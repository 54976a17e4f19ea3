#include "ia/world/SynchroConnectionProblemImpl.h"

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

} // namespace Qelvane::IA
