#include "core/runtime/Thread.h"
#include "core/runtime/BasicThread.h"
#include "core/runtime/Exception.h"
#include "core/runtime/RunnableObject.h"
#include "core/runtime/ThreadHooks.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/runtime/ThreadPriority.h"

#include "core/platform/Event.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// Stack of the test threads: the smallest the engine's threads ask for.
constexpr std::size_t kStack = 0x4000;

// A worker whose loop is driven by the test: each wait's answer is recorded.
class TRecordingThread final : public TBasicThread {
public:
  TRecordingThread() : TBasicThread(0, 3, kStack) {}
  ~TRecordingThread() override { Stop(); }

  std::vector<bool> Answers() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Answers;
  }
  Platform::Event Looping{false, false};
  Platform::Event Proceed{true, false};

private:
  void Loop() override {
    Looping.Set();
    Proceed.Wait();
    for (;;) {
      const bool stop = WaitForWakeOrStop(1000);
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Answers.push_back(stop);
      }
      if (stop) {
        // A set stop event answers every later wait at once.
        for (int i = 0; i < 3; ++i) {
          std::lock_guard<std::mutex> lock(m_Lock);
          m_Answers.push_back(WaitForWakeOrStop(0));
        }
        return;
      }
      if (m_Answers.size() > 20) {
        return;
      }
    }
  }
  std::mutex m_Lock;
  std::vector<bool> m_Answers;
};

TEST(BasicThread, WakesCollapseAndStopAnswersEveryWait) {
  TRecordingThread thread;
  EXPECT_FALSE(thread.IsStarted());
  thread.Start("Recording");
  EXPECT_TRUE(thread.IsStarted());
  ASSERT_TRUE(thread.Looping.Wait(5000));
  thread.Wake();
  thread.Wake();
  thread.Proceed.Set();
  Platform::Sleep(50);
  thread.Stop();
  EXPECT_TRUE(thread.IsFinished());
  const std::vector<bool> answers = thread.Answers();
  // Two wakes give one false answer; the next wait lasts until the stop, which then answers
  // every wait.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true, true}));
}

// Holds the end of the thread it was made on (its thread-local destructors run after the body
// returned) until the test lets it go, or gives up after a while.
struct TThreadExitGate {
  static inline std::atomic<bool> Open{false};
  static inline std::atomic<bool> GaveUp{false};
  static inline std::atomic<bool> Passed{false};
  ~TThreadExitGate() {
    for (int waited = 0; !Open.load() && waited < 3000; ++waited) {
      Platform::Sleep(1);
    }
    GaveUp = !Open.load();
    Passed = true;
  }
};

class TQuickThread final : public TBasicThread {
public:
  explicit TQuickThread(int level, bool holdExit = false)
      : TBasicThread(2, level, kStack), HoldExit(holdExit) {}
  std::atomic<bool> Ran{false};
  uint32_t SeenId = 0;

private:
  void Loop() override {
    SeenId = Platform::CurrentThreadId();
    if (HoldExit) {
      thread_local TThreadExitGate gate;
      (void)&gate;
    }
    Ran = true;
  }
  const bool HoldExit;
};

TEST(BasicThread, StopAfterLoopReturnedDoesNotWait) {
  const int32_t live = GetLiveThreadCount();
  TQuickThread thread(7, true);
  EXPECT_EQ(thread.GetPreferredProcessor(), 2);
  thread.Start("Quick");
  while (!thread.IsFinished()) {
    Platform::Sleep(1);
  }
  EXPECT_TRUE(thread.Ran);
  EXPECT_EQ(thread.SeenId, thread.GetThreadId());
  EXPECT_FALSE(thread.IsCurrentThread());
  // The loop has returned but the thread has not ended: it waits at its exit gate. A Stop that
  // waited for the thread's end would return only once the gate gave up.
  thread.Stop();
  thread.Stop();
  TThreadExitGate::Open = true;
  while (!TThreadExitGate::Passed.load()) {
    Platform::Sleep(1);
  }
  EXPECT_FALSE(TThreadExitGate::GaveUp.load()) << "Stop waited for the thread to end";
  EXPECT_EQ(GetLiveThreadCount(), live);
}

TEST(BasicThread, NeverStartedThreadNeverRuns) {
  auto *thread = new TQuickThread(3);
  delete thread;
}

TEST(ThreadPriority, LevelsMapToTheTableAndStrayLevelsToBelowNormal) {
  const int expected[] = {15, 2, 1, 0, -1, -2, -15};
  for (int level = 0; level < 7; ++level) {
    EXPECT_EQ(ThreadPriorityOfLevel(level), expected[level]);
  }
  EXPECT_EQ(ThreadPriorityOfLevel(7), ThreadPriorityOfLevel(4));
  EXPECT_EQ(ThreadPriorityOfLevel(-1), -1);
  EXPECT_TRUE(ApplyThreadPriority(Platform::CurrentThreadId(), 3));
}

