#include "core/runtime/ThreadHooks.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/StackOverflowGuard.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <atomic>

namespace Qelvane {

namespace {

std::atomic<int32_t> g_LiveThreadCount{0};

} // namespace

void ReserveStackGuarantee() {
  if (!Platform::GuardCurrentThreadStack()) {
    Platform::WriteDebugOutput(
        "Unable to SetThreadStackGuarantee, Stack Overflows won't be caught properly!\n");
  }
}

void QelCore_StartupThread() {
  ReserveStackGuarantee();
  if (TThreadLocalStorageManager *storage = TThreadLocalStorageManager::GetInstance()) {
    storage->RegisterCurrentThread();
  }
  g_LiveThreadCount.fetch_add(1, std::memory_order_acq_rel);
}

void QelCore_CleanupThread() {
  if (TThreadLocalStorageManager *storage = TThreadLocalStorageManager::GetInstance()) {
    storage->UnregisterCurrentThread();
  }
  g_LiveThreadCount.fetch_sub(1, std::memory_order_acq_rel);
  Platform::UnguardCurrentThreadStack();
}

int32_t GetLiveThreadCount() {
  return g_LiveThreadCount.load(std::memory_order_acquire);
}

} // namespace Qelvane
