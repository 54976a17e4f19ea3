#include "core/memory/AllocatorLock.h"

#include "core/platform/Thread.h"

namespace Qelvane {

void AllocatorLock::LockContended() {
  for (int spin = 1; spin <= SpinCount; ++spin) {
    if (state_.load(std::memory_order_relaxed) == Free && TryLock()) {
      return;
    }
    if (spin % PauseInterval == 0) {
      Platform::SpinPause();
    }
  }
  // Announce a sleeper; whoever unlocks then wakes one. Taking the word with the sleeper mark
  // is conservative: at worst one unneeded wake-up.
  while (state_.exchange(HeldWithSleepers, std::memory_order_acquire) != Free) {
    state_.wait(HeldWithSleepers, std::memory_order_relaxed);
  }
}

} // namespace Qelvane
