#include "core/math/IntegerDivision.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Qelvane {
namespace {

TEST(IntegerDivisionTest, SignedQuotientsAndRemaindersIncludingTheTrappingCases) {
  struct Case {
    std::int32_t a, b, quotient, remainder;
  };
  const Case cases[] = {
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {7, 2, 3, 1},
      {5, 0, 0, 0},
      {INT32_MIN, 0, 0, 0},
      {INT32_MIN, -1, INT32_MIN, 0},
      {INT32_MAX, -1, -INT32_MAX, 0},
      {INT32_MIN, 2, -1073741824, 0},
      {0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WrappingDivide(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(WrappingRemainder(c.a, c.b), c.remainder) << c.a << " % " << c.b;
  }
}

TEST(IntegerDivisionTest, UnsignedQuotientsAndRemainders) {
  EXPECT_EQ(WrappingDivide(4294967295u, 2u), 2147483647u);
  EXPECT_EQ(WrappingRemainder(4294967295u, 2u), 1u);
  EXPECT_EQ(WrappingDivide(9u, 0u), 0u);
  EXPECT_EQ(WrappingRemainder(9u, 0u), 0u);
}

} // namespace
} // namespace Qelvane
