#include "core/platform/Clock.h"
#include "core/platform/ConditionVariable.h"
#include "core/platform/Event.h"
#include "core/platform/Mutex.h"
#include "core/platform/Semaphore.h"
#include "core/platform/Thread.h"
#include "core/platform/WaitMultiple.h"
#include "core/platform/WaitableMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Qelvane::Platform {
namespace {

// Runs a callable on a platform thread, joined on destruction.
class Runner {
public:
  explicit Runner(std::function<void()> body) : body_(std::move(body)) {
    EXPECT_EQ(thread_.Create(&Runner::Entry, this, 0), 0);
    thread_.Start();
  }
  ~Runner() { thread_.Join(); }
  Thread &GetThread() { return thread_; }

private:
  static std::uint32_t Entry(void *self) {
    static_cast<Runner *>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  Thread thread_;
};

double MillisecondsSince(std::uint64_t start) {
  return double(PerformanceCounter() - start) / 1e6;
}

// Waits (bounded) until the counter reaches the value.
bool ReachesWithin(const std::atomic<int> &counter, int value, std::uint32_t milliseconds) {
  const std::uint64_t start = PerformanceCounter();
  while (counter.load() < value) {
    if (MillisecondsSince(start) > milliseconds) {
      return false;
    }
    Sleep(1);
  }
  return true;
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet) {
  Event event(true, false);
  std::atomic<int> passed{0};
  std::vector<std::unique_ptr<Runner>> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.push_back(std::make_unique<Runner>([&] {
      event.Wait();
      passed.fetch_add(1);
    }));
  }
  Sleep(30);
  EXPECT_EQ(passed.load(), 0);
  for (int set = 1; set <= 4; ++set) {
    event.Set();
    ASSERT_TRUE(ReachesWithin(passed, set, 5000)) << "set " << set;
    Sleep(30); // room for a wrongly released second waiter to show up
    EXPECT_EQ(passed.load(), set);
    EXPECT_FALSE(event.IsSet()) << "the waiter that passed must have reset the event";
  }
  waiters.clear();
}

TEST(Event, AutoResetSetWithoutWaiterSatisfiesExactlyOneLaterWait) {
  Event event(true, false);
  event.Set();
  event.Set(); // a second set of a set event is not counted
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(false, false);
  std::atomic<int> passed{0};
  std::vector<std::unique_ptr<Runner>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(std::make_unique<Runner>([&] {
      event.Wait();
      passed.fetch_add(1);
    }));
  }
  event.Set();
  EXPECT_TRUE(ReachesWithin(passed, 3, 5000));
  waiters.clear();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.IsSet());
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
  Event initiallySet(false, true);
  EXPECT_TRUE(initiallySet.Wait(0));
}

TEST(Event, TimedWaitTimesOut) {
  Event event(true, false);
  const std::uint64_t start = PerformanceCounter();
  EXPECT_FALSE(event.Wait(60));
  const double waited = MillisecondsSince(start);
  EXPECT_GE(waited, 60.0);
  EXPECT_LT(waited, 2000.0);
}

TEST(WaitMultiple, AnyReturnsTheIndexOfTheSignalledObject) {
  Event first(true, false), second(true, false), third(true, false);
  Waitable *objects[] = {&first, &second, &third};
  Runner setter([&] {
    Sleep(20);
    second.Set();
  });
  EXPECT_EQ(WaitForAny(objects, 3, 5000), 1);
  EXPECT_FALSE(second.IsSet()) << "the auto-reset event that satisfied the wait is taken";
}

TEST(WaitMultiple, AnyPrefersTheLowestIndexAndTakesOnlyThatObject) {
  Event first(true, false), second(true, true), third(true, true);
  Semaphore units(0, 5);
  Waitable *objects[] = {&first, &units, &second, &third};
  EXPECT_EQ(WaitForAny(objects, 4, 0), 2);
  EXPECT_TRUE(third.IsSet());
  units.Release(1);
  EXPECT_EQ(WaitForAny(objects, 4, 0), 1);
  EXPECT_EQ(units.Count(), 0);
}

