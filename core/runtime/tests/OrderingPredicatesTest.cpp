#include "core/runtime/OrderingPredicates.h"

#include "core/runtime/Vector.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

TEST(OrderingPredicates, PointersCompareThroughTheirObjects) {
  int one = 1;
  int otherOne = 1;
  int two = 2;
  const int *none = nullptr;
  struct Case {
    const int *a;
    const int *b;
    bool equal;
    bool less;
  };
  for (Case c : {Case{&one, &one, true, false}, Case{&one, &otherOne, true, false},
                 Case{&one, &two, false, true}, Case{&two, &one, false, false},
                 Case{none, &one, false, true}, Case{&one, none, false, false},
                 Case{none, none, true, false}}) {
    EXPECT_EQ(PointeeEqual()(c.a, c.b), c.equal);
    EXPECT_EQ(PointeeLess()(c.a, c.b), c.less);
  }
}

TEST(OrderingPredicates, SearchStartsAtTheGivenIndex) {
  const evector<std::uint32_t> values{5, 7, 5, 9};
  EXPECT_EQ(FindFromIndex(values, 0, 4, 5), 0u);
  EXPECT_EQ(FindFromIndex(values, 1, 4, 5), 2u);
  EXPECT_EQ(FindFromIndex(values, 1, 2, 5), 4u);
  EXPECT_EQ(FindFromIndex(values, 0, 9, 8), 4u);
}

} // namespace
} // namespace Qelvane
