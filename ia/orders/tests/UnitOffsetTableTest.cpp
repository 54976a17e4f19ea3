// The offset table keeps its members in first-entry order, also across updates and removals, since
// saves and layouts walk it in that order.
#include "ia/orders/UnitOffsetTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<const void *> MembersOf(const TUnitOffsetTable &table) {
  std::vector<const void *> members;
  for (const TUnitOffsetTable::TEntry &entry : table) {
    members.push_back(entry.Member);
  }
  return members;
}

TEST(UnitOffsetTable, KeepsFirstEntryOrderAcrossUpdatesAndRemovals) {
  int a = 0, b = 0, c = 0, d = 0;
  TUnitOffsetTable table;
  table.Set(&a, {1, 0, 0});
  table.Set(&b, {2, 0, 0});
  table.Set(&c, {3, 0, 0});
  table.Set(&a, {4, 0, 0});
  EXPECT_EQ(MembersOf(table), (std::vector<const void *>{&a, &b, &c}))
      << "an update keeps its place";
  EXPECT_EQ(table.Find(&a)->x, 4.0f);
  table.Remove(&a);
  table.Remove(&d);
  EXPECT_EQ(MembersOf(table), (std::vector<const void *>{&b, &c})) << "no swap with the last";
  EXPECT_EQ(table.Find(&a), nullptr);
  EXPECT_EQ(table.GetValueOrDefault(&a, {7, 8, 9}), (Vector3{7, 8, 9}));
  EXPECT_EQ(table.GetValueOrDefault(&c, {7, 8, 9}), (Vector3{3, 0, 0}));
  table.Set(&a, {5, 0, 0});
  EXPECT_EQ(MembersOf(table), (std::vector<const void *>{&b, &c, &a})) << "a re-entry goes last";
  EXPECT_EQ(table.GetCount(), 3u);
  table.Clear();
  EXPECT_TRUE(table.IsEmpty());
}

} // namespace
} // namespace Qelvane::IA
