#include "evaluable/SpawnIdManager.h"

namespace Qelvane {

TSpawnIdManager::TSpawnIdManager(std::uint32_t last)
    : TSingleton<TSpawnIdManager, 0>(this), Counter(last) {}

std::uint32_t TSpawnIdManager::TakeSpawnId() {
  std::uint32_t id = Counter.fetch_add(1, std::memory_order_relaxed) + 1;
  if (id == NoSpawnId) {
    id = Counter.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  return id;
}

} // namespace Qelvane
