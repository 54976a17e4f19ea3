#include "core/platform/Waitable.h"

#include "core/platform/Clock.h"
#include "core/platform/Event.h"
#include "core/platform/Futex.h"
#include "core/platform/Semaphore.h"
#include "core/platform/Thread.h"
#include "core/platform/WaitMultiple.h"
#include "core/platform/WaitableMutex.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Qelvane::Platform {

namespace Detail {

// One waiting thread; lives on its stack for the duration of the wait. A waker that marked it
// under an object's lock wakes its word only after releasing that lock, when the waiter may
// already be leaving: the waiter does not leave (its word does not go out of scope) before every
// such wake has been made.
struct Waiter {
  std::atomic<std::uint32_t> signalled{0};
  std::atomic<std::uint32_t> wakesInFlight{0};

  Waiter() = default;
  Waiter(const Waiter &) = delete;
  Waiter &operator=(const Waiter &) = delete;
  ~Waiter() {
    // A waker between its unlock and its futex call is at most a few instructions from done.
    while (wakesInFlight.load(std::memory_order_acquire) != 0) {
      SpinPause();
    }
  }
};

// A waiter's entry in one object's list (a waiter on n objects has n links).
struct WaiterLink {
  Waiter *waiter = nullptr;
  WaiterLink *previous = nullptr;
  WaiterLink *next = nullptr;
};

struct WaitableState {
  // Waiters marked while the lock is held are woken once it is released, so that a woken thread
  // does not run straight into the lock its waker still holds.
  static constexpr int kDeferredWakes = 8;

  std::mutex lock;
  WaiterLink *first = nullptr;
  Waiter *deferred[kDeferredWakes];
  int deferredCount = 0;

  void Link(WaiterLink &link) {
    link.previous = nullptr;
    link.next = first;
    if (first != nullptr) {
      first->previous = &link;
    }
    first = &link;
  }

  void Unlink(WaiterLink &link) {
    if (link.previous != nullptr) {
      link.previous->next = link.next;
    } else {
      first = link.next;
    }
    if (link.next != nullptr) {
      link.next->previous = link.previous;
    }
    link.previous = link.next = nullptr;
  }

  // Marks every waiter under the lock. A wake deferred past the unlock is counted in the waiter,
  // which stays until it is made; the others are made under the lock, where the waiter cannot
  // leave (it unlinks itself under the same lock).
  void WakeAll() {
    for (WaiterLink *link = first; link != nullptr; link = link->next) {
      Waiter &waiter = *link->waiter;
      waiter.signalled.store(1, std::memory_order_release);
      if (deferredCount < kDeferredWakes) {
        waiter.wakesInFlight.fetch_add(1, std::memory_order_relaxed);
        deferred[deferredCount++] = &waiter;
      } else {
        FutexWake(waiter.signalled, 1);
      }
    }
  }

  void Unlock() {
    Waiter *wake[kDeferredWakes];
    const int count = deferredCount;
    std::copy(deferred, deferred + count, wake);
    deferredCount = 0;
    lock.unlock();
    for (int i = 0; i < count; ++i) {
      FutexWake(wake[i]->signalled, 1);
      // The last touch of the waiter: once the count is back to 0 it may leave.
      wake[i]->wakesInFlight.fetch_sub(1, std::memory_order_release);
    }
  }
};

// Spins before sleeping: a hand-over between two running threads is answered within microseconds,
// far sooner than a sleeping thread is scheduled again.
constexpr int kSpinsBeforeSleep = 200;

struct MultipleWait {
  // The shared engine of every wait: checks under all the objects' locks (taken in address order
  // so two multiple waits cannot deadlock), registers with every object when nothing is
  // available, sleeps, and checks again. Returns the index taken (0 for "all"), or -1.
  static int Run(Waitable *const *objects, std::uint32_t count, std::uint32_t milliseconds,
                 bool all) {
    if (count == 0 || count > kMaximumWaitObjects || objects == nullptr) {
      return kWaitTimedOut;
    }
    Waitable *ordered[kMaximumWaitObjects];
    std::copy(objects, objects + count, ordered);
    std::sort(ordered, ordered + count, std::less<Waitable *>());
    std::uint32_t unique = std::uint32_t(std::unique(ordered, ordered + count) - ordered);
    if (all && unique != count) {
      return kWaitTimedOut; // one object named twice can never be taken twice at once
    }

    const std::uint32_t self = CurrentThreadId();
    const std::uint64_t deadline = DeadlineAfter(milliseconds);
    Waiter waiter;
    WaiterLink links[kMaximumWaitObjects];

    LockAll(ordered, unique);
    for (;;) {
      int taken = TryTake(objects, count, self, all);
      if (taken >= 0) {
        UnlockAll(ordered, unique);
        return taken;
      }
      if (milliseconds == 0 ||
          (deadline != kNoDeadline && Platform::PerformanceCounter() >= deadline)) {
        UnlockAll(ordered, unique);
        return kWaitTimedOut;
      }
      waiter.signalled.store(0, std::memory_order_relaxed);
      for (std::uint32_t i = 0; i < unique; ++i) {
        links[i].waiter = &waiter;
        ordered[i]->state_->Link(links[i]);
      }
      UnlockAll(ordered, unique);
      for (int spin = 0;
           spin < kSpinsBeforeSleep && waiter.signalled.load(std::memory_order_acquire) == 0;
           ++spin) {
        SpinPause();
      }
      while (waiter.signalled.load(std::memory_order_acquire) == 0) {
        if (!FutexWait(waiter.signalled, 0, deadline)) {
          break;
        }
      }
      LockAll(ordered, unique);
      for (std::uint32_t i = 0; i < unique; ++i) {
        ordered[i]->state_->Unlink(links[i]);
      }
    }
  }