// Writes every box to standard error, where death tests read it.
class TStderrPresenter final : public Platform::MessageBoxPresenter {
public:
  TStderrPresenter() { Platform::SetMessageBoxPresenter(this); }
  int Present(const Platform::MessageBoxRequest &request) override {
    std::string caption, text;
    for (char16_t c : request.caption) {
      caption.push_back(static_cast<char>(c));
    }
    for (char16_t c : request.text) {
      text.push_back(static_cast<char>(c));
    }
    std::fprintf(stderr, "[%s] %s", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return 1;
  }
};

class TThrowingThread final : public TBasicThread {
public:
  TThrowingThread() : TBasicThread(0, 3, kStack) {}

private:
  void Loop() override { throw EException("loop failed"); }
};

TEST(BasicThreadDeathTest, LoopFailureIsShownAndEndsTheProcess) {
  EXPECT_DEATH(
      {
        TStderrPresenter presenter;
        TThrowingThread thread;
        thread.Start("Throwing");
        thread.Stop();
        Platform::Sleep(5000);
      },
      // The caption and the first word are the exception's run-time type name, in whatever
      // spelling the platform gives it.
      "\\[[^]]*EException\\] [^ ]*EException raised in basic thread loop [0-9]+\nloop "
      "failed\n");
}

class TRunnable final : public TRunnableObject {
public:
  enum EMode { Poll, ThrowEngine, ThrowStd };
  explicit TRunnable(EMode mode) : m_Mode(mode) {}
  std::atomic<int> Polls{0};
  std::atomic<int32_t> LiveDuringRun{0};

private:
  void Run() override {
    LiveDuringRun = GetLiveThreadCount();
    if (m_Mode == ThrowEngine) {
      throw EException("run failed");
    }
    if (m_Mode == ThrowStd) {
      throw std::runtime_error("std failure");
    }
    while (!IsStopRequested()) {
      ++Polls;
      Platform::Sleep(1);
    }
  }
  EMode m_Mode;
};

TEST(RunnableObject, RunsUntilAskedToStop) {
  const int32_t live = GetLiveThreadCount();
  TRunnable runnable(TRunnable::Poll);
  EXPECT_EQ(runnable.GetCreatorThreadId(), Platform::CurrentThreadId());
  const uint32_t id = runnable.Start(4, 3, 0x4000, "RunnableObject Thread");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(id, runnable.GetThreadId());
  EXPECT_TRUE(runnable.IsRunning());
  while (runnable.Polls < 3) {
    Platform::Sleep(1);
  }
  runnable.RequestStopAndJoin();
  EXPECT_FALSE(runnable.IsRunning());
  EXPECT_TRUE(runnable.IsStopRequested());
  uint32_t exitCode = 99;
  EXPECT_TRUE(runnable.GetExitCode(exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(runnable.LiveDuringRun, live + 1);
  EXPECT_EQ(GetLiveThreadCount(), live);
}

TEST(RunnableObject, FailureIsShownAndEndsOnlyItsThread) {
  const int32_t live = GetLiveThreadCount();
  TestSupport::MessageBoxCapture boxes;
  TRunnable engineFailure(TRunnable::ThrowEngine);
  TRunnable stdFailure(TRunnable::ThrowStd);
  engineFailure.Start(0, 3, 0, "Failing");
  engineFailure.RequestStopAndJoin();
  stdFailure.Start(0, 3, 0, "FailingStd");
  stdFailure.RequestStopAndJoin();
  uint32_t exitCode = 0;
  ASSERT_TRUE(engineFailure.GetExitCode(exitCode));
  EXPECT_EQ(exitCode, 1u);
  // The running flag is cleared and the end hook ran although Run threw.
  EXPECT_FALSE(engineFailure.IsRunning());
  EXPECT_FALSE(stdFailure.IsRunning());
  EXPECT_EQ(GetLiveThreadCount(), live);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, u"Uncatched EException : run failed");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_EQ(requests[0].icon, 16u);
  EXPECT_EQ(requests[1].text, u"Uncatched std::exception : std failure");
}

TEST(RunnableObject, RunsOnTheCallingThread) {
  TRunnable runnable(TRunnable::ThrowEngine);
  EXPECT_THROW(runnable.RunOnCallingThread(), EException);
  EXPECT_FALSE(runnable.IsRunning());
}

uint32_t PlainRoutine(void *parameter) {
  static_cast<std::atomic<int> *>(parameter)->fetch_add(1);
  return 7;
}

TEST(Thread, RunsARoutineAndJoins) {
  std::atomic<int> calls{0};
  TThread thread;
  EXPECT_FALSE(thread.IsStarted());
  ASSERT_TRUE(thread.Start(&PlainRoutine, &calls, 3, 0x20000, "Planner"));
  EXPECT_TRUE(thread.IsStarted());
  uint32_t exitCode = 0;
  EXPECT_TRUE(thread.TryJoin(&exitCode));
  EXPECT_EQ(exitCode, 7u);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(thread.TryJoin());
  thread.ClearStarted();
  EXPECT_FALSE(thread.IsStarted());
}

TEST(ThreadIdentity, MainSimulationAndDiskThreads) {
  EXPECT_EQ(GetMainThreadId(), Platform::CurrentThreadId());
  EXPECT_EQ(GetSimulationThreadId(), 0u);
  SetSimulationThreadId(1234);
  EXPECT_EQ(GetSimulationThreadId(), 1234u);
  SetSimulationThreadId(0);
  EXPECT_FALSE(IsDiskThread());
  RegisterDiskThread(Platform::CurrentThreadId());
  EXPECT_TRUE(IsDiskThread());
}

#if !defined(QEL_SANITIZER_BUILD)
class TOverflowingThread final : public TBasicThread {
public:
  TOverflowingThread() : TBasicThread(0, 3, 0x10000) {}

private:
  static int Recurse(volatile char *previous, long depth) {
    volatile char frame[1024];
    frame[0] = previous ? previous[0] : 1;
    if (depth > 100000000) {
      return frame[0];
    }
    return Recurse(frame, depth + 1) + frame[0];
  }
  void Loop() override { Recurse(nullptr, 0); }
};

TEST(BasicThreadDeathTest, StackOverflowIsReported) {
  EXPECT_DEATH(
      {
        TOverflowingThread thread;
        thread.Start("Overflow");
        thread.Stop();
      },
      "Stack overflow in thread [0-9]+");
}
#endif

} // namespace
} // namespace Qelvane
