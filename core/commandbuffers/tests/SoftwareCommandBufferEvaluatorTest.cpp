#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/commandbuffers/EvaluatorThreadCount.h"
#include "core/commandbuffers/SequenceStamp.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/commandbuffers/tests/CommandBufferTestSupport.h"
#include "core/runtime/RandomGenerator.h"
#include "core/runtime/StringHash.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::EventLog;
using TestSupport::MakeRecordingCall;

std::string ThreadName(Platform::ThreadId thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

void WaitUntil(const std::atomic<bool> &flag) {
  while (!flag.load()) {
    Platform::Sleep(1);
  }
}

TEST(EvaluatorThreadCount, FollowsTheCoreCountTable) {
  const std::pair<std::uint32_t, std::uint32_t> table[] = {
      {0, 1}, {1, 1}, {2, 2}, {3, 2},   {4, 3},   {5, 3},   {6, 4},
      {7, 5}, {8, 5}, {9, 6}, {18, 15}, {19, 16}, {24, 16}, {64, 16}};
  for (const auto &[cores, workers] : table) {
    EXPECT_EQ(GetEvaluatorThreadCount(cores), workers) << cores << " cores";
  }
  EXPECT_GE(GetAvailableProcessorCoreCount(), 1u);
  EXPECT_EQ(GetEvaluatorThreadCount(), GetEvaluatorThreadCount(GetAvailableProcessorCoreCount()));
  EXPECT_EQ(ProcessorCoresOrFallback(0), 4u) << "the platform could not tell";
  EXPECT_EQ(ProcessorCoresOrFallback(2), 2u);
}

struct TRendezvous {
  std::atomic<int> Arrived{0};
  int Expected = 0;
  EventLog Names;
};

void ArriveAndWaitForAll(TRendezvous *rendezvous) {
  rendezvous->Names.Add(ThreadName(Platform::CurrentThreadId()));
  rendezvous->Arrived.fetch_add(1);
  while (rendezvous->Arrived.load() < rendezvous->Expected) {
    Platform::Sleep(0);
  }
}

TEST(SoftwareCommandBufferEvaluator, MultiThreadedWorkersAreNamedAfterTheirIndex) {
  TSCBEvaluatorMultiThread evaluator(false, GetEvaluatorThreadCount(6));
  ASSERT_EQ(evaluator.GetThreadCount(), 4u);
  ASSERT_EQ(GetSCBEvaluator(true), &evaluator);
  TRendezvous rendezvous;
  rendezvous.Expected = 4;
  TSoftwareCommandBufferCompletionPort port(&evaluator, Platform::CurrentThreadId(), "Names", 30000,
                                            false, false, nullptr);
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, 0, 3);
  for (int i = 0; i < 4; ++i) {
    writePort->PushCall(CreateDeferredCall("Arrive", &ArriveAndWaitForAll, &rendezvous));
  }
  port.Close(writePort);
  const std::vector<std::string> names = rendezvous.Names.Get();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"MTSCBS_0", "MTSCBS_1", "MTSCBS_2", "MTSCBS_3"}));
}

TEST(SoftwareCommandBufferEvaluator, WorkerCountIsCappedAtSixteen) {
  TSoftwareCommandBufferEvaluator evaluator("CAP", false, 40, 3);
  EXPECT_EQ(evaluator.GetThreadCount(), 16u);
}

TEST(SoftwareCommandBufferSystem, DisabledMultiThreadingRunsEveryCallBeforeThePushReturns) {
  ASSERT_EQ(GetSCBEvaluator(true), nullptr);
  StartSoftwareCommandBufferSystem(true);
  TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
  ASSERT_NE(evaluator, nullptr);
  ASSERT_NE(GetSCBEvaluator(false), nullptr);
  EXPECT_EQ(evaluator->GetThreadCount(), 0u);
  EXPECT_TRUE(evaluator->IsImmediate());
  EventLog log;
  {
    TSoftwareCommandBufferCompletionPort port(evaluator, Platform::CurrentThreadId(), "Immediate",
                                              30000, true, false, nullptr);
    refptr<TSoftwareCommandBufferWritePort> writePort;
    port.Open(writePort, 0, 3);
    writePort->PushCall(MakeRecordingCall(log, "A"));
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"A"}));
    evaluator->Enqueue(MakeRecordingCall(log, "B"), 0);
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "B"}));
    port.Close(writePort);
  }
  for (Platform::ThreadId thread : log.GetThreads()) {
    EXPECT_EQ(thread, Platform::CurrentThreadId());
  }
  StopSoftwareCommandBufferSystem();
  EXPECT_EQ(GetSCBEvaluator(true), nullptr);
  EXPECT_EQ(GetSCBEvaluator(false), nullptr);
}

