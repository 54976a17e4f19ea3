#include "core/runtime/ConditionVariable.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Event.h"
#include "core/runtime/LockedCounter.h"
#include "core/runtime/Mutex.h"
#include "core/runtime/Semaphore.h"
#include "core/runtime/ShutdownGate.h"

#include "core/platform/Semaphore.h"
#include "core/platform/Thread.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// Generous bound for waits that must end: sanitizer builds on a loaded machine are slow.
constexpr std::uint32_t PatientMs = 10000;

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  TCriticalSection section;
  section.Enter("test");
  section.Enter();
  EXPECT_TRUE(section.TryEnter());
  bool otherEntered = true;
  std::thread([&] { otherEntered = section.TryEnter(); }).join();
  EXPECT_FALSE(otherEntered);
  section.Leave();
  section.Leave();
  section.Leave();
  std::thread([&] {
    otherEntered = section.TryEnter();
    if (otherEntered) {
      section.Leave();
    }
  }).join();
  EXPECT_TRUE(otherEntered);
}

TEST(CriticalSection, ScopedLocksSerialiseAndReleaseOnExceptions) {
  LockedCounter counter;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < 5000; ++i) {
        counter.Increment();
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(counter.Get(), 40000);
  EXPECT_EQ(counter.Decrement(), 39999);

  TCriticalSection section;
  try {
    TScopedLock lock(section);
    throw std::runtime_error("leave anyway");
  } catch (const std::runtime_error &) {
  }
  bool otherEntered = false;
  std::thread([&] {
    otherEntered = section.TryEnter();
    if (otherEntered) {
      section.Leave();
    }
  }).join();
  EXPECT_TRUE(otherEntered);
  TScopedLock none(nullptr); // holds nothing
}

TEST(Semaphore, IsBusyLeavesTheCountAsItWas) {
  TSemaphore empty(0, 1);
  EXPECT_TRUE(empty.IsBusy());
  EXPECT_EQ(empty.Native().Count(), 0);
  TSemaphore free(1, 1);
  EXPECT_FALSE(free.IsBusy());
  EXPECT_EQ(free.Native().Count(), 1);
  free.WaitAndGiveBack();
  EXPECT_EQ(free.Native().Count(), 1);
}

TEST(Semaphore, CountsUnitsUpToItsMaximum) {
  TSemaphore lock(1, 1);
  EXPECT_TRUE(lock.TryWait(0));
  EXPECT_FALSE(lock.TryWait(10));
  EXPECT_TRUE(lock.Release());
  EXPECT_FALSE(lock.Release()); // past the maximum: refused
  EXPECT_EQ(lock.Native().Count(), 1);

  // A counting signal released by another thread.
  TSemaphore done(0, TSemaphore::LargestCount);
  std::thread worker([&done] { EXPECT_TRUE(done.Release(3)); });
  for (int i = 0; i < 3; ++i) {
    done.Wait();
  }
  worker.join();
  EXPECT_TRUE(done.IsBusy());
}

TEST(Mutex, OtherThreadsWaitForTheOwner) {
  TMutex mutex("unused");
  mutex.Lock();
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    mutex.WaitAndRelease();
    passed.store(true);
  });
  Platform::Sleep(30);
  EXPECT_FALSE(passed.load());
  mutex.Unlock();
  waiter.join();
  EXPECT_TRUE(passed.load());
}

TEST(Event, AutoResetLetsOneWaitThroughAndManualStaysSet) {
  TEvent automatic(true, false);
  EXPECT_FALSE(automatic.Poll());
  automatic.Set();
  EXPECT_TRUE(automatic.TryWait(0));
  EXPECT_FALSE(automatic.TryWait(0));

  TEvent manual(false, true);
  manual.Wait();
  EXPECT_TRUE(manual.Poll());
  manual.Reset();
  EXPECT_FALSE(manual.TryWait(5));

  std::thread setter([&manual] { manual.Set(); });
  EXPECT_TRUE(manual.TryWait(PatientMs));
  setter.join();

  manual.Close();
  EXPECT_FALSE(manual.IsValid());
  manual.Set();
  manual.Wait(); // returns at once
  EXPECT_FALSE(manual.TryWait(0));
}

TEST(ConditionVariable, LongWaitWarnsOncePerIntervalAndGoesOnWaiting) {
  TestSupport::DebugOutputCapture capture;
  TCriticalSection section;
  TConditionVariable variable(section, "test", 20);
  bool ready = false;
  std::thread waiter([&] {
    section.Enter();
    while (!ready) {
      variable.Wait();
    }
    // The section is held again on return.
    EXPECT_TRUE(section.Native().IsOwnedByCurrentThread());
    section.Leave();
  });
  const char *line = "A TConditionVariable has waited more than 10 secs without being awoken!\n";
  for (std::uint32_t waited = 0; capture.Count(line) < 2 && waited < PatientMs; waited += 5) {
    Platform::Sleep(5);
  }
  section.Enter();
  ready = true;
  variable.WakeOne();
  section.Leave();
  waiter.join();
  EXPECT_GE(capture.Count(line), 2u);
  EXPECT_EQ(capture.Text().size(), capture.Count(line) * std::string(line).size());
}

TEST(ConditionVariable, TimedWaitReportsTimeOutOrWakeUp) {
  ProbeConditionVariableSupport();
  EXPECT_TRUE(HasNativeConditionVariables());
  TCriticalSection section;
  TConditionVariable variable(section, "test");
  section.Enter();
  EXPECT_TRUE(variable.TimedWait(10));
  section.Leave();

  int woken = 0;
  bool go = false;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      TScopedLock lock(section);
      while (!go) {
        variable.Wait();
      }
      ++woken;
    });
  }
  {
    TScopedLock lock(section);
    go = true;
    variable.WakeAll();
  }
  for (std::thread &waiter : waiters) {
    waiter.join();
  }
  EXPECT_EQ(woken, 3);

  bool signalled = false;
  std::thread signaller([&] {
    TScopedLock lock(section);
    signalled = true;
    variable.WakeOne();
  });
  {
    TScopedLock lock(section);
    bool timedOut = false;
    while (!signalled && !timedOut) {
      timedOut = variable.TimedWait(PatientMs);
    }
    EXPECT_FALSE(timedOut);
  }
  signaller.join();
}

TEST(ShutdownGate, ThreadsWhoseIdentifiersDifferByElevenShareASection) {
  EXPECT_EQ(ShutdownGateIndex(5), ShutdownGateIndex(5 + 11));
  EXPECT_EQ(ShutdownGateIndex(12345), ShutdownGateIndex(12345 + 11 * 77));
  EXPECT_NE(ShutdownGateIndex(5), ShutdownGateIndex(6));
  PassShutdownGate(); // open: passes at once
}

TEST(ShutdownGate, ClosedGateHoldsEveryThreadThatReachesIt) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    std::thread([] { PassShutdownGate(); }).join();
    CloseShutdownGate();
    std::atomic<bool> passed{false};
    Platform::Thread late;
    static std::atomic<bool> *flag = &passed;
    late.Create(
        [](void *) -> std::uint32_t {
          PassShutdownGate();
          flag->store(true);
          return 0;
        },
        nullptr, 0);
    late.Start();
    EXPECT_FALSE(late.TryJoin(100));
    EXPECT_FALSE(passed.load());
    late.Detach();
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

} // namespace
} // namespace Qelvane
