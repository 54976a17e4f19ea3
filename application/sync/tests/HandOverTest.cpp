// The hand-over itself: strict alternation with the main thread first, the adaptive time-out of
// the main thread's wait, callbacks before items, the clocks, and the life of items across the
// two threads.
#include "application/sync/tests/SyncTestSupport.h"

#include "core/platform/Clock.h"

#include <chrono>
#include <memory>

namespace Qelvane::SyncTest {
namespace {

using HandOver = SynchronisationFixture;

TEST_F(HandOver, MainThreadGoesFirstAndTheSimulationWaitsForIt) {
  std::atomic<bool> simulationPassed{false};
  std::thread simulation([&] {
    Queue->SynchroniseFromIA(true);
    simulationPassed.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(simulationPassed.load());
  EXPECT_TRUE(Queue->SynchroniseFrom3D({}, false));
  simulation.join();
  EXPECT_TRUE(simulationPassed.load());
  // Strict alternation: the main thread's next turn comes after the simulation's, never twice.
  EXPECT_TRUE(HandOver3D());
  EXPECT_FALSE(HandOver3D());
}

// The simulation sits inside its hand-over (in a callback) while the main thread tries again
// every frame.
class TBlockingCallback final : public TSynchronisationQueueCallback {
public:
  void OnSynchronisationIA() override {
    Inside.store(true);
    while (!Released.load()) {
      std::this_thread::yield();
    }
  }
  std::atomic<bool> Inside{false};
  std::atomic<bool> Released{false};
};

TEST_F(HandOver, BusySimulationMakesTheMainThreadWaitLongerUpToTenMilliseconds) {
  TBlockingCallback blocking;
  TSynchronisationQueue::RegisterCallback(&blocking);
  ASSERT_TRUE(HandOver3D());
  std::thread simulation([&] { Queue->SynchroniseFromIA(true); });
  while (!blocking.Inside.load()) {
    std::this_thread::yield();
  }
  new TItemIA(1, Journal);
  const std::uint16_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10};
  for (std::uint16_t timeout : expected) {
    const std::uint16_t waited = Queue->GetWaitTimeout3D();
    const std::uint64_t start = Platform::PerformanceCounter();
    EXPECT_FALSE(HandOver3D());
    const double milliseconds = double(Platform::PerformanceCounter() - start) / 1e6;
    EXPECT_GE(milliseconds, waited * 0.9) << "a failed attempt waits its whole time-out";
    EXPECT_EQ(Queue->GetWaitTimeout3D(), timeout);
  }
  EXPECT_TRUE(Journal.Executed().empty());
  blocking.Released.store(true);
  simulation.join();
  EXPECT_TRUE(HandOver3D());
  EXPECT_EQ(Queue->GetWaitTimeout3D(), 0);
  EXPECT_EQ(Journal.Executed(), std::vector<int>{1});
}

TEST_F(HandOver, SimulationWithoutWaitAlsoAdaptsItsTimeOut) {
  EXPECT_FALSE(HandOverIA());
  EXPECT_FALSE(HandOverIA());
  EXPECT_EQ(Queue->GetWaitTimeoutIA(), 2);
  ASSERT_TRUE(HandOver3D());
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(Queue->GetWaitTimeoutIA(), 0);
}

// Journals callbacks and items with the value of IsSynchronising3D they saw.
class TJournalCallback final : public TSynchronisationQueueCallback {
public:
  TJournalCallback(const char *name, std::vector<std::string> &journal)
      : Name(name), Journal(journal) {}
  void OnSynchronisation3D() override {
    Journal.push_back(Name + "3D:" + (IsSynchronising3D.load() ? "1" : "0"));
  }
  void OnSynchronisationIA() override {
    Journal.push_back(Name + "IA:" + (IsSynchronising3D.load() ? "1" : "0"));
  }

private:
  std::string Name;
  std::vector<std::string> &Journal;
};

TEST_F(HandOver, CallbacksRunInRegistrationOrderBeforeAnyItem) {
  std::vector<std::string> calls;
  TJournalCallback a("A", calls), b("B", calls), c("C", calls);
  TSynchronisationQueue::RegisterCallback(&a);
  TSynchronisationQueue::RegisterCallback(&b);
  Queue->AddCallback(&a);
  TSynchronisationQueue::RegisterCallback(&c);
  auto *ia = new TItemIA(1, Journal, nullptr, [&](TItemIA &) {
    calls.push_back(std::string("itemIA:") + (IsSynchronising3D.load() ? "1" : "0"));
  });
  auto *d3 = new TItem3D(2, Journal, nullptr, [&](TItem3D &) {
    calls.push_back(std::string("item3D:") + (IsSynchronising3D.load() ? "1" : "0"));
  });
  ASSERT_TRUE(HandOver3D());
  EXPECT_FALSE(IsSynchronising3D.load());
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(calls, (std::vector<std::string>{"A3D:1", "B3D:1", "C3D:1", "itemIA:1", "AIA:0",
                                             "BIA:0", "CIA:0", "item3D:0"}));
  ia->Finish();
  d3->Finish();
}

// Registering from inside a hand-over (the mutex is re-entrant) takes effect at the next one.
TEST_F(HandOver, CallbackRegisteredDuringAHandOverIsToldFromTheNextOne) {
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<TJournalCallback>> added;
  class TRegistering final : public TSynchronisationQueueCallback {
  public:
    explicit TRegistering(std::function<void()> action) : Action(std::move(action)) {}
    void OnSynchronisation3D() override { Action(); }
    std::function<void()> Action;
  } registering([&] {
    added.push_back(std::make_unique<TJournalCallback>("N", calls));
    TSynchronisationQueue::RegisterCallback(added.back().get());
  });
  TSynchronisationQueue::RegisterCallback(&registering);
  ASSERT_TRUE(HandOver3D());
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(calls, (std::vector<std::string>{"NIA:0"}));
}

TEST_F(HandOver, MainThreadClockReachesBothLists) {
  ASSERT_TRUE(HandOver3D({7, 1.5}));
  EXPECT_EQ(Queue->ListForIA().GetClock().Turn, 7u);
  EXPECT_EQ(Queue->ListForIA().GetClock().Seconds, 1.5);
  EXPECT_EQ(Queue->ListFor3D().GetClock().Turn, 0u);
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(Queue->ListFor3D().GetClock().Turn, 7u);
  EXPECT_EQ(Queue->ListFor3D().GetClock().Seconds, 1.5);
  ASSERT_TRUE(HandOver3D({8, 1.6}));
  EXPECT_EQ(Queue->ListForIA().GetClock().Turn, 8u);
  EXPECT_EQ(Queue->ListFor3D().GetClock().Turn, 7u);
}

void ExpectRecord(const TItemRecord &record, EItemEvent what, std::uint32_t thread, int handOver) {
  EXPECT_EQ(int(record.What), int(what));
  EXPECT_EQ(record.Thread, thread);
  EXPECT_EQ(record.HandOver, handOver);
}

// Hand-overs are numbered 1, 3, 5, ... on the main thread and 2, 4, 6, ... on the simulation.
TEST_F(HandOver, ItemsLiveOnTheRightThreadsInTheRightHandOvers) {
  THandOverCounter counter;
  TSynchronisationQueue::RegisterCallback(&counter);
  TItem3D *fromSimulation = nullptr;
  TItemIA *fromMain = nullptr;
  TSimulationPlayer simulation(*Queue, [&](int loop) {
    if (loop == 1) {
      fromSimulation = new TItem3D(1, Journal, &counter);
    } else if (loop == 3) {
      fromSimulation->Finish();
    }
    return loop < 5;
  });
  const std::uint32_t main = Platform::CurrentThreadId();
  for (int handOver = 1; handOver <= 5; ++handOver) {
    ASSERT_TRUE(Queue->SynchroniseFrom3D({}, true));
    if (handOver == 1) {
      fromMain = new TItemIA(2, Journal, &counter);
    } else if (handOver == 3) {
      fromMain->Finish();
    }
  }
  simulation.HandOverUntilLeft(*Queue);
  const std::uint32_t sim = simulation.GetThreadId();

  const std::vector<TItemRecord> item3D = Journal.Of(1);
  ASSERT_EQ(item3D.size(), 4u);
  ExpectRecord(item3D[0], EItemEvent::Execute, sim, 4);
  ExpectRecord(item3D[1], EItemEvent::AfterExecute, main, 5);
  EXPECT_EQ(int(item3D[2].What), int(EItemEvent::OnFinish));
  EXPECT_EQ(item3D[2].Thread, sim);
  ExpectRecord(item3D[3], EItemEvent::Destroyed, main, 9);

  const std::vector<TItemRecord> itemIA = Journal.Of(2);
  ASSERT_EQ(itemIA.size(), 4u);
  ExpectRecord(itemIA[0], EItemEvent::Execute, main, 3);
  ExpectRecord(itemIA[1], EItemEvent::AfterExecute, sim, 4);
  EXPECT_EQ(int(itemIA[2].What), int(EItemEvent::OnFinish));
  EXPECT_EQ(itemIA[2].Thread, main);
  ExpectRecord(itemIA[3], EItemEvent::Destroyed, sim, 8);
  EXPECT_EQ(LiveItems.load(), 0);
}

} // namespace
} // namespace Qelvane::SyncTest
