#include "core/platform/Thread.h"
#include "core/platform/Clock.h"
#include "core/platform/Event.h"
#include "core/platform/ThreadLocalSlot.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Qelvane::Platform {
namespace {

std::string ReadThreadComm(ThreadId thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

// A body that waits for its event and returns a fixed code.
struct Waiting {
  Event go{false, false};
  std::atomic<int> runs{0};
  static std::uint32_t Body(void *self) {
    auto *waiting = static_cast<Waiting *>(self);
    waiting->runs.fetch_add(1);
    waiting->go.Wait();
    return 42;
  }
};

TEST(Thread, BodyWaitsAtTheGateUntilStart) {
  Waiting waiting;
  Thread thread;
  ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
  EXPECT_NE(thread.Id(), 0u) << "known as soon as it is created";
  EXPECT_FALSE(thread.IsStarted());
  Sleep(30);
  EXPECT_EQ(waiting.runs.load(), 0);
  EXPECT_FALSE(thread.Join()) << "an unstarted thread cannot be joined";
  thread.Start();
  waiting.go.Set();
  std::uint32_t code = 0;
  EXPECT_TRUE(thread.Join(&code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(waiting.runs.load(), 1);
  EXPECT_FALSE(thread.IsCreated());
}

TEST(Thread, DestroyingAnUnstartedThreadNeverRunsItsBody) {
  Waiting waiting;
  {
    Thread thread;
    ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
  }
  EXPECT_EQ(waiting.runs.load(), 0);
}

TEST(Thread, TryJoinTimesOutWhileTheBodyRuns) {
  Waiting waiting;
  Thread thread;
  ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
  thread.Start();
  EXPECT_FALSE(thread.TryJoin(30));
  EXPECT_FALSE(thread.HasFinished());
  waiting.go.Set();
  std::uint32_t code = 0;
  EXPECT_TRUE(thread.TryJoin(5000, &code));
  EXPECT_EQ(code, 42u);
}

TEST(Thread, StackIsNeverBelowTheMinimum) {
  Waiting waiting;
  waiting.go.Set();
  for (std::size_t requested : {std::size_t(0), std::size_t(0x4000), std::size_t(0x18000),
                                std::size_t(16 * 1024 * 1024)}) {
    Thread thread;
    ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, requested), 0);
    EXPECT_GE(thread.StackSize(), kMinimumThreadStackSize);
    EXPECT_GE(thread.StackSize(), requested);
    thread.Start();
    EXPECT_TRUE(thread.Join());
  }
}

TEST(Thread, NamesAreVisibleToTheSystemAndCutTo15Bytes) {
  struct Case {
    const char *given;
    const char *seen;
  };
  const Case cases[] = {
      {"IA", "IA"},
      {"Sound Thread", "Sound Thread"},
      {"OperationWorker", "OperationWorker"},       // exactly 15
      {"RunnableObject Thread", "RunnableObject "}, // cut
      {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"}, // no half UTF-8 sequence
  };
  for (const Case &test : cases) {
    Waiting waiting;
    Thread thread;
    ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
    EXPECT_TRUE(thread.SetName(test.given));
    thread.Start();
    EXPECT_EQ(ReadThreadComm(thread.Id()), test.seen) << test.given;
    waiting.go.Set();
    thread.Join();
  }
}

TEST(Thread, CurrentThreadIdIsTheKernelId) {
  EXPECT_EQ(CurrentThreadId(), ThreadId(syscall(SYS_gettid)));
  ThreadId seen = 0;
  Thread thread;
  ASSERT_EQ(thread.Create(
                [](void *out) -> std::uint32_t {
                  *static_cast<ThreadId *>(out) = CurrentThreadId();
                  return 0;
                },
                &seen, 0),
            0);
  const ThreadId id = thread.Id();
  thread.Start();
  thread.Join();
  EXPECT_EQ(seen, id);
  EXPECT_NE(seen, CurrentThreadId());
}

TEST(ThreadPriority, LevelsMapInOrderAndUnknownLevelsAreBelowNormal) {
  for (int level = 1; level <= 6; ++level) {
    EXPECT_GT(PriorityLevelToNiceOffset(level), PriorityLevelToNiceOffset(level - 1));
  }
  EXPECT_EQ(PriorityLevelToNiceOffset(kPriorityNormal), 0);
  EXPECT_EQ(PriorityLevelToNiceOffset(7), PriorityLevelToNiceOffset(kPriorityBelowNormal));
  EXPECT_EQ(PriorityLevelToNiceOffset(-1), PriorityLevelToNiceOffset(kPriorityBelowNormal));
}

TEST(ThreadPriority, LoweringApplies) {
  Waiting waiting;
  Thread thread;
  ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
  const int base = getpriority(PRIO_PROCESS, id_t(getpid()));
  EXPECT_EQ(thread.SetPriority(kPriorityLowest), PriorityResult::Applied);
  EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(thread.Id())),
            std::min(19, base + PriorityLevelToNiceOffset(kPriorityLowest)));
  thread.Start();
  waiting.go.Set();
  thread.Join();
}

// Tests run as root; the child drops the capability to raise priorities, as an ordinary user has.
TEST(ThreadPriority, RefusedRaiseIsRecordedNotFatal) {
  ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
    rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_NICE, &none), 0);

    TestSupport::DebugOutputCapture output;
    Waiting waiting;
    Thread thread;
    ASSERT_EQ(thread.Create(&Waiting::Body, &waiting, 0), 0);
    const std::uint32_t before = RefusedPriorityRaiseCount();
    EXPECT_EQ(thread.SetPriority(kPriorityLowest), PriorityResult::Applied);
    EXPECT_EQ(thread.SetPriority(kPriorityHighest), PriorityResult::RaiseRefused);
    EXPECT_EQ(RefusedPriorityRaiseCount(), before + 1);
    EXPECT_EQ(output.Count("refused"), 1u);
    thread.Start();
    waiting.go.Set();
    std::uint32_t code = 0;
    EXPECT_TRUE(thread.Join(&code));
    EXPECT_EQ(code, 42u) << "the thread ran on at its old priority";
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(ThreadLocalSlot, ValuesDifferPerThreadAndTheHookRunsAtThreadEnd) {
  static std::atomic<int> destroyed{0};
  static std::atomic<void *> destroyedValue{nullptr};
  destroyed = 0;
  ThreadLocalSlot slot([](void *value) {
    destroyed.fetch_add(1);
    destroyedValue = value;
  });
  ASSERT_TRUE(slot.IsValid());
  int mine = 1;
  int theirs = 2;
  ASSERT_TRUE(slot.Set(&mine));

  struct Context {
    ThreadLocalSlot *slot;
    int *theirs;
    void *seenFirst;
    void *seenAfter;
  } context{&slot, &theirs, &mine, nullptr};
  Thread thread;
  ASSERT_EQ(thread.Create(
                [](void *raw) -> std::uint32_t {
                  auto *c = static_cast<Context *>(raw);
                  c->seenFirst = c->slot->Get();
                  c->slot->Set(c->theirs);
                  c->seenAfter = c->slot->Get();
                  return 0;
                },
                &context, 0),
            0);
  thread.Start();
  thread.Join();
  EXPECT_EQ(context.seenFirst, nullptr) << "a new thread starts empty";
  EXPECT_EQ(context.seenAfter, &theirs);
  EXPECT_EQ(slot.Get(), &mine) << "the other thread's value is its own";
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(destroyedValue.load(), &theirs);

  // A thread that leaves null behind gets no call.
  Thread empty;
  ASSERT_EQ(empty.Create([](void *) -> std::uint32_t { return 0; }, nullptr, 0), 0);
  empty.Start();
  empty.Join();
  EXPECT_EQ(destroyed.load(), 1);
  slot.Set(nullptr);
}

