// Shutting the queue down in the order the simulation manager uses, with items of every kind and
// state in flight: each is deleted exactly once and new items are refused by closed lists.
#include "application/sync/tests/SyncTestSupport.h"

#include <map>

namespace Qelvane::SyncTest {
namespace {

using Shutdown = SynchronisationFixture;

TEST_F(Shutdown, ClosedListRefusesNewItemsAndTheCreatorKeepsThem) {
  Queue->CloseIAList();
  auto *refused = new TItem3D(1, Journal);
  EXPECT_FALSE(refused->IsPosted());
  EXPECT_EQ(Queue->ListForIA().GetPostedCount(), 0u);
  EXPECT_EQ(LiveItems.load(), 1);
  delete refused;
  EXPECT_EQ(NewSynchronisationItem<TItem3D>(2, Journal), nullptr);
  EXPECT_EQ(NewSynchronisationItem<TSynchronisationItem_ChangeIATick>(), nullptr);
  EXPECT_EQ(LiveTickNotices(), 0);
  // The other direction is still open.
  auto *open = NewSynchronisationItem<TItemIA>(3, Journal);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->IsPosted());
}

// Ids 1-9 are simulation items, 10-19 main-thread items; tick notices are counted by their pool.
// The main thread's last hand-overs race with the simulation's exit, so items end in different
// sets from run to run; each must be deleted once whichever set holds it.
TEST_F(Shutdown, EveryItemIsDeletedExactlyOnceInTheShutdownOrder) {
  TSimulationPlayer simulation(*Queue, [&, live = (TItem3D *)nullptr, finished = (TItem3D *)nullptr,
                                        last = (TItem3D *)nullptr](int loop) mutable {
    if (loop == 1) {
      new TSynchronisationItem_ChangeIATick();
      new TSynchronisationItem_ChangeIATick();
      live = new TItem3D(1, Journal);
      finished = new TItem3D(2, Journal);
      return true;
    }
    if (loop == 2) {
      finished->Finish();
      last = new TItem3D(3, Journal); // executed in the simulation's last hand-over
      return true;
    }
    // After its last hand-over: a notice, a live item and a finished item never executed.
    new TSynchronisationItem_ChangeIATick();
    new TItem3D(4, Journal);
    new TItem3D(5, Journal);
    (new TItem3D(6, Journal))->Finish();
    live->Finish();
    last->Finish();
    return false;
  });
  auto *mainLive = new TItemIA(10, Journal);
  auto *mainFinished = new TItemIA(11, Journal);
  ASSERT_TRUE(Queue->SynchroniseFrom3D({}, true));
  mainFinished->Finish();
  ASSERT_TRUE(Queue->SynchroniseFrom3D({}, true));
  auto *pending = new TItemIA(12, Journal); // pending when the simulation stops
  simulation.HandOverUntilLeft(*Queue);

  EXPECT_TRUE(Queue->ListFor3D().IsClosed());
  EXPECT_EQ(NewSynchronisationItem<TItemIA>(13, Journal), nullptr);
  mainLive->Finish(); // taken by the closed list: it was posted there before
  Queue->CloseIAList();
  Queue->DrainFrom3D();
  pending->Finish(); // creators finish what they made before the queue goes
  delete Queue;
  Queue = nullptr;

  EXPECT_EQ(LiveItems.load(), 0);
  EXPECT_EQ(LiveTickNotices(), 0);
  std::map<int, int> destroyed;
  for (int id : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13}) {
    for (const TItemRecord &record : Journal.Of(id)) {
      destroyed[id] += record.What == EItemEvent::Destroyed;
    }
    EXPECT_EQ(destroyed[id], 1) << "item " << id;
  }
}

// A tick notice that deleted itself in its after-execution is not deleted again by the closing
// pass of its list.
TEST_F(Shutdown, SelfDeletingNoticeIsDeletedOnceByTheClosingPass) {
  new TSynchronisationItem_ChangeIATick();
  new TItem3D(1, Journal);
  ASSERT_TRUE(HandOver3D());
  ASSERT_TRUE(HandOverIA()); // executes both: the notice and the item wait for their receiver
  Queue->Close3DList();
  Queue->CloseIAList();
  Queue->DrainFrom3D();
  EXPECT_EQ(LiveTickNotices(), 0);
  EXPECT_EQ(LiveItems.load(), 0);
  EXPECT_DOUBLE_EQ(Queue->GetSimulationTime(), double(0.2f));
}

} // namespace
} // namespace Qelvane::SyncTest