TEST(SoftwareCommandBufferSystem, EnabledMultiThreadingStartsOneWorkerPerSpareCore) {
  StartSoftwareCommandBufferSystem(false);
  EXPECT_EQ(GetSCBEvaluator(true)->GetThreadCount(), GetEvaluatorThreadCount());
  EXPECT_TRUE(GetSCBEvaluator(false)->IsImmediate());
  StopSoftwareCommandBufferSystem();
}

struct TChainObservation {
  EventLog Log;
  std::vector<TSoftwareCommandBufferWritePort *> Ports;
  std::mutex Lock;
};

void ObserveChainLink(TChainObservation *observation, const char *name) {
  observation->Log.AddWithThread(name);
  std::lock_guard<std::mutex> lock(observation->Lock);
  observation->Ports.push_back(GetCurrentWritePort());
}

TEST(SoftwareCommandBufferEvaluator, AContinuationChainRunsOnOneWorkerUnderOneWritePort) {
  TSoftwareCommandBufferEvaluator evaluator("CHAIN", false, 3, 3);
  TChainObservation observation;
  TSoftwareCommandBufferCompletionPort port(&evaluator, Platform::CurrentThreadId(), "Chain", 30000,
                                            false, false, nullptr);
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, 0, 3);
  TSoftwareCommandBufferWritePort *expectedPort = writePort.Get();
  TDeferredCallHolder head = CreateDeferredCall("X", &ObserveChainLink, &observation, "X");
  for (const char *name : {"K1", "K2", "K3"}) {
    AppendContinuation(head.get(),
                       CreateDeferredCall("K", &ObserveChainLink, &observation, name).release());
  }
  writePort->PushCall(std::move(head));
  port.Close(writePort);
  EXPECT_EQ(observation.Log.Get(), (std::vector<std::string>{"X", "K1", "K2", "K3"}));
  const std::vector<Platform::ThreadId> threads = observation.Log.GetThreads();
  EXPECT_NE(threads[0], Platform::CurrentThreadId());
  for (std::size_t i = 0; i < threads.size(); ++i) {
    EXPECT_EQ(threads[i], threads[0]);
    EXPECT_EQ(observation.Ports[i], expectedPort);
  }
}

void MarkRan(std::atomic<bool> *ran, TestSupport::LifeCounter) {
  ran->store(true);
}

TEST(SoftwareCommandBufferEvaluator, KillInMainThreadCallsLiveUntilTheMainThreadDrains) {
  ASSERT_EQ(GetMainThreadId(), Platform::CurrentThreadId());
  TSoftwareCommandBufferEvaluator evaluator("KILL", false, 1, 3);
  std::atomic<int> alive{0};
  std::atomic<bool> ran{false};
  std::atomic<bool> nextRan{false};
  std::atomic<int> nextAlive{0};
  TDeferredCallHolder call =
      CreateDeferredCall("Mark", &MarkRan, &ran, TestSupport::LifeCounter(&alive));
  call->KillInMainThread = true;
  evaluator.Enqueue(std::move(call), 0);
  WaitUntil(ran);
  // Queued only now, since a level pops last-in first: the single worker runs it only once it
  // has disposed of the first call.
  evaluator.Enqueue(
      CreateDeferredCall("Mark", &MarkRan, &nextRan, TestSupport::LifeCounter(&nextAlive)), 0);
  WaitUntil(nextRan);
  EXPECT_EQ(alive.load(), 1);
  TestSupport::RunOnEngineThread([&] { evaluator.DrainKillListOnMainThread(); });
  EXPECT_EQ(alive.load(), 1);
  evaluator.DrainKillListOnMainThread();
  EXPECT_EQ(alive.load(), 0);
}

void ThrowStandard() {
  throw std::runtime_error("boom");
}
void ThrowOther() {
  throw 42;
}

TEST(SoftwareCommandBufferEvaluator, AThrowingCallIsReportedAndTheExceptionReachesTheCaller) {
  TestSupport::MessageBoxCapture boxes;
  TSoftwareCommandBufferEvaluator evaluator("THROW", true, 0, 3);
  EXPECT_THROW(evaluator.ExecuteNow(CreateDeferredCall("Throw", &ThrowStandard), 0),
               std::runtime_error);
  EXPECT_THROW(evaluator.ExecuteNow(CreateDeferredCall("Throw", &ThrowOther), 0), int);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(
      requests[0].text,
      u"Le EvalNow de la commande \"NoDebugNameInNoFrameProfiler\" a jeté une exception!\nboom");
  EXPECT_EQ(requests[1].text,
            u"Le EvalNow de la commande \"NoDebugNameInNoFrameProfiler\" a jeté une exception!");
  EXPECT_EQ(requests[0].caption.find(u"Quit game ?") != std::u16string::npos, true);
  EXPECT_EQ(GetThreadCommandBufferData()->CurrentContext, nullptr);
  EXPECT_EQ(GetCurrentWritePort(), nullptr);
}

