// Posting and executing items: once per posting, forced posts, posts from inside Execute, and
// what reaches the receiving side. One thread plays both sides here.
#include "application/sync/tests/SyncTestSupport.h"

namespace Qelvane::SyncTest {
namespace {

using Posting = SynchronisationFixture;

TEST_F(Posting, PostedTwiceBeforeExecutionSitsOnceAndRunsOnce) {
  auto *item = new TItemIA(1, Journal);
  EXPECT_TRUE(item->IsPosted());
  EXPECT_TRUE(item->Post());
  EXPECT_EQ(Queue->ListFor3D().GetPostedCount(), 1u);
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), std::vector<int>{1});
  EXPECT_FALSE(item->IsPosted());
  // Posted again after its execution, it runs again.
  item->Post();
  ASSERT_TRUE(HandOverIA());
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), (std::vector<int>{1, 1}));
  item->Finish();
}

TEST_F(Posting, ForcedPostMovesTheItemToTheEnd) {
  auto *a = new TItemIA(1, Journal);
  auto *b = new TItemIA(2, Journal);
  auto *c = new TItemIA(3, Journal);
  a->PostToList(true);
  EXPECT_EQ(Queue->ListFor3D().GetPostedCount(), 3u);
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), (std::vector<int>{2, 3, 1}));
  for (TItemIA *item : {a, b, c}) {
    item->Finish();
  }
}

TEST_F(Posting, ItemPostedFromExecuteRunsInTheSameCall) {
  TItemIA *created = nullptr;
  auto *first =
      new TItemIA(1, Journal, nullptr, [&](TItemIA &) { created = new TItemIA(2, Journal); });
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), (std::vector<int>{1, 2}));
  ASSERT_NE(created, nullptr);
  EXPECT_FALSE(created->IsPosted());
  first->Finish();
  created->Finish();
}

// ClearPosted runs after Execute: a plain re-post from inside Execute is ignored (the item is
// still posted), a forced one runs the item again in the same call.
TEST_F(Posting, RepostFromOwnExecuteNeedsForce) {
  int runs = 0;
  auto *plain = new TItemIA(1, Journal, nullptr, [&](TItemIA &self) {
    EXPECT_TRUE(self.IsPosted());
    self.Post();
  });
  auto *forced = new TItemIA(2, Journal, nullptr, [&](TItemIA &self) {
    if (++runs == 1) {
      self.PostToList(true);
    }
  });
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(plain->IsPosted());
  EXPECT_FALSE(forced->IsPosted());
  plain->Finish();
  forced->Finish();
}

// The receiver gives each executed item one AfterExecute per hand-over, however often it ran.
TEST_F(Posting, ReceiverMeetsEachExecutedItemOnce) {
  int runs = 0;
  auto *item = new TItemIA(1, Journal, nullptr, [&](TItemIA &self) {
    if (++runs < 3) {
      self.PostToList(true);
    }
  });
  ASSERT_TRUE(HandOver3D());
  ASSERT_TRUE(HandOverIA());
  int afterExecutes = 0;
  for (const TItemRecord &record : Journal.Of(1)) {
    afterExecutes += record.What == EItemEvent::AfterExecute;
  }
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(afterExecutes, 1);
  item->Finish();
}

// An item finished by another item after it already ran in the same execution is still deleted
// by the receiver (it was collected as live before it was finished).
TEST_F(Posting, ItemFinishedLaterInTheSameExecutionIsDeleted) {
  auto *early = new TItemIA(1, Journal);
  new TItemIA(2, Journal, nullptr, [&](TItemIA &self) {
    early->Finish();
    self.Finish();
  });
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(LiveItems.load(), 2);
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(LiveItems.load(), 0);
  EXPECT_EQ(Journal.Executed(), (std::vector<int>{1, 2}));
}

TEST_F(Posting, FinishedItemIsNeitherPostedNorExecutedAgain) {
  auto *item = new TItemIA(1, Journal);
  ASSERT_TRUE(HandOver3D());
  item->Finish();
  item->Finish();
  EXPECT_TRUE(item->IsFinished());
  EXPECT_TRUE(item->Post());
  EXPECT_EQ(Queue->ListFor3D().GetPostedCount(), 1u);
  ASSERT_TRUE(HandOverIA());
  ASSERT_TRUE(HandOver3D());
  EXPECT_EQ(Journal.Executed(), std::vector<int>{1});
  EXPECT_EQ(LiveItems.load(), 1);
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(LiveItems.load(), 0);
  int onFinish = 0;
  for (const TItemRecord &record : Journal.Of(1)) {
    onFinish += record.What == EItemEvent::OnFinish;
  }
  EXPECT_EQ(onFinish, 1);
}

} // namespace
} // namespace Qelvane::SyncTest
