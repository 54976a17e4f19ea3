#include "core/commandbuffers/MultiThreadedLIFOForSCBS.h"
#include "core/commandbuffers/tests/CommandBufferTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using TestSupport::EventLog;
using TestSupport::MakeRecordingCall;

TEST(MultiThreadedLIFOForSCBS, LevelsAboveSevenAndNegativeLevelsQueueAtSeven) {
  EventLog log;
  for (int given : {9, 255, -1, 7}) {
    TMultiThreadedLIFOForSCBS queue;
    queue.Push(MakeRecordingCall(log, "call"), given);
    EXPECT_EQ(queue.GetAvailableCount(), 1);
    TDeferredCallHolder call;
    int level = -5;
    ASSERT_TRUE(queue.TryPopAny(call, level));
    EXPECT_EQ(level, 7) << "given level " << given;
    EXPECT_EQ(queue.GetAvailableCount(), 0);
  }
}

TEST(MultiThreadedLIFOForSCBS, LevelZeroIsServedFirst) {
  EventLog log;
  TMultiThreadedLIFOForSCBS queue;
  queue.Push(MakeRecordingCall(log, "five"), 5);
  queue.Push(MakeRecordingCall(log, "zero"), 0);
  TDeferredCallHolder call;
  int level = -1;
  queue.WaitPop(call, level);
  EXPECT_EQ(level, 0);
  queue.WaitPop(call, level);
  EXPECT_EQ(level, 5);
  EXPECT_FALSE(queue.TryPopAny(call, level));
}

TEST(MultiThreadedLIFOForSCBS, TryPopUpToLeavesHigherLevelsAndTheirUnitsInPlace) {
  EventLog log;
  TMultiThreadedLIFOForSCBS queue;
  queue.Push(MakeRecordingCall(log, "five"), 5);
  TDeferredCallHolder call;
  int level = -1;
  EXPECT_FALSE(queue.TryPopUpTo(call, 3, level));
  EXPECT_FALSE(call);
  EXPECT_EQ(queue.GetAvailableCount(), 1);
  EXPECT_TRUE(queue.TryPopUpTo(call, 5, level));
  EXPECT_EQ(level, 5);
  queue.Push(std::move(call), 5);
  ASSERT_TRUE(queue.TryPopAny(call, level));
  EXPECT_EQ(level, 5);
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(MultiThreadedLIFOForSCBS, DestroyingTheQueueDeletesQueuedCalls) {
  std::atomic<int> alive{0};
  {
    TMultiThreadedLIFOForSCBS queue;
    queue.Push(CreateDeferredCall(
                   "Life", +[](TestSupport::LifeCounter) {}, TestSupport::LifeCounter(&alive)),
               2);
    EXPECT_EQ(alive.load(), 1);
  }
  EXPECT_EQ(alive.load(), 0);
}

} // namespace
} // namespace Qelvane
