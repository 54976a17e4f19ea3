// Two threads exchanging 100,000 items with callbacks and tick notices, the main thread without
// waiting (as in play): run under ThreadSanitizer to check the hand-over's synchronisation.
#include "application/sync/tests/SyncTestSupport.h"

namespace Qelvane::SyncTest {
namespace {

constexpr int kStressItemsPerSide = 50000;
constexpr int kStressBatch = 50;

std::atomic<int> StressExecuted{0};
std::atomic<int> StressAfterExecuted{0};

// A light item that counts its calls (and itself, in LiveItems).
template <class Base> class TStressItem final : public Base {
public:
  TStressItem() { ++LiveItems; }
  ~TStressItem() override { --LiveItems; }
  void Execute() override { ++StressExecuted; }
  void AfterExecute() override { ++StressAfterExecuted; }
};

class TStressCallback final : public TSynchronisationQueueCallback {
public:
  void OnSynchronisation3D() override { ++Main; }
  void OnSynchronisationIA() override { ++Simulation; }
  int Main = 0;
  int Simulation = 0;
};

// Each side creates a batch after a hand-over and finishes it after the next one, where it ran.
template <class Item> class TStressSide {
public:
  void AfterHandOver() {
    for (Item *item : Previous) {
      item->Finish();
    }
    Previous.clear();
    for (int i = 0; i < kStressBatch && Created < kStressItemsPerSide; ++i, ++Created) {
      Previous.push_back(new Item());
    }
  }
  bool Done() const { return Created == kStressItemsPerSide && Previous.empty(); }

private:
  std::vector<Item *> Previous;
  int Created = 0;
};

using HandOverStress = SynchronisationFixture;

TEST_F(HandOverStress, TwoThreadsExchangeOneHundredThousandItems) {
  StressExecuted = 0;
  StressAfterExecuted = 0;
  TStressCallback callback;
  TSynchronisationQueue::RegisterCallback(&callback);
  std::atomic<bool> mainDone{false};
  int notices = 0;
  TStressSide<TStressItem<TSynchronisationItem3D>> simulationSide;
  TSimulationPlayer simulation(*Queue, [&](int) {
    simulationSide.AfterHandOver();
    if (simulationSide.Done() && mainDone.load()) {
      return false;
    }
    new TSynchronisationItem_ChangeIATick();
    ++notices;
    return true;
  });
  TStressSide<TStressItem<TSynchronisationItemIA>> mainSide;
  std::uint32_t frame = 0;
  while (!mainSide.Done()) {
    Time.Now += 0.05;
    if (Queue->SynchroniseFrom3D({++frame, Time.Now}, false)) {
      mainSide.AfterHandOver();
    }
  }
  mainDone.store(true);
  simulation.HandOverUntilLeft(*Queue);
  Queue->CloseIAList();
  Queue->DrainFrom3D();
  EXPECT_EQ(StressExecuted.load(), 2 * kStressItemsPerSide);
  EXPECT_GT(StressAfterExecuted.load(), 2 * kStressItemsPerSide - 2 * kStressBatch);
  EXPECT_GT(callback.Main, kStressItemsPerSide / kStressBatch);
  EXPECT_GT(callback.Simulation, kStressItemsPerSide / kStressBatch);
  EXPECT_GT(notices, 0);
  delete Queue;
  Queue = nullptr;
  EXPECT_EQ(LiveItems.load(), 0);
  EXPECT_EQ(LiveTickNotices(), 0);
}

} // namespace
} // namespace Qelvane::SyncTest
