#include "network/NetworkEngine.h"

#include <algorithm>

namespace Qelvane::Network {
namespace {

TNetworkEngine *CurrentNetworkEngine = nullptr;

} // namespace

TNetworkEngine::~TNetworkEngine() {
  if (CurrentNetworkEngine == this) {
    CurrentNetworkEngine = nullptr;
  }
}

TNetworkEngine *TNetworkEngine::GetInstance() {
  return CurrentNetworkEngine;
}

void TNetworkEngine::SetInstance(TNetworkEngine *engine) {
  CurrentNetworkEngine = engine;
}

Platform::Mutex &TNetworkEngine::GetLock() {
  static Platform::Mutex lock;
  return lock;
}

void TNetworkEngine::ReportPlayerPerformance(std::int32_t player, std::int32_t value) {
  Performance[player] = value;
}

std::int32_t TNetworkEngine::GetPlayerPerformance(std::int32_t player) const {
  const auto found = Performance.find(player);
  return found != Performance.end() ? found->second : -1;
}

void TNetworkEngine::AddConnectionListener(IConnectionStateListener *listener) {
  if (!Listeners.Contains(listener)) {
    Listeners.push_back(listener);
  }
}

void TNetworkEngine::RemoveConnectionListener(IConnectionStateListener *listener) {
  auto *found = std::find(Listeners.begin(), Listeners.end(), listener);
  if (found != Listeners.end()) {
    Listeners.Erase(found, found + 1);
  }
}

void TNetworkEngine::NotifyConnectionListeners(const TPlayerWaitSet &players, std::int32_t value) {
  for (IConnectionStateListener *listener : Listeners) {
    listener->OnConnectionState(players, value);
  }
}

void TNetworkEngine::RequestConnectionValidation(const TPlayerWaitSet &players) {
  (void)players;
  ++ValidationRequests;
}

void TNetworkEngine::LeaveGameSession(std::int32_t reason) {
  LeaveReason = reason;
}

} // namespace Qelvane::Network
