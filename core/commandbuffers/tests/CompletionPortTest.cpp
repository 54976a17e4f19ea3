#include "core/commandbuffers/DeferredPushCommandBuffer.h"
#include "core/commandbuffers/SoftwareCommandBuffer.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/commandbuffers/tests/CommandBufferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::EventLog;
using TestSupport::MakeRecordingCall;
using TWritePortRef = refptr<TSoftwareCommandBufferWritePort>;
using TPortPool = TPoolAllocation<TSoftwareCommandBufferCompletionPort>;
using TBufferPool = TPoolAllocation<TSoftwareCommandBuffer>;

// A threaded evaluator and a port owned by the test's thread.
class CompletionPortTest : public ::testing::Test {
protected:
  TSoftwareCommandBufferEvaluator Evaluator{"PORT", false, 3, 3};

  std::unique_ptr<TSoftwareCommandBufferCompletionPort> MakePort(bool ordered = false,
                                                                 bool help = false) {
    return std::make_unique<TSoftwareCommandBufferCompletionPort>(
        &Evaluator, Platform::CurrentThreadId(), "Test port", 30000, help, ordered, nullptr);
  }
};

TEST_F(CompletionPortTest, AnEmptyPortCompletesAtItsReleaseAndSubmitsItsCompletionCallOnce) {
  EventLog log;
  auto port = MakePort();
  TWritePortRef writePort;
  TDeferredCallHolder completion = MakeRecordingCall(log, "complete");
  port->OpenWithCompletionCall(writePort, completion, 0, 3);
  EXPECT_FALSE(completion);
  EXPECT_EQ(port->GetState(), 11u);
  EXPECT_EQ(writePort->GetReferenceCount(), 1);
  port->Close(writePort);
  EXPECT_FALSE(writePort);
  EXPECT_EQ(port->GetState() & (TSoftwareCommandBufferCompletionPort::StatePending |
                                TSoftwareCommandBufferCompletionPort::StateWritePortAlive |
                                TSoftwareCommandBufferCompletionPort::StateOpen),
            0u);
  EXPECT_EQ(port->GetCurrentWritePort(), nullptr);
  while (log.Get().empty()) {
    Platform::Sleep(1);
  }
  port->WaitForCompletion(false); // returns at once
  Platform::Sleep(5);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"complete"}));
}

void RecordAndPushChild(EventLog *log, std::string name) {
  log->AddWithThread(name);
  GetCurrentWritePort()->PushCall(
      CreateDeferredCall("Child", &TestSupport::RecordEvent, log, name + " child"));
}

TEST_F(CompletionPortTest, HoldModeStartsNothingBeforeTheOwnersRelease) {
  EventLog log;
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, TSoftwareCommandBufferWritePort::ModeHold, 3);
  for (const char *name : {"A", "B", "C"}) {
    writePort->PushCall(CreateDeferredCall("Push", &RecordAndPushChild, &log, std::string(name)));
  }
  Platform::Sleep(20);
  EXPECT_TRUE(log.Get().empty());
  EXPECT_EQ(Evaluator.GetQueuedCallCount(), 0);
  port->Close(writePort);
  std::vector<std::string> events = log.Get();
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"A", "A child", "B", "B child", "C", "C child"}));
}

TEST_F(CompletionPortTest, PortLevelAppliesToLevelMinusOneAndARaisedWaitUsesLevelOne) {
  TSoftwareCommandBufferEvaluator idle("IDLE", false, 0, 3); // queues, never runs by itself
  EventLog log;
  TSoftwareCommandBufferCompletionPort port(&idle, Platform::CurrentThreadId(), "Levels", 30000,
                                            true, false, nullptr);
  TWritePortRef writePort;
  port.Open(writePort, 0, 3);
  writePort->PushCall(MakeRecordingCall(log, "at 3"));
  writePort->PushCall(MakeRecordingCall(log, "at 6"), 6);
  EXPECT_TRUE(idle.TryEvaluateOne(2)); // nothing up to level 2
  EXPECT_FALSE(idle.TryEvaluateOne(3));
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"at 3"}));
  EXPECT_TRUE(idle.TryEvaluateOne(5));
  EXPECT_FALSE(idle.TryEvaluateOne(7));
  EXPECT_EQ(GetCurrentPortPriority(9), 9);
  writePort = nullptr;
  port.WaitForCompletion(true);
  EXPECT_EQ(port.GetPriorityLevel(), 1);
}

