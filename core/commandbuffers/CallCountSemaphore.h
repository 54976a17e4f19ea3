// The counting semaphore of the evaluator's queue, kept in user space while it can be: the count
// of queued calls lives in one atomic word (negative while threads sleep), and the operating
// system's semaphore is touched only to put a consumer to sleep or to wake one. A consumer spins
// briefly before it sleeps, since a call usually arrives within microseconds when work flows.
#pragma once

#include "core/platform/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TCallCountSemaphore {
public:
  TCallCountSemaphore();
  TCallCountSemaphore(const TCallCountSemaphore &) = delete;
  TCallCountSemaphore &operator=(const TCallCountSemaphore &) = delete;

  // Adds units (count >= 1), waking as many sleeping consumers as it can serve.
  void Release(std::int32_t count = 1);
  // Takes a unit, sleeping until one is there.
  void Wait();
  // Takes a unit when one is there; false at once otherwise.
  bool TryWait();
  // Units available now (0 while consumers sleep).
  std::int32_t Count() const;

private:
  // Available units; below zero, minus the number of consumers asleep.
  std::atomic<std::int32_t> Units{0};
  Platform::Semaphore Sleepers;
};

} // namespace Qelvane