TEST(Clock, PerformanceCounterNeverGoesBack) {
  constexpr int kThreads = 4;
  std::atomic<std::uint64_t> published{0};
  std::atomic<int> backwards{0};
  struct Shared {
    std::atomic<std::uint64_t> *published;
    std::atomic<int> *backwards;
  } shared{&published, &backwards};
  Thread threads[kThreads];
  for (Thread &thread : threads) {
    ASSERT_EQ(thread.Create(
                  [](void *raw) -> std::uint32_t {
                    auto *s = static_cast<Shared *>(raw);
                    std::uint64_t last = PerformanceCounter();
                    for (int i = 0; i < 200000; ++i) {
                      // A reading published by any thread is never later than a reading taken
                      // after seeing it.
                      const std::uint64_t seen = s->published->load(std::memory_order_acquire);
                      const std::uint64_t now = PerformanceCounter();
                      if (now < last || now < seen) {
                        s->backwards->fetch_add(1);
                      }
                      last = now;
                      std::uint64_t expected = seen;
                      while (expected < now && !s->published->compare_exchange_weak(
                                                   expected, now, std::memory_order_release)) {
                      }
                    }
                    return 0;
                  },
                  &shared, 0),
              0);
  }
  for (Thread &thread : threads) {
    thread.Start();
  }
  for (Thread &thread : threads) {
    thread.Join();
  }
  EXPECT_EQ(backwards.load(), 0);
}

TEST(Clock, TickCountAndPerformanceCounterAgree) {
  const std::uint32_t ticks = TickCount();
  const std::uint64_t start = PerformanceCounter();
  Sleep(50);
  const std::uint32_t elapsedTicks = TickCount() - ticks; // wraps correctly
  const std::uint64_t elapsed = PerformanceCounter() - start;
  EXPECT_GE(elapsed, 50'000'000u);
  EXPECT_GE(elapsedTicks, 49u);
  EXPECT_LE(elapsedTicks, elapsed / 1'000'000u + 2);
  EXPECT_EQ(kPerformanceFrequency, 1'000'000'000u);
  const std::uint64_t a = ReadTimeStampCounter();
  Sleep(1);
  EXPECT_GT(ReadTimeStampCounter(), a);
}

TEST(Clock, LocalTimeMatchesTheCalendar) {
  const std::int64_t before = UnixTime();
  LocalTime now = GetLocalTime();
  time_t seconds = time_t(before);
  tm parts{};
  localtime_r(&seconds, &parts);
  EXPECT_EQ(now.year, parts.tm_year + 1900);
  EXPECT_EQ(now.month, parts.tm_mon + 1);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.dayOfWeek, 6);
  EXPECT_LE(now.milliseconds, 999);
}

} // namespace
} // namespace Qelvane::Platform
