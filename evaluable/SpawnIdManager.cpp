#include "evaluable/SpawnIdManager.h"

namespace Qelvane {

TSpawnIdManager::TSpawnIdManager() : TSingleton<TSpawnIdManager, 0>(this) {}

std::uint32_t TSpawnIdManager::TakeSpawnId() {
  std::uint32_t id = Counter.fetch_add(1, std::memory_order_relaxed) + 1;
  if (id == NoSpawnId) {
    id = Counter.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  return id;
}

} // namespace Qelvane
