#include "core/runtime/ThreadIdentity.h"

#include "core/platform/Thread.h"

#include <atomic>

namespace Qelvane {

namespace {

const uint32_t g_MainThreadId = Platform::CurrentThreadId();
std::atomic<uint32_t> g_SimulationThreadId{0};
std::atomic<uint32_t> g_DiskThreads[kMaximumDiskThreads] = {};

} // namespace

uint32_t GetMainThreadId() {
  return g_MainThreadId;
}

uint32_t GetSimulationThreadId() {
  return g_SimulationThreadId.load(std::memory_order_acquire);
}

void SetSimulationThreadId(uint32_t threadId) {
  g_SimulationThreadId.store(threadId, std::memory_order_release);
}

void RegisterDiskThread(uint32_t threadId) {
  for (std::atomic<uint32_t> &entry : g_DiskThreads) {
    uint32_t expected = 0;
    if (entry.compare_exchange_strong(expected, threadId, std::memory_order_release)) {
      return;
    }
  }
}

bool IsDiskThread() {
  const uint32_t self = Platform::CurrentThreadId();
  for (const std::atomic<uint32_t> &entry : g_DiskThreads) {
    if (entry.load(std::memory_order_acquire) == self) {
      return true;
    }
  }
  return false;
}

} // namespace Qelvane