void PushForOwnerFromWorker(EventLog *log) {
  GetCurrentWritePort()->PushForOwner(
      CreateDeferredCall("Owner", &TestSupport::RecordEvent, log, std::string("owner call")));
}

TEST_F(CompletionPortTest, OwnerCallsRunOnTheOwnerThread) {
  EventLog log;
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  writePort->PushForOwner(MakeRecordingCall(log, "now"));
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"now"}));
  writePort->PushCall(CreateDeferredCall("Push", &PushForOwnerFromWorker, &log));
  port->Close(writePort);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"now", "owner call"}));
  for (Platform::ThreadId thread : log.GetThreads()) {
    EXPECT_EQ(thread, Platform::CurrentThreadId());
  }
}

TEST_F(CompletionPortTest, CloseCallsRunInPushOrderOnAnUnorderedPort) {
  EventLog log;
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  for (const char *name : {"A", "B", "C"}) {
    writePort->PushAtClose(MakeRecordingCall(log, name));
  }
  EXPECT_TRUE(log.Get().empty());
  port->Close(writePort);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CompletionPortTest, CloseCallsRunLargestStampFirstOnAnOrderedPort) {
  EventLog log;
  auto port = MakePort(true);
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  std::vector<TSequenceStamp> stamps;
  {
    TScopedEvaluationContext root;
    root.Get().PushCounter = 1;
    for (const char *name : {"A", "B", "C"}) {
      writePort->PushAtClose(MakeRecordingCall(log, name));
    }
  }
  port->Close(writePort);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"C", "B", "A"}));
}

void RecordThreadAndPort(EventLog *log, std::string name, std::vector<void *> *ports) {
  log->AddWithThread(name);
  ports->push_back(GetCurrentWritePort());
}

refptr<TSoftwareCommandBuffer> MakeBuffer(bool parallel) {
  return refptr<TSoftwareCommandBuffer>(new TSoftwareCommandBuffer(parallel));
}

TEST_F(CompletionPortTest, SequentialBufferInsideACallRunsBeforeItsContinuationOnOneThread) {
  EventLog log;
  std::vector<void *> ports;
  refptr<TSoftwareCommandBuffer> inner = MakeBuffer(false);
  for (const char *name : {"A", "B", "C"}) {
    inner->PushCall(
        CreateDeferredCall("Rec", &RecordThreadAndPort, &log, std::string(name), &ports));
  }
  refptr<TSoftwareCommandBuffer> outer = MakeBuffer(false);
  outer->PushCall(CreateDeferredCall("Rec", &RecordThreadAndPort, &log, std::string("X"), &ports));
  outer->PushCommandBuffer(std::move(inner));
  outer->PushCall(CreateDeferredCall("Rec", &RecordThreadAndPort, &log, std::string("K"), &ports));
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  TSoftwareCommandBufferWritePort *expected = writePort.Get();
  writePort->PushCommandBuffer(std::move(outer));
  port->Close(writePort);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"X", "A", "B", "C", "K"}));
  const auto threads = log.GetThreads();
  EXPECT_EQ(std::count(threads.begin(), threads.end(), threads[0]), 5);
  EXPECT_EQ(std::count(ports.begin(), ports.end(), expected), 5);
}

TEST_F(CompletionPortTest, ParallelBufferOfOneCallRunsRightAfterTheCallThenItsContinuation) {
  EventLog log;
  std::vector<void *> ports;
  refptr<TSoftwareCommandBuffer> inner = MakeBuffer(true);
  inner->PushCall(CreateDeferredCall("Rec", &RecordThreadAndPort, &log, std::string("A"), &ports));
  refptr<TSoftwareCommandBuffer> outer = MakeBuffer(false);
  outer->PushCommandBuffer(std::move(inner));
  outer->PushCall(CreateDeferredCall("Rec", &RecordThreadAndPort, &log, std::string("K"), &ports));
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  writePort->PushCommandBuffer(std::move(outer));
  port->Close(writePort);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "K"}));
  EXPECT_EQ(log.GetThreads()[0], log.GetThreads()[1]);
}

