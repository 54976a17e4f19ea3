// Shared pieces of the hand-over tests: items that journal what happens to them (with the thread
// and the hand-over it happened in) and count themselves, callbacks that number the hand-overs,
// a settable time source, and a fixture that owns a queue.
#pragma once

#include "application/sync/SynchronisationItem3D.h"
#include "application/sync/SynchronisationItemIA.h"
#include "application/sync/SynchronisationItem_ChangeIATick.h"
#include "application/sync/SynchronisationQueue.h"
#include "application/sync/SynchronisationQueueCallback.h"
#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane::SyncTest {

// Items of the test kinds alive now.
inline std::atomic<int> LiveItems{0};

enum class EItemEvent { Execute, AfterExecute, OnFinish, Destroyed };

struct TItemRecord {
  int Item;
  EItemEvent What;
  std::uint32_t Thread;
  int HandOver; // numbered by THandOverCounter: 3D hand-overs odd, IA hand-overs even
};

// What happened to the items, in order, from both threads.
class TItemJournal {
public:
  void Add(int item, EItemEvent what, int handOver) {
    std::lock_guard<std::mutex> lock(Lock);
    Records.push_back({item, what, Platform::CurrentThreadId(), handOver});
  }
  std::vector<TItemRecord> Of(int item) const {
    std::lock_guard<std::mutex> lock(Lock);
    std::vector<TItemRecord> found;
    for (const TItemRecord &record : Records) {
      if (record.Item == item) {
        found.push_back(record);
      }
    }
    return found;
  }
  std::vector<int> Executed() const {
    std::lock_guard<std::mutex> lock(Lock);
    std::vector<int> found;
    for (const TItemRecord &record : Records) {
      if (record.What == EItemEvent::Execute) {
        found.push_back(record.Item);
      }
    }
    return found;
  }

private:
  mutable std::mutex Lock;
  std::vector<TItemRecord> Records;
};

// Numbers the hand-overs: the main thread's n-th is 2n - 1, the simulation's n-th is 2n.
class THandOverCounter final : public TSynchronisationQueueCallback {
public:
  void OnSynchronisation3D() override { Current.store(2 * ++Count3D - 1); }
  void OnSynchronisationIA() override { Current.store(2 * ++CountIA); }
  int Now() const { return Current.load(); }

private:
  int Count3D = 0;
  int CountIA = 0;
  std::atomic<int> Current{0};
};

// An item of either direction that journals its calls and may run an action in Execute.
template <class Base> class TRecordingItem final : public Base {
public:
  TRecordingItem(int id, TItemJournal &journal, const THandOverCounter *counter = nullptr,
                 std::function<void(TRecordingItem &)> onExecute = {})
      : Id(id), Journal(journal), Counter(counter), OnExecute(std::move(onExecute)) {
    ++LiveItems;
  }
  ~TRecordingItem() override {
    Journal.Add(Id, EItemEvent::Destroyed, HandOver());
    --LiveItems;
  }
  void Execute() override {
    Journal.Add(Id, EItemEvent::Execute, HandOver());
    if (OnExecute) {
      OnExecute(*this);
    }
  }
  void AfterExecute() override { Journal.Add(Id, EItemEvent::AfterExecute, HandOver()); }
  void OnFinish() override { Journal.Add(Id, EItemEvent::OnFinish, HandOver()); }

  const int Id;

private:
  int HandOver() const { return Counter != nullptr ? Counter->Now() : 0; }

  TItemJournal &Journal;
  const THandOverCounter *Counter;
  std::function<void(TRecordingItem &)> OnExecute;
};

using TItem3D = TRecordingItem<TSynchronisationItem3D>;
using TItemIA = TRecordingItem<TSynchronisationItemIA>;

// A time source the test sets.
class TManualTimeSource final : public TSynchronisationTimeSource {
public:
  double GetGameTime() const override { return Now; }
  float GetGameSpeed() const override { return Speed; }
  double Now = 0;
  float Speed = 1.0f;
};

// Tick notices alive now (they come from their own pool).
inline std::int32_t LiveTickNotices() {
  auto *pool = TPoolAllocation<TSynchronisationItem_ChangeIATick>::GetExisting();
  return pool != nullptr ? pool->GetLiveCount() : 0;
}

// A queue of 0.2 s ticks for each test, with a manual time source; deleted at the end with
// whatever it still holds.
class SynchronisationFixture : public ::testing::Test {
protected:
  void SetUp() override {
    LiveItems = 0;
    Queue = TSynchronisationQueue::CreateQueue(0.2f);
    Queue->SetTimeSource(&Time);
  }
  void TearDown() override {
    delete Queue;
    EXPECT_EQ(TSynchronisationQueue::GetInstance(), nullptr);
    EXPECT_EQ(LiveItems.load(), 0);
    EXPECT_EQ(LiveTickNotices(), 0);
  }

  // One hand-over of each side from the test's own thread (the mutex is re-entrant and the
  // events alternate, so one thread can play both sides in order).
  bool HandOver3D(TSynchronisationClock clock = {}) {
    return Queue->SynchroniseFrom3D(clock, false);
  }
  bool HandOverIA() { return Queue->SynchroniseFromIA(false); }

  TSynchronisationQueue *Queue = nullptr;
  TManualTimeSource Time;
  TItemJournal Journal;
};

// Plays the simulation thread: hands over (waiting for its turn) and runs the step after each of
// its hand-overs, until the step returns false; then closes ListFor3D on its way out, as the
// simulation thread does.
class TSimulationPlayer {
public:
  TSimulationPlayer(TSynchronisationQueue &queue, std::function<bool(int loop)> step)
      : Thread([this, &queue, step = std::move(step)] {
          Id.store(Platform::CurrentThreadId());
          for (int loop = 1;; ++loop) {
            queue.SynchroniseFromIA(true);
            if (!step(loop)) {
              break;
            }
          }
          queue.Close3DList();
          Left.store(true);
        }) {}
  ~TSimulationPlayer() { Join(); }

  void Join() {
    if (Thread.joinable()) {
      Thread.join();
    }
  }
  bool HasLeft() const { return Left.load(); }
  // The main thread's side of stopping: hands over until the simulation has left its loop.
  void HandOverUntilLeft(TSynchronisationQueue &queue) {
    while (!HasLeft()) {
      queue.SynchroniseFrom3D({}, false);
    }
    Join();
  }
  std::uint32_t GetThreadId() const { return Id.load(); }

private:
  std::atomic<std::uint32_t> Id{0};
  std::atomic<bool> Left{false};
  std::thread Thread;
};

} // namespace Qelvane::SyncTest