TEST(WaitMultiple, AnyTimesOut) {
  Event first(true, false), second(false, false);
  Waitable *objects[] = {&first, &second};
  const std::uint64_t start = PerformanceCounter();
  EXPECT_EQ(WaitForAny(objects, 2, 50), kWaitTimedOut);
  const double waited = MillisecondsSince(start);
  EXPECT_GE(waited, 50.0);
  EXPECT_LT(waited, 2000.0);
  EXPECT_EQ(WaitForAny(objects, 2, 0), kWaitTimedOut);
  EXPECT_EQ(WaitForAny(objects, 0, 0), kWaitTimedOut);
}

TEST(WaitMultiple, AllTakesAnEventAndAMutexTogether) {
  Event event(true, true);
  WaitableMutex mutex;
  Event release(true, false), held(true, false);
  Runner owner([&] {
    mutex.Lock();
    held.Set();
    release.Wait();
    EXPECT_TRUE(mutex.Unlock());
  });
  ASSERT_TRUE(held.Wait(5000));
  Waitable *objects[] = {&event, &mutex};
  EXPECT_FALSE(WaitForAll(objects, 2, 40));
  EXPECT_TRUE(event.IsSet()) << "a failed wait for all takes nothing";

  std::atomic<bool> done{false};
  Runner waiter([&] {
    EXPECT_TRUE(WaitForAll(objects, 2, 5000));
    EXPECT_EQ(mutex.Owner(), CurrentThreadId());
    EXPECT_FALSE(event.IsSet());
    done = true;
    EXPECT_TRUE(mutex.Unlock());
  });
  Sleep(30);
  EXPECT_FALSE(done.load()) << "the mutex is still held elsewhere";
  EXPECT_TRUE(event.IsSet());
  release.Set();
  const std::uint64_t start = PerformanceCounter();
  while (!done.load() && MillisecondsSince(start) < 5000) {
    Sleep(1);
  }
  EXPECT_TRUE(done.load());
}

TEST(WaitMultiple, AllRefusesTheSameObjectTwice) {
  Event event(false, true);
  Waitable *objects[] = {&event, &event};
  EXPECT_FALSE(WaitForAll(objects, 2, 0));
}

TEST(WaitableMutex, IsReentrantAndReleasedOnlyByItsOwner) {
  WaitableMutex mutex;
  mutex.Lock();
  mutex.Lock();
  std::atomic<bool> otherTook{false};
  {
    Runner other([&] {
      EXPECT_FALSE(mutex.Unlock()) << "only the owner releases";
      otherTook = mutex.Wait(20);
    });
  }
  EXPECT_FALSE(otherTook.load());
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_EQ(mutex.Owner(), CurrentThreadId());
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_EQ(mutex.Owner(), 0u);
  EXPECT_FALSE(mutex.Unlock());
}

TEST(Mutex, IsReentrantAndTryLockFailsForOthers) {
  Mutex mutex(4000);
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock()) << "the owner re-enters";
  mutex.Lock();
  auto otherTryLock = [&] {
    bool taken = false;
    {
      Runner other([&] {
        taken = mutex.TryLock();
        if (taken) {
          mutex.Unlock();
        }
      });
    }
    return taken;
  };
  EXPECT_FALSE(otherTryLock());
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_FALSE(otherTryLock()) << "still held once";
  EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
  mutex.Unlock();
  EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
  EXPECT_TRUE(otherTryLock());
}

TEST(Mutex, ExcludesConcurrentHolders) {
  Mutex mutex(4000);
  long counter = 0;
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  {
    std::vector<std::unique_ptr<Runner>> workers;
    for (int i = 0; i < kThreads; ++i) {
      workers.push_back(std::make_unique<Runner>([&] {
        for (int round = 0; round < kRounds; ++round) {
          Mutex::Guard guard(mutex);
          Mutex::Guard again(mutex);
          ++counter;
        }
      }));
    }
  }
  EXPECT_EQ(counter, long(kThreads) * kRounds);
}