void SlowRecord(EventLog *log, std::string name) {
  Platform::Sleep(3);
  log->AddWithThread(name);
}

TEST_F(CompletionPortTest, ParallelBufferInsideACallHoldsItsContinuationUntilAllHaveFinished) {
  const std::int32_t portsBefore = TPortPool::GetInstance()->GetLiveCount();
  for (int round = 0; round < 3; ++round) {
    EventLog log;
    refptr<TSoftwareCommandBuffer> inner = MakeBuffer(true);
    for (int i = 0; i < 6; ++i) {
      inner->PushCall(CreateDeferredCall("Slow", &SlowRecord, &log, std::to_string(i)));
    }
    refptr<TSoftwareCommandBuffer> outer = MakeBuffer(false);
    outer->PushCommandBuffer(std::move(inner));
    outer->PushCall(MakeRecordingCall(log, "K"));
    auto port = MakePort();
    TWritePortRef writePort;
    port->Open(writePort, 0, 3);
    writePort->PushCommandBuffer(std::move(outer));
    port->Close(writePort);
    const std::vector<std::string> events = log.Get();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events.back(), "K");
  }
  EXPECT_EQ(TPortPool::GetInstance()->GetLiveCount(), portsBefore);
}

TEST_F(CompletionPortTest, AnAutoSuicidePortWithoutWaiterReturnsToItsPool) {
  EventLog log;
  const std::int32_t before = TPortPool::GetInstance()->GetLiveCount();
  TWritePortRef writePort;
  CreateAutoSuicidePort(writePort, &Evaluator, Platform::CurrentThreadId(), "Auto",
                        MakeRecordingCall(log, "complete"), 0, false, 30000, 3, nullptr);
  EXPECT_EQ(TPortPool::GetInstance()->GetLiveCount(), before + 1);
  writePort->PushCall(MakeRecordingCall(log, "work"));
  writePort = nullptr;
  while (log.Get().size() < 2) {
    Platform::Sleep(1);
  }
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"work", "complete"}));
  EXPECT_EQ(TPortPool::GetInstance()->GetLiveCount(), before);
}

TEST_F(CompletionPortTest, AnEmptyBufferIsOnlyReleased) {
  const std::int32_t before =
      TBufferPool::GetInstance() ? TBufferPool::GetInstance()->GetLiveCount() : 0;
  auto port = MakePort();
  TWritePortRef writePort;
  port->Open(writePort, 0, 3);
  refptr<TSoftwareCommandBuffer> empty = MakeBuffer(true);
  EXPECT_EQ(TBufferPool::GetInstance()->GetLiveCount(), before + 1);
  writePort->PushCommandBuffer(std::move(empty));
  EXPECT_EQ(TBufferPool::GetInstance()->GetLiveCount(), before);
  port->Close(writePort);
}

void PushTwoChildren(EventLog *log, std::string name) {
  log->Add(name);
  for (int i = 0; i < 2; ++i) {
    GetCurrentWritePort()->PushCall(CreateDeferredCall("Child", &SlowRecord, log, name + "+"));
  }
}

TEST_F(CompletionPortTest, PushCommandBufferWaitForCompletionWaitsForEverythingPushed) {
  EventLog log;
  refptr<TSoftwareCommandBuffer> buffer = MakeBuffer(true);
  for (int i = 0; i < 8; ++i) {
    buffer->PushCall(CreateDeferredCall("Fan", &PushTwoChildren, &log, std::to_string(i)));
  }
  TestSupport::RunOnEngineThread([&] { Evaluator.PushCommandBufferWaitForCompletion(buffer, 3); });
  EXPECT_EQ(log.Get().size(), 24u);
}

