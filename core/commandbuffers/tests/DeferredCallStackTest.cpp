#include "core/commandbuffers/DeferredCallStack.h"
#include "core/commandbuffers/ASAPCallQueue.h"
#include "core/commandbuffers/tests/CommandBufferTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::EventLog;
using TestSupport::MakeRecordingCall;

void PushRecording(TDeferredCallStack &stack, EventLog &log, const char *event) {
  TDeferredCallHolder call = MakeRecordingCall(log, event);
  stack.Push(call);
  EXPECT_FALSE(call);
}

TEST(DeferredCallStack, ExecuteAndDestroyAllRunsOldestFirstAndEmptiesTheStack) {
  EventLog log;
  TDeferredCallStack stack;
  PushRecording(stack, log, "A");
  PushRecording(stack, log, "B");
  PushRecording(stack, log, "C");
  ExecuteAndDestroyAll(stack);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(stack.IsEmpty());
  ExecuteAndDestroyAll(stack); // an empty drain does nothing
  EXPECT_EQ(log.Get().size(), 3u);
}

TEST(DeferredCallStack, SingleOwnerPopAfterTakeAllYieldsTheLastPushedFirst) {
  EventLog log;
  TDeferredCallStack stack;
  PushRecording(stack, log, "A");
  PushRecording(stack, log, "B");
  PushRecording(stack, log, "C");
  const std::uint64_t tag = stack.GetTag();
  TDeferredCallStack taken;
  stack.TakeAll(taken);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.GetTag(), tag + 1);
  TDeferredCallHolder holder;
  ASSERT_TRUE(taken.PopSingleOwner(holder));
  holder->EvalNow(nullptr);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"C"}));
}

TEST(DeferredCallStack, PopOfAnEmptyStackLeavesTheHolderAlone) {
  EventLog log;
  TDeferredCallStack stack;
  TDeferredCallHolder holder = MakeRecordingCall(log, "kept");
  TAbstractDeferredCall *kept = holder.get();
  EXPECT_FALSE(stack.Pop(holder));
  EXPECT_EQ(holder.get(), kept);
}

struct TDrainFixture {
  TDeferredCallStack Stack;
  EventLog Log;
};

void PostDuringDrain(TDrainFixture *fixture) {
  fixture->Log.Add("first");
  TDeferredCallHolder later = MakeRecordingCall(fixture->Log, "posted during the drain");
  fixture->Stack.Push(later);
}

TEST(DeferredCallStack, ACallPostedDuringADrainRunsAtTheNextDrain) {
  TDrainFixture fixture;
  TDeferredCallHolder call = CreateDeferredCall("Post", &PostDuringDrain, &fixture);
  fixture.Stack.Push(call);
  ExecuteAndDestroyAll(fixture.Stack);
  EXPECT_EQ(fixture.Log.Get(), (std::vector<std::string>{"first"}));
  EXPECT_FALSE(fixture.Stack.IsEmpty());
  ExecuteAndDestroyAll(fixture.Stack);
  EXPECT_EQ(fixture.Log.Get(), (std::vector<std::string>{"first", "posted during the drain"}));
}

void Throw(std::string text, TestSupport::LifeCounter) {
  throw std::runtime_error(text);
}
void Live(EventLog *log, std::string text, TestSupport::LifeCounter) {
  log->Add(text);
}

TEST(DeferredCallStack, ThrowingCallsStrandNothingAndTheFirstFailureIsRethrownOnce) {
  std::atomic<int> alive{0};
  EventLog log;
  TDeferredCallStack stack;
  auto push = [&stack](TDeferredCallHolder call) { stack.Push(call); };
  push(CreateDeferredCall("Live", &Live, &log, std::string("A"), TestSupport::LifeCounter(&alive)));
  push(CreateDeferredCall("Throw", &Throw, std::string("first"), TestSupport::LifeCounter(&alive)));
  push(CreateDeferredCall("Live", &Live, &log, std::string("C"), TestSupport::LifeCounter(&alive)));
  push(
      CreateDeferredCall("Throw", &Throw, std::string("second"), TestSupport::LifeCounter(&alive)));
  push(CreateDeferredCall("Live", &Live, &log, std::string("E"), TestSupport::LifeCounter(&alive)));
  try {
    ExecuteAndDestroyAll(stack);
    FAIL() << "the failure was swallowed";
  } catch (const std::runtime_error &failure) {
    EXPECT_STREQ(failure.what(), "first");
  }
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "C", "E"}));
  EXPECT_EQ(alive.load(), 0);
  EXPECT_TRUE(stack.IsEmpty());
}

void CountRun(std::atomic<int> *runs) {
  runs->fetch_add(1, std::memory_order_relaxed);
}

TEST(DeferredCallStack, ConcurrentPushPopAndTakeAllLoseAndDuplicateNothing) {
  constexpr int kThreads = 4;
  constexpr int kCallsPerThread = 20000;
  TDeferredCallStack stack;
  std::atomic<int> runs{0};
  std::atomic<int> producersDone{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        TDeferredCallHolder call = CreateDeferredCall("Count", &CountRun, &runs);
        stack.Push(call);
        TDeferredCallHolder popped;
        if (i % 3 == 0 && stack.Pop(popped)) {
          popped->EvalNow(nullptr);
        }
      }
      producersDone.fetch_add(1);
    });
  }
  // A consumer that takes whole stacks while the producers run.
  threads.emplace_back([&] {
    while (producersDone.load() < kThreads) {
      TDeferredCallStack taken;
      stack.TakeAll(taken);
      TDeferredCallHolder call;
      while (taken.PopSingleOwner(call)) {
        call->EvalNow(nullptr);
      }
    }
  });
  for (std::thread &thread : threads) {
    thread.join();
  }
  TDeferredCallHolder call;
  while (stack.Pop(call)) {
    call->EvalNow(nullptr);
  }
  EXPECT_EQ(runs.load(), kThreads * kCallsPerThread);
}

TEST(ASAPCallQueue, PostedCallsRunOnTheDrainingThreadAndLeftoversAreDeleted) {
  std::atomic<int> alive{0};
  EventLog log;
  {
    TASAPCallQueue queue;
    ASSERT_EQ(TASAPCallQueue::GetInstance(), &queue);
    TestSupport::RunOnEngineThread([&] {
      TDeferredCallHolder call = MakeRecordingCall(log, "for 3D");
      TASAPCallQueue::GetInstance()->QueueFor3D.Push(call);
    });
    ExecuteAndDestroyAll(queue.QueueFor3D);
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"for 3D"}));
    EXPECT_EQ(log.GetThreads().front(), Platform::CurrentThreadId());
    TDeferredCallHolder left = CreateDeferredCall("Live", &Live, &log, std::string("never"),
                                                  TestSupport::LifeCounter(&alive));
    queue.QueueForIA.Push(left);
    EXPECT_EQ(alive.load(), 1);
  }
  EXPECT_EQ(alive.load(), 0);
  EXPECT_EQ(TASAPCallQueue::GetInstance(), nullptr);
  EXPECT_EQ(log.Get().size(), 1u);
}

} // namespace
} // namespace Qelvane
