// The lock of the pooled allocator's arenas, pools and parameters. It cannot be the engine's
// recursive critical section: that one sits above the allocator and may allocate. This one is a
// word that is taken by compare-and-swap, spins a while when busy (holders keep it for a few
// hundred instructions) and then sleeps on the word. It is constant-initialised, so the static
// locks of the allocator need no creation step before the first allocation of the process.
#pragma once

#include <atomic>
#include <cstdint>

namespace Qelvane {

class AllocatorLock {
public:
  constexpr AllocatorLock() = default;
  AllocatorLock(const AllocatorLock &) = delete;
  AllocatorLock &operator=(const AllocatorLock &) = delete;

  // Takes the lock when it is free; true when taken. Never waits.
  bool TryLock() {
    std::uint32_t expected = Free;
    return state_.load(std::memory_order_relaxed) == Free &&
           state_.compare_exchange_strong(expected, Held, std::memory_order_acquire,
                                          std::memory_order_relaxed);
  }

  // Takes the lock, spinning and then sleeping while another thread holds it.
  void Lock() {
    if (!TryLock()) {
      LockContended();
    }
  }

  // Releases the lock and wakes one sleeper, if any.
  void Unlock() {
    if (state_.exchange(Free, std::memory_order_release) == HeldWithSleepers) {
      state_.notify_one();
    }
  }

private:
  // Retries of a contended Lock before it sleeps.
  static constexpr int SpinCount = 4000;
  // Retries between two processor pauses: a pause lasts over a hundred cycles on current
  // processors, and a spinning thread must give up soon when the holder is not running.
  static constexpr int PauseInterval = 64;

  static constexpr std::uint32_t Free = 0;
  static constexpr std::uint32_t Held = 1;
  static constexpr std::uint32_t HeldWithSleepers = 2;

  void LockContended();

  std::atomic<std::uint32_t> state_{Free};
};

// Holds an AllocatorLock for a scope.
class AllocatorLockGuard {
public:
  explicit AllocatorLockGuard(AllocatorLock &lock) : lock_(lock) { lock_.Lock(); }
  ~AllocatorLockGuard() { lock_.Unlock(); }
  AllocatorLockGuard(const AllocatorLockGuard &) = delete;
  AllocatorLockGuard &operator=(const AllocatorLockGuard &) = delete;

private:
  AllocatorLock &lock_;
};

} // namespace Qelvane
