#include "network/MatchMakingCache.h"

namespace Qelvane::Network {
namespace {

TMatchMakingCache *CurrentMatchMakingCache = nullptr;
TProfileEventManager *CurrentProfileEventManager = nullptr;

} // namespace

TMatchMakingCache *TMatchMakingCache::GetInstance() {
  return CurrentMatchMakingCache;
}

void TMatchMakingCache::SetInstance(TMatchMakingCache *cache) {
  CurrentMatchMakingCache = cache;
}

TProfileEventManager *TProfileEventManager::GetInstance() {
  return CurrentProfileEventManager;
}

void TProfileEventManager::SetInstance(TProfileEventManager *manager) {
  CurrentProfileEventManager = manager;
}

} // namespace Qelvane::Network