void StampTwoCalls(std::vector<TSequenceStamp> *stamps) {
  for (int i = 0; i < 2; ++i) {
    TDeferredCallHolder call = CreateDeferredCall(
        "Nothing", +[] {});
    StampDeferredCall(*call);
    stamps->push_back(call->SequenceStamp);
  }
}

TEST(SequenceStamp, CallsPushedInsideACallExtendItsStamp) {
  TSoftwareCommandBufferEvaluator evaluator("STAMP", true, 0, 3);
  std::vector<TSequenceStamp> stamps;
  TDeferredCallHolder parent = CreateDeferredCall("Stamp", &StampTwoCalls, &stamps);
  parent->SequenceStamp.push_back(4);
  evaluator.ExecuteNow(std::move(parent), 0);
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[0], (TSequenceStamp{4, 0}));
  EXPECT_EQ(stamps[1], (TSequenceStamp{4, 1}));

  TDeferredCallHolder outside = CreateDeferredCall(
      "Nothing", +[] {});
  EXPECT_ANY_THROW(StampDeferredCall(*outside));
  {
    TScopedEvaluationContext root;
    StampDeferredCall(*outside);
    EXPECT_EQ(outside->SequenceStamp, (TSequenceStamp{0}));
    StampDeferredCall(*outside); // a stamped call keeps its stamp
    EXPECT_EQ(outside->SequenceStamp, (TSequenceStamp{0}));
  }
}

TEST(SequenceStamp, OrdersLexicographicallyWithPrefixesFirst) {
  const TSequenceStamp four{4}, fourZero{4, 0}, fourOne{4, 1}, five{5}, big{0x80000000u};
  EXPECT_LT(CompareSequenceStamps(four, fourZero), 0);
  EXPECT_LT(CompareSequenceStamps(fourZero, five), 0);
  EXPECT_LT(CompareSequenceStamps(four, five), 0);
  EXPECT_LT(CompareSequenceStamps(fourZero, fourOne), 0);
  EXPECT_LT(CompareSequenceStamps(five, big), 0); // unsigned comparison
  EXPECT_GT(CompareSequenceStamps(fourOne, four), 0);
  EXPECT_EQ(CompareSequenceStamps(fourOne, TSequenceStamp{4, 1}), 0);
  EXPECT_LT(CompareSequenceStamps(TSequenceStamp{}, four), 0);
}

struct TSeedRecord {
  std::mutex Lock;
  std::map<std::string, std::pair<std::uint64_t, std::uint32_t>> Seeds;
};

void DrawAndRecord(TSeedRecord *record, std::string name);

void DrawAndFanOut(TSeedRecord *record, std::string name) {
  DrawAndRecord(record, name);
  for (int child = 0; child < 2; ++child) {
    GetCurrentWritePort()->PushCall(
        CreateDeferredCall("Child", &DrawAndRecord, record, name + "." + std::to_string(child)));
  }
}

void DrawAndRecord(TSeedRecord *record, std::string name) {
  TRandomGenerator &generator = GetCallRandomGenerator();
  const std::uint64_t seed = generator.GetSeedValue();
  const std::uint32_t draw = generator.NextUnsigned();
  std::lock_guard<std::mutex> lock(record->Lock);
  record->Seeds[name] = {seed, draw};
}

std::map<std::string, std::pair<std::uint64_t, std::uint32_t>>
RunSeededWork(TSoftwareCommandBufferEvaluator &evaluator) {
  TSeedRecord record;
  TSoftwareCommandBufferCompletionPort port(&evaluator, Platform::CurrentThreadId(), "Seeds", 30000,
                                            true, true, nullptr);
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, 0, 3);
  {
    TScopedEvaluationContext root;
    for (int i = 0; i < 24; ++i) {
      writePort->PushCall(CreateDeferredCall("Fan", &DrawAndFanOut, &record, std::to_string(i)));
    }
  }
  port.Close(writePort);
  return record.Seeds;
}