TEST(Semaphore, ReleaseBeyondTheMaximumIsRefused) {
  Semaphore semaphore(0, 2);
  std::int32_t previous = -1;
  EXPECT_TRUE(semaphore.Release(2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(semaphore.Release(1));
  EXPECT_EQ(semaphore.Count(), 2) << "a refused release changes nothing";
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Release(2)) << "1 + 2 passes the maximum";
  EXPECT_FALSE(semaphore.Release(0));
  EXPECT_FALSE(semaphore.Release(-1));
  EXPECT_EQ(semaphore.Count(), 1);
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(0));
}

TEST(Semaphore, TimedWaitAndReleaseFromAnotherThread) {
  Semaphore semaphore(0, 0x7FFFFFFF);
  const std::uint64_t start = PerformanceCounter();
  EXPECT_FALSE(semaphore.Wait(40));
  EXPECT_GE(MillisecondsSince(start), 40.0);
  std::atomic<int> taken{0};
  {
    std::vector<std::unique_ptr<Runner>> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.push_back(std::make_unique<Runner>([&] {
        if (semaphore.Wait(5000)) {
          taken.fetch_add(1);
        }
      }));
    }
    Sleep(10);
    EXPECT_TRUE(semaphore.Release(3));
  }
  EXPECT_EQ(taken.load(), 3);
  EXPECT_EQ(semaphore.Count(), 0);
}

// Two threads hand a token back and forth: each wait returns as soon as its release lands, often
// before the releasing thread has made its kernel wake, and the next wait reuses the same stack.
// The waiter must not leave before that wake (run under valgrind, a wake on a left frame shows as
// a write below the stack pointer).
TEST(Semaphore, HandOversBetweenTwoThreadsNeverOutliveTheWaiter) {
  constexpr int kRounds = 2000;
  Semaphore ping(0, 1);
  Semaphore pong(0, 1);
  std::atomic<int> answered{0};
  {
    Runner other([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (!ping.Wait(5000)) {
          return;
        }
        answered.fetch_add(1);
        pong.Release(1);
      }
    });
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_TRUE(ping.Release(1));
      ASSERT_TRUE(pong.Wait(5000)) << i;
    }
  }
  EXPECT_EQ(answered.load(), kRounds);
  EXPECT_EQ(ping.Count(), 0);
  EXPECT_EQ(pong.Count(), 0);
}

TEST(ConditionVariable, WaitForTimesOutAndWakeOneWakes) {
  Mutex mutex(4000);
  ConditionVariable condition;
  mutex.Lock();
  const std::uint64_t start = PerformanceCounter();
  EXPECT_FALSE(condition.WaitFor(mutex, 40));
  EXPECT_GE(MillisecondsSince(start), 40.0);
  EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
  mutex.Unlock();

  bool ready = false;
  std::atomic<bool> woken{false};
  Runner waiter([&] {
    Mutex::Guard guard(mutex);
    while (!ready) {
      condition.Wait(mutex);
    }
    woken = true;
  });
  Sleep(10);
  {
    Mutex::Guard guard(mutex);
    ready = true;
    condition.WakeOne();
  }
  const std::uint64_t begin = PerformanceCounter();
  while (!woken.load() && MillisecondsSince(begin) < 5000) {
    Sleep(1);
  }
  EXPECT_TRUE(woken.load());
}

TEST(ConditionVariable, WaitReleasesAReenteredMutexAndRestoresItsDepth) {
  Mutex mutex(4000);
  ConditionVariable condition;
  bool signalled = false;
  mutex.Lock();
  mutex.Lock();
  Runner signaller([&] {
    Mutex::Guard guard(mutex); // only possible when the wait released both levels
    signalled = true;
    condition.WakeAll();
  });
  while (!signalled) {
    ASSERT_TRUE(condition.WaitFor(mutex, 5000));
  }
  mutex.Unlock();
  EXPECT_TRUE(mutex.IsOwnedByCurrentThread()) << "depth 2 restored";
  mutex.Unlock();
  EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
}

} // namespace
} // namespace Qelvane::Platform
