// Common base of the objects a thread can wait on alone or several at a time (events, semaphores,
// waitable mutexes), like Win32 kernel objects. Each object has its own small lock and a list of
// waiting threads; a wait on several objects registers with all of them, so any of them can wake
// it, and takes their locks in address order to decide atomically.
#pragma once

#include <cstdint>

namespace Qelvane::Platform {

// Time-out value meaning "wait for ever".
constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;

namespace Detail {
struct WaitableState;
struct MultipleWait;
} // namespace Detail

class Waitable {
public:
  Waitable(const Waitable &) = delete;
  Waitable &operator=(const Waitable &) = delete;

  // Waits until the object is signalled and takes it (resets an auto-reset event, takes a
  // semaphore unit, takes mutex ownership); false when the time-out ran out first.
  bool Wait(std::uint32_t milliseconds = kInfiniteWait);

protected:
  Waitable();
  ~Waitable();

  // Called under the object's lock: whether the given thread could take the object now.
  virtual bool IsAvailableLocked(std::uint32_t thread) const = 0;
  // Called under the object's lock when a wait by the given thread is satisfied by this object.
  virtual void TakeLocked(std::uint32_t thread) = 0;

  // Holds the object's lock for a scope; derived classes change their state under it.
  class StateLock {
  public:
    explicit StateLock(const Waitable &object);
    ~StateLock();
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;

  private:
    const Waitable &object_;
  };
  // Under the object's lock: wakes the waiting threads so they look at the object again.
  void WakeWaitersLocked();

private:
  friend struct Detail::MultipleWait;
  Detail::WaitableState *state_;
};

} // namespace Qelvane::Platform
