#include "core/runtime/Semaphore.h"

#include "core/platform/Semaphore.h"

namespace Qelvane {

TSemaphore::TSemaphore(std::int32_t initialCount, std::int32_t maximumCount)
    : NativeSemaphore(std::make_unique<Platform::Semaphore>(initialCount, maximumCount)) {}

TSemaphore::~TSemaphore() = default;

void TSemaphore::Wait() {
  NativeSemaphore->Wait(Platform::kInfiniteWait);
}

bool TSemaphore::TryWait(std::uint32_t milliseconds) {
  return NativeSemaphore->Wait(milliseconds);
}

bool TSemaphore::Release(std::int32_t count) {
  return NativeSemaphore->Release(count);
}

void TSemaphore::WaitAndGiveBack() {
  NativeSemaphore->Wait(Platform::kInfiniteWait);
  NativeSemaphore->Release(1);
}

bool TSemaphore::IsBusy() {
  if (!NativeSemaphore->Wait(0)) {
    return true;
  }
  NativeSemaphore->Release(1);
  return false;
}

} // namespace Qelvane
