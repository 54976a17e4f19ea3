// Condition variable over the engine's Mutex, timed on the monotonic clock so that a change of the
// wall clock neither shortens nor lengthens a timed wait.
#pragma once

#include <cstdint>

namespace Qelvane::Platform {

class Mutex;

class ConditionVariable {
public:
  ConditionVariable();
  ~ConditionVariable();
  ConditionVariable(const ConditionVariable &) = delete;
  ConditionVariable &operator=(const ConditionVariable &) = delete;

  // Releases the mutex (fully, however often the caller entered it), sleeps until woken, and takes
  // it again as deep as before. The caller must own the mutex. Spurious wake-ups are possible:
  // callers re-check their predicate.
  void Wait(Mutex &mutex);
  // As Wait, with a limit in milliseconds; false when the time ran out.
  bool WaitFor(Mutex &mutex, std::uint32_t milliseconds);
  // Wakes one waiter, if any.
  void WakeOne();
  // Wakes every waiter.
  void WakeAll();

private:
  // Opaque room for the system's condition variable (checked in ConditionVariable.cpp).
  alignas(8) unsigned char native_[48];
};

} // namespace Qelvane::Platform
