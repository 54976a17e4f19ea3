#include "application/jobs/AsynchronousResources.h"

#include <gtest/gtest.h>

namespace Qelvane {

TEST(AsynchronousResources, CountsAddSubtractAndWrapEachOnItsOwn) {
  TAsynchronousResources a;
  a.NetworkSlots = 15;
  a.HighPrioritySlots = 3;
  a.DiskSlots = 255;
  const TAsynchronousResources sum = a + TAsynchronousResources::Network();
  EXPECT_EQ(sum.NetworkSlots, 0);
  EXPECT_EQ(sum.HighPrioritySlots, 3);
  const TAsynchronousResources sum2 = a + TAsynchronousResources::Disk();
  EXPECT_EQ(sum2.DiskSlots, 0);
  EXPECT_EQ(sum2.AsynchroneSlots, 0);
  TAsynchronousResources zero;
  const TAsynchronousResources below = zero - TAsynchronousResources::HighPriority();
  EXPECT_EQ(below.HighPrioritySlots, 15);
  EXPECT_EQ(below.NetworkSlots, 0);
  EXPECT_EQ(below.Spare, 0);

  TAsynchronousResources budget;
  budget.AsynchroneSlots = 2;
  budget.DiskSlots = 1;
  EXPECT_TRUE(budget.Covers(TAsynchronousResources::Disk()));
  EXPECT_TRUE(budget.Covers(TAsynchronousResources::Asynchrone()));
  EXPECT_FALSE(budget.Covers(TAsynchronousResources::Network()));
  EXPECT_FALSE((budget - TAsynchronousResources::Disk()).Covers(TAsynchronousResources::Disk()));
}

TEST(AsynchronousResources, NeedsChooseThePool) {
  TAsynchronousResources mixed = TAsynchronousResources::Asynchrone() +
                                 TAsynchronousResources::HighPriority() +
                                 TAsynchronousResources::Network();
  EXPECT_EQ(mixed.PoolKind(), WTPK_Asynchrone);
  EXPECT_EQ((TAsynchronousResources::HighPriority() + TAsynchronousResources::Network() +
             TAsynchronousResources::Disk())
                .PoolKind(),
            WTPK_HighPriority);
  EXPECT_EQ((TAsynchronousResources::Network() + TAsynchronousResources::Disk()).PoolKind(),
            WTPK_Network);
  EXPECT_EQ(TAsynchronousResources::Disk().PoolKind(), WTPK_Disk);
  EXPECT_EQ(TAsynchronousResources().PoolKind(), WTPK_Disk);
}

} // namespace Qelvane