  static int TryTake(Waitable *const *objects, std::uint32_t count, std::uint32_t self, bool all) {
    if (!all) {
      for (std::uint32_t i = 0; i < count; ++i) {
        if (objects[i]->IsAvailableLocked(self)) {
          objects[i]->TakeLocked(self);
          return int(i);
        }
      }
      return -1;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!objects[i]->IsAvailableLocked(self)) {
        return -1;
      }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      objects[i]->TakeLocked(self);
    }
    return 0;
  }

  static void LockAll(Waitable *const *ordered, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      ordered[i]->state_->lock.lock();
    }
  }

  static void UnlockAll(Waitable *const *ordered, std::uint32_t count) {
    for (std::uint32_t i = count; i-- > 0;) {
      ordered[i]->state_->Unlock();
    }
  }
};

} // namespace Detail

Waitable::Waitable() : state_(new Detail::WaitableState) {}

Waitable::~Waitable() {
  delete state_;
}

bool Waitable::Wait(std::uint32_t milliseconds) {
  Waitable *self = this;
  return Detail::MultipleWait::Run(&self, 1, milliseconds, false) == 0;
}

Waitable::StateLock::StateLock(const Waitable &object) : object_(object) {
  object_.state_->lock.lock();
}

Waitable::StateLock::~StateLock() {
  object_.state_->Unlock();
}

void Waitable::WakeWaitersLocked() {
  state_->WakeAll();
}

int WaitForAny(Waitable *const *objects, std::uint32_t count, std::uint32_t milliseconds) {
  return Detail::MultipleWait::Run(objects, count, milliseconds, false);
}

bool WaitForAll(Waitable *const *objects, std::uint32_t count, std::uint32_t milliseconds) {
  return Detail::MultipleWait::Run(objects, count, milliseconds, true) == 0;
}

// Event ------------------------------------------------------------------------------------------

Event::Event(bool autoReset, bool initiallySet) : autoReset_(autoReset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  StateLock lock(*this);
  if (!set_) {
    set_ = true;
    WakeWaitersLocked();
  }
}

void Event::Reset() {
  StateLock lock(*this);
  set_ = false;
}

bool Event::IsSet() const {
  StateLock lock(*this);
  return set_;
}

bool Event::IsAvailableLocked(std::uint32_t) const {
  return set_;
}

void Event::TakeLocked(std::uint32_t) {
  if (autoReset_) {
    set_ = false;
  }
}

// Semaphore --------------------------------------------------------------------------------------

Semaphore::Semaphore(std::int32_t initialCount, std::int32_t maximumCount)
    : count_(0), maximum_(maximumCount < 1 ? 1 : maximumCount) {
  count_ = std::clamp(initialCount, 0, maximum_);
}

Semaphore::~Semaphore() = default;

bool Semaphore::Release(std::int32_t count, std::int32_t *previousCount) {
  StateLock lock(*this);
  if (previousCount != nullptr) {
    *previousCount = count_;
  }
  if (count < 1 || count > maximum_ - count_) {
    return false;
  }
  count_ += count;
  WakeWaitersLocked();
  return true;
}

std::int32_t Semaphore::Count() const {
  StateLock lock(*this);
  return count_;
}

bool Semaphore::IsAvailableLocked(std::uint32_t) const {
  return count_ > 0;
}

void Semaphore::TakeLocked(std::uint32_t) {
  --count_;
}

// WaitableMutex ----------------------------------------------------------------------------------

WaitableMutex::WaitableMutex() = default;

WaitableMutex::~WaitableMutex() = default;

bool WaitableMutex::Unlock() {
  StateLock lock(*this);
  if (owner_ != CurrentThreadId() || depth_ == 0) {
    return false;
  }
  if (--depth_ == 0) {
    owner_ = 0;
    WakeWaitersLocked();
  }
  return true;
}

std::uint32_t WaitableMutex::Owner() const {
  StateLock lock(*this);
  return owner_;
}

bool WaitableMutex::IsAvailableLocked(std::uint32_t thread) const {
  return owner_ == 0 || owner_ == thread;
}

void WaitableMutex::TakeLocked(std::uint32_t thread) {
  owner_ = thread;
  ++depth_;
}

} // namespace Qelvane::Platform