TEST(SequenceStamp, TwoRunsOfTheSameParallelWorkGiveEveryCallTheSameSeed) {
  TSoftwareCommandBufferEvaluator evaluator("SEED", false, 4, 3);
  const auto first = RunSeededWork(evaluator);
  const auto second = RunSeededWork(evaluator);
  ASSERT_EQ(first.size(), 72u);
  EXPECT_EQ(first, second);
  std::set<std::uint64_t> distinct;
  for (const auto &[name, seed] : first) {
    distinct.insert(seed.first);
  }
  EXPECT_EQ(distinct.size(), first.size());
  // The seed is a pure function of the stamp and the push counter.
  TDeferredCallHolder call = CreateDeferredCall(
      "Nothing", +[] {});
  call->SequenceStamp.push_back(3);
  EXPECT_EQ(
      ComputeCallRandomSeed(call.get(), 2),
      std::uint64_t(HashDjb2(reinterpret_cast<const char *>(call->SequenceStamp.data()),
                             reinterpret_cast<const char *>(call->SequenceStamp.data()) + 4)) +
          2);
  EXPECT_EQ(ComputeCallRandomSeed(nullptr, 5), 5u);
}

TEST(SoftwareCommandBufferEvaluator, ShuttingDownIdleWorkersReturnsOnceAllHaveEnded) {
  const std::int32_t before = GetLiveThreadCount();
  auto *evaluator = new TSoftwareCommandBufferEvaluator("IDLE", false, 4, 3);
  while (evaluator->GetActiveLoopCount() != 4) {
    Platform::Sleep(1);
  }
  EXPECT_EQ(GetLiveThreadCount(), before + 4);
  delete evaluator;
  EXPECT_EQ(GetLiveThreadCount(), before);
}

TEST(SoftwareCommandBufferEvaluator, ShutdownRightAfterConstructionEndsEveryWorker) {
  const std::int32_t before = GetLiveThreadCount();
  for (int round = 0; round < 5; ++round) {
    TSoftwareCommandBufferEvaluator evaluator("QUICK", false, 3, 3);
  }
  EXPECT_EQ(GetLiveThreadCount(), before);
}

void BlockUntil(std::atomic<bool> *started, std::atomic<bool> *release) {
  started->store(true);
  WaitUntil(*release);
}

TEST(SoftwareCommandBufferEvaluator, RecoveryReportsAndRunsLeftoverCallsKeepingTheQueueConsistent) {
  TestSupport::MessageBoxCapture boxes;
  TSoftwareCommandBufferEvaluator evaluator("RECOVER", false, 1, 3);
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  evaluator.Enqueue(CreateDeferredCall("Block", &BlockUntil, &started, &release), 0);
  WaitUntil(started);
  EventLog log;
  TSoftwareCommandBufferCompletionPort port(&evaluator, Platform::CurrentThreadId(), "Leftovers",
                                            30000, false, false, nullptr);
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, 0, 2);
  writePort->PushCall(MakeRecordingCall(log, "A"));
  writePort->PushCall(MakeRecordingCall(log, "B"));
  EXPECT_EQ(evaluator.GetQueuedCallCount(), 2);
  const std::uint64_t tagBefore = evaluator.GetLevelTag(2);
  EXPECT_GT(tagBefore, 0u) << "the two calls wait at the port's level, 2";
  evaluator.CheckEmpty_WaitForFullCompletionAsRecovery();
  // Taking the calls advances the level's tag: a tag set back could let a consumer that read the
  // head before the recovery take a call again.
  EXPECT_GT(evaluator.GetLevelTag(2), tagBefore);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(evaluator.GetQueuedCallCount(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  const std::u16string report = boxes.Requests()[0].text;
  EXPECT_EQ(report.rfind(u"Remaining command in TMultiThreadedLIFOForSCBS when "
                         u"CheckEmpty_WaitForFullCompletionAsRecovery\nCall:\n    Completion port: "
                         u"Leftovers\n    DeferredCall: NoDebugNameInNoFrameProfiler\n",
                         0),
            0u);
  EXPECT_NE(
      report.find(u"    HasOnAfterEval: 0\n    KillInMainThread: 0\n    NextValueForFifo: 0\n\n"),
      std::u16string::npos);
  port.Close(writePort);
  // The worker is not left spinning for a call that was taken away: it still serves the queue.
  release.store(true);
  std::atomic<bool> ran{false};
  std::atomic<int> alive{0};
  evaluator.Enqueue(CreateDeferredCall("Mark", &MarkRan, &ran, TestSupport::LifeCounter(&alive)),
                    0);
  WaitUntil(ran);
}

} // namespace
} // namespace Qelvane
