#include "ia/world/MainThreadServices.h"

#include "network/NetworkEngine.h"
#include "network/OperationCallback.h"

#include <atomic>

namespace Qelvane::IA {
namespace {

// What a profile that cannot be saved answers.
constexpr std::int32_t kProfileNotSaved = 1;

std::atomic<TMainThreadServices *> RegisteredMainThreadServices{nullptr};

} // namespace

void TMainThreadServices::SaveProfile(TOperationCallback *callback) {
  if (callback != nullptr) {
    callback->Execute(kProfileNotSaved);
  }
}

void TMainThreadServices::LeaveGameSession(std::int32_t reason) {
  Platform::Mutex::Guard guard(Network::TNetworkEngine::GetLock());
  if (Network::TNetworkEngine *engine = Network::TNetworkEngine::GetInstance()) {
    engine->LeaveGameSession(reason);
  }
}

TMainThreadServices &GetMainThreadServices() {
  static TMainThreadServices defaults;
  TMainThreadServices *services = RegisteredMainThreadServices.load();
  return services != nullptr ? *services : defaults;
}

void SetMainThreadServices(TMainThreadServices *services) {
  RegisteredMainThreadServices.store(services);
}

} // namespace Qelvane::IA
