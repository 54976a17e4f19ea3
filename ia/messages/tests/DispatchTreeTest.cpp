// The dispatch tree on its own: where value filters leave their entries and how entries of one
// conjunction are ordered.
#include "ia/messages/DispatchNode.h"

#include <gtest/gtest.h>

namespace Qelvane::IA::Message {
namespace {

TEST(DispatchTree, EntriesKeepThePositiveEntryOfANumberFirst) {
  TDispatchEntryList list;
  list.Add(1, false);
  list.Add(2, true);
  list.Add(2, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1], 2u);
  EXPECT_EQ(list[2], 2u | kNegatedEntryBit);
  EXPECT_TRUE(list.IsSorted());
  list.Add(0, false);
  EXPECT_FALSE(list.IsSorted());
}

TEST(DispatchTree, EqualityValuesEndInLeavesOfTheirOwn) {
  TDispatchNode<int> root;
  root.Insert(ETokenComparison::Equal, 5, 0, false);
  root.Insert(ETokenComparison::Equal, 3, 1, false);
  root.Insert(ETokenComparison::Equal, 5, 2, false);
  // The root splits at 5 with 5 on the left; the left part splits at 5 again with 5 on the right
  // (its upper bound 5 is inclusive), giving the leaf [5, 5]; 3 splits below that.
  ASSERT_TRUE(root.IsSplit());
  EXPECT_EQ(root.GetPivot(), 5);
  EXPECT_TRUE(root.PivotGoesLeft());
  const TDispatchNode<int> *left = root.GetLeft();
  ASSERT_TRUE(left->IsSplit());
  EXPECT_EQ(left->GetPivot(), 5);
  EXPECT_FALSE(left->PivotGoesLeft());
  const TDispatchNode<int> *five = left->GetRight();
  EXPECT_FALSE(five->IsSplit());
  ASSERT_EQ(const_cast<TDispatchNode<int> *>(five)->GetEntries().size(), 2u);
  ASSERT_TRUE(left->GetLeft()->IsSplit());
  EXPECT_EQ(left->GetLeft()->GetPivot(), 3);
  EXPECT_TRUE(const_cast<TDispatchNode<int> *>(root.GetRight())->GetEntries().empty());
}

TEST(DispatchTree, DifferentAndGreaterTakeTheLargestNodesOfTheirSets) {
  // Counts the entries a value meets on its way down.
  auto met = [](const TDispatchNode<unsigned int> &root, unsigned int value) {
    std::uint8_t counters[4] = {};
    const std::uint8_t positives[4] = {9, 9, 9, 9};
    TRouteState state{nullptr, 0, counters, positives};
    root.Visit(value, state);
    return counters[0] * 100 + counters[1];
  };
  TDispatchNode<unsigned int> root;
  root.Insert(ETokenComparison::Greater, 5u, 0, false);
  root.Insert(ETokenComparison::Different, 7u, 1, false);
  EXPECT_EQ(met(root, 5u), 1);   // not greater, different
  EXPECT_EQ(met(root, 6u), 101); // both
  EXPECT_EQ(met(root, 7u), 100); // greater only
  EXPECT_EQ(met(root, 0u), 1);
  EXPECT_EQ(met(root, 900u), 101);
}

} // namespace
} // namespace Qelvane::IA::Message
