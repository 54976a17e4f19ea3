#include "evaluable/SpawnIdList.h"

#include <algorithm>
#include <atomic>

namespace Qelvane::Evaluable {

namespace {

// Installed at start-up and by tests, read by every evaluation without a lock.
std::atomic<TSpawnIdListHook> SpawnIdListInstalledHook{nullptr};

} // namespace

TSpawnIdListHook SetSpawnIdListHook(TSpawnIdListHook hook) {
  return SpawnIdListInstalledHook.exchange(hook, std::memory_order_acq_rel);
}

TSpawnIdList GetSpawnIdList(const TEvaluationContext &context) {
  const TSpawnIdListHook hook = SpawnIdListInstalledHook.load(std::memory_order_acquire);
  if (hook == nullptr) {
    return {};
  }
  const TSpawnIdList list = hook(context);
  return list.Ids != nullptr ? list : TSpawnIdList{};
}

std::uint32_t GetSpawnRunLength(const TSpawnIdList &list, std::uint32_t start,
                                std::uint32_t count) {
  const std::uint32_t known = std::min(count, list.Count);
  if (start >= known) {
    return count - start;
  }
  std::uint32_t end = start + 1;
  while (end < known && list.Ids[end] == list.Ids[start]) {
    ++end;
  }
  return end - start;
}

} // namespace Qelvane::Evaluable
