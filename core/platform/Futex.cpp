#include "core/platform/Futex.h"

#include "core/platform/Clock.h"
#include "core/platform/Waitable.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Qelvane::Platform::Detail {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

std::uint64_t DeadlineAfter(std::uint32_t milliseconds) {
  if (milliseconds == kInfiniteWait) {
    return kNoDeadline;
  }
  return PerformanceCounter() + std::uint64_t(milliseconds) * 1000000ull;
}

bool FutexWait(std::atomic<std::uint32_t> &word, std::uint32_t expected, std::uint64_t deadline) {
  timespec absolute{};
  timespec *limit = nullptr;
  if (deadline != kNoDeadline) {
    if (PerformanceCounter() >= deadline) {
      return false;
    }
    absolute.tv_sec = time_t(deadline / 1000000000ull);
    absolute.tv_nsec = long(deadline % 1000000000ull);
    limit = &absolute;
  }
  // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, the clock of PerformanceCounter.
  long result = syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word),
                        FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, expected, limit, nullptr,
                        FUTEX_BITSET_MATCH_ANY);
  if (result != 0 && errno == ETIMEDOUT) {
    return false;
  }
  return true;
}

void FutexWake(std::atomic<std::uint32_t> &word, int count) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG,
          count, nullptr, nullptr, 0);
}

} // namespace Qelvane::Platform::Detail