TEST_F(CompletionPortTest, ABufferRunsAtOnceThroughAnImmediateEvaluator) {
  TSoftwareCommandBufferEvaluator immediate("IMM", true, 0, 3);
  EventLog log;
  refptr<TSoftwareCommandBuffer> buffer = MakeBuffer(true);
  for (int i = 0; i < 3; ++i) {
    buffer->PushCall(CreateDeferredCall("Fan", &PushTwoChildren, &log, std::to_string(i)));
  }
  immediate.PushCommandBufferWaitForCompletion(buffer, 3);
  EXPECT_EQ(log.Get(),
            (std::vector<std::string>{"0", "0+", "0+", "1", "1+", "1+", "2", "2+", "2+"}));
}

// The simulation's parallel scan: an ordered port that does not help, opened in hold mode at level
// 5 under a root context; each slice hands its result back as a close call, and the results come
// back in the same order on every run, whatever the timing.
void ScanSlice(std::vector<int> *results, int slice) {
  Platform::Sleep(static_cast<std::uint32_t>((slice * 7) % 3));
  GetCurrentWritePort()->PushAtClose(CreateDeferredCall(
      "Gather", +[](std::vector<int> *out, int value) { out->push_back(value); }, results,
      slice * slice));
}

std::vector<int> RunScan(TSoftwareCommandBufferEvaluator &evaluator) {
  std::vector<int> results;
  TSoftwareCommandBufferCompletionPort port(&evaluator, Platform::CurrentThreadId(), "Scan", 30000,
                                            false, true, nullptr);
  TWritePortRef writePort;
  port.Open(writePort, TSoftwareCommandBufferWritePort::ModeHold, 5);
  {
    TScopedEvaluationContext root;
    for (int slice = 0; slice < 12; ++slice) {
      writePort->PushCall(CreateDeferredCall("Slice", &ScanSlice, &results, slice));
    }
  }
  port.Close(writePort);
  return results;
}

TEST_F(CompletionPortTest, AnOrderedScanGathersItsResultsInTheSameOrderOnEveryRun) {
  const std::vector<int> first = RunScan(Evaluator);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first.front(), 121); // the close call with the largest stamp runs first
  EXPECT_EQ(first.back(), 0);
  EXPECT_EQ(RunScan(Evaluator), first);
}

} // namespace
} // namespace Qelvane

namespace Qelvane {
namespace {

TEST_F(CompletionPortTest, HeldBuffersAndAfterIdleCallsRunOnlyOnceTheOwnerReleases) {
  EventLog log;
  auto port = MakePort(true);
  TWritePortRef writePort;
  port->Open(writePort, TSoftwareCommandBufferWritePort::ModeHold, 3);
  {
    TScopedEvaluationContext root;
    refptr<TSoftwareCommandBuffer> sequential = MakeBuffer(false);
    refptr<TSoftwareCommandBuffer> parallel = MakeBuffer(true);
    for (const char *name : {"S1", "S2"}) {
      sequential->PushCall(MakeRecordingCall(log, name));
    }
    for (const char *name : {"P1", "P2", "P3"}) {
      parallel->PushCall(MakeRecordingCall(log, name));
    }
    writePort->PushCommandBuffer(std::move(sequential));
    writePort->PushCommandBuffer(std::move(parallel));
    writePort->PushAfterIdle(MakeRecordingCall(log, "after idle"));
  }
  Platform::Sleep(10);
  EXPECT_TRUE(log.Get().empty());
  port->Close(writePort);
  std::vector<std::string> events = log.Get();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events.back(), "after idle");
  // A sequential buffer is one chain: in order, on one thread.
  const auto threads = log.GetThreads();
  const auto s1 = std::find(events.begin(), events.end(), "S1") - events.begin();
  const auto s2 = std::find(events.begin(), events.end(), "S2") - events.begin();
  EXPECT_LT(s1, s2);
  EXPECT_EQ(threads[s1], threads[s2]);
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"P1", "P2", "P3", "S1", "S2", "after idle"}));
}

} // namespace
} // namespace Qelvane
