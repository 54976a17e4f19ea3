// Internal to the platform layer: the kernel's futex wait and wake on a 32-bit word, with
// deadlines on the monotonic clock. Used by the waitable objects and the threads' gates.
#pragma once

#include <atomic>
#include <cstdint>

namespace Qelvane::Platform::Detail {

// Deadline on the monotonic clock in nanoseconds; kNoDeadline waits for ever.
constexpr std::uint64_t kNoDeadline = ~0ull;

// Deadline for a wait of the given milliseconds from now (kNoDeadline for kInfiniteWait).
std::uint64_t DeadlineAfter(std::uint32_t milliseconds);

// Sleeps while the word equals expected, until woken or the deadline; false when the deadline has
// passed. Returns early (true) on wake-ups and when the word differs: callers re-check.
bool FutexWait(std::atomic<std::uint32_t> &word, std::uint32_t expected, std::uint64_t deadline);

// Wakes up to count threads sleeping on the word.
void FutexWake(std::atomic<std::uint32_t> &word, int count);

} // namespace Qelvane::Platform::Detail
