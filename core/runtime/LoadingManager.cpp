#include "core/runtime/LoadingManager.h"

#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"

namespace Qelvane {

TLoadingManager::TLoadingManager() : TSingleton(this) {
  Stopwatch.Restart();
}

void TLoadingManager::AddListener(TLoadingTickListener *listener) {
  Listeners.push_back(listener);
}

void TLoadingManager::RemoveListener(TLoadingTickListener *listener) {
  for (std::uint32_t i = 0; i < Listeners.size(); ++i) {
    if (Listeners[i] == listener) {
      Listeners.EraseAt(i);
      return;
    }
  }
}

void TLoadingManager::Tick() {
  if (Platform::CurrentThreadId() != GetMainThreadId() || !Enabled || InPass) {
    return;
  }
  if (Stopwatch.IsRunning() && Stopwatch.GetElapsedSeconds() < kTickInterval) {
    return;
  }
  struct TPassScope {
    bool &Flag;
    explicit TPassScope(bool &flag) : Flag(flag) { Flag = true; }
    ~TPassScope() { Flag = false; }
  } pass(InPass);
  // By index: a listener may unregister itself while it is called.
  for (std::uint32_t i = 0; i < Listeners.size(); ++i) {
    Listeners[i]->OnLoadingTick();
  }
  Stopwatch.Restart();
}

void CreateLoadingManager() {
  if (TLoadingManager::GetInstance() == nullptr) {
    new TLoadingManager();
  }
}

void DestroyLoadingManager() {
  delete TLoadingManager::GetInstance();
}

} // namespace Qelvane
