#include "core/math/ScalarHelpers.h"
#include "core/math/IntegerLanes.h"
#include "core/math/TextureCoordinates.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using Testing::Bits;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ScalarHelpersTest, RampsHitTheirEnds) {
  EXPECT_EQ(LinearStep(2.0f, 2.0f, 6.0f), 0.0f);
  EXPECT_EQ(LinearStep(6.0f, 2.0f, 6.0f), 1.0f);
  EXPECT_EQ(LinearStep(3.0f, 2.0f, 6.0f), 0.25f);
  EXPECT_EQ(LinearStep(-9.0f, 2.0f, 6.0f), 0.0f);
  EXPECT_EQ(LinearStep(9.0f, 2.0f, 6.0f), 1.0f);
  EXPECT_TRUE(std::isnan(LinearStep(kNaN, 2.0f, 6.0f)));

  const float a = 1.0f, b = 2.0f, c = 4.0f, d = 8.0f;
  EXPECT_EQ(TrapezoidStep(0.5f, a, b, c, d), 0.0f);
  EXPECT_EQ(TrapezoidStep(1.5f, a, b, c, d), 0.5f);
  EXPECT_EQ(TrapezoidStep(b, a, b, c, d), 1.0f);
  EXPECT_EQ(TrapezoidStep(c, a, b, c, d), 1.0f);
  EXPECT_EQ(TrapezoidStep(6.0f, a, b, c, d), 0.5f);
  EXPECT_EQ(TrapezoidStep(d, a, b, c, d), 0.0f);
}

TEST(ScalarHelpersTest, MinimumAndMaximumFollowTheSseRule) {
  EXPECT_EQ(FloatMin(kNaN, 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(FloatMin(1.0f, kNaN)));
  EXPECT_EQ(FloatMax(kNaN, 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(FloatMax(1.0f, kNaN)));
  // Equal values give the second operand.
  EXPECT_EQ(Bits(FloatMin(0.0f, -0.0f)), Bits(-0.0f));
  EXPECT_EQ(Bits(FloatMax(-0.0f, 0.0f)), Bits(0.0f));
  EXPECT_EQ(FloatMin(2.0f, 3.0f), 2.0f);
  EXPECT_EQ(FloatMax(2.0f, 3.0f), 3.0f);
}

TEST(ScalarHelpersTest, SmallHelpers) {
  EXPECT_TRUE(NearlyEqual(1.0f, 1.5f, 0.5f));
  EXPECT_FALSE(NearlyEqual(1.0f, 1.6f, 0.5f));
  EXPECT_EQ(Bits(AbsFloat(-0.0f)), 0u);
  EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
  EXPECT_EQ(AbsFloat(-2.5), 2.5);
  EXPECT_EQ(PositiveModulo(-7, 3), 2);
  EXPECT_EQ(PositiveModulo(7, 3), 1);
  EXPECT_EQ(PositiveModulo(-6, 3), 0);
  EXPECT_TRUE(TestBit(0x80000000u, 31));
  EXPECT_TRUE(TestBit(0x2u, 33));
  EXPECT_FALSE(TestBit(0x2u, 32));
  int x = 3;
  ReplaceIfEqual(x, 3, 9);
  EXPECT_EQ(x, 9);
  ReplaceIfEqual(x, 3, 1);
  EXPECT_EQ(x, 9);
}

TEST(ScalarHelpersTest, ClassifyInIntervalAcceptsEitherOrderAndFlagsNaNEverywhere) {
  const IntervalClass below = ClassifyInInterval(-1.0, 5.0, 0.0);
  EXPECT_TRUE(below.atOrBelow);
  EXPECT_FALSE(below.inside);
  EXPECT_FALSE(below.atOrAbove);
  const IntervalClass atLow = ClassifyInInterval(0.0, 5.0, 0.0);
  EXPECT_TRUE(atLow.atOrBelow && atLow.inside && !atLow.atOrAbove);
  const IntervalClass atHigh = ClassifyInInterval(5.0, 0.0, 5.0);
  EXPECT_TRUE(!atHigh.atOrBelow && atHigh.inside && atHigh.atOrAbove);
  const IntervalClass nan = ClassifyInInterval(std::nan(""), 0.0, 5.0);
  EXPECT_TRUE(nan.atOrBelow && nan.inside && nan.atOrAbove);
}

TEST(ScalarHelpersTest, HashInt32KnownValues) {
  EXPECT_EQ(HashInt32(0), 0x2BA41874u);
  EXPECT_EQ(HashInt32(1), 0x2BA410C5u);
}

TEST(IntegerLanesTest, MulInt32x4WrapsLikeThirtyTwoBitProducts) {
  const std::int32_t values[] = {0,          1,         -1,         2,          65535,     65536,
                                 -65536,     123456789, -987654321, 0x7FFFFFFF, INT32_MIN, 46341,
                                 1376312589, 15731,     -128,       0x12345678};
  for (std::int32_t a : values) {
    for (std::int32_t b : values) {
      const auto expect = [](std::int32_t u, std::int32_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(u) *
                                         static_cast<std::uint32_t>(v));
      };
      const auto negated = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(b));
      const Int4 r = MulInt32x4({a, b, a, negated}, {b, a, a, a});
      ASSERT_EQ(r, (Int4{expect(a, b), expect(b, a), expect(a, a), expect(negated, a)}))
          << a << " " << b;
    }
  }
}

TEST(IntegerLanesTest, SumsAndShifts) {
  EXPECT_EQ(HorizontalSumInt4({1, -2, 30, 400}), 429);
  EXPECT_EQ(HorizontalSumInt4({INT32_MAX, 1, 0, 0}), INT32_MIN);
  EXPECT_EQ(ShiftLeft4({1, -1, 3, 0x40000000}, 2), (Int4{4, -4, 12, 0}));
  EXPECT_EQ(ShiftRightLogical4({-1, 8, 1, 256}, 3), (Int4{0x1FFFFFFF, 1, 0, 32}));
  EXPECT_EQ(ShiftLeft4({1, 2, 3, 4}, 32), (Int4{0, 0, 0, 0}));
  EXPECT_EQ(ShiftRightLogical4({-1, -1, -1, -1}, 40), (Int4{0, 0, 0, 0}));
}

TEST(TextureCoordinatesTest, SwapsFlipsAndNegations) {
  EXPECT_EQ(SwapUV({0.25f, 0.75f}), (Vector2{0.75f, 0.25f}));
  EXPECT_EQ(FlipU({0.25f, 0.75f}), (Vector2{0.75f, 0.75f}));
  EXPECT_EQ(FlipV({0.25f, 0.75f}), (Vector2{0.25f, 0.25f}));
  EXPECT_EQ(Bits(NegateU({0.0f, 1.0f}).x), Bits(-0.0f));
  EXPECT_EQ(NegateV({0.5f, 2.0f}), (Vector2{0.5f, -2.0f}));
  EXPECT_TRUE(InCentralBand({0.1f, 0.5f}));
  EXPECT_TRUE(InCentralBand({0.75f, 0.0f}));
  EXPECT_FALSE(InCentralBand({0.1f, 0.8f}));
}

TEST(TextureCoordinatesTest, MoveInCrossTurnsCornersOntoTheNeighbouringArm) {
  struct Case {
    Vector2 a, d, expected;
  } cases[] = {
      {{0.5f, 0.8f}, {-0.3f, 0.0f}, {0.2f, 0.7f}},
      {{0.2f, 0.5f}, {0.0f, 0.3f}, {0.3f, 0.8f}},
      // Moves that stay in a band are plain additions.
      {{0.5f, 0.5f}, {0.1f, 0.2f}, {0.6f, 0.7f}},
      {{0.1f, 0.5f}, {0.05f, 0.1f}, {0.15f, 0.6f}},
      // Mirror images of the first two examples.
      {{0.5f, 0.2f}, {0.3f, 0.0f}, {0.8f, 0.3f}},
      {{0.8f, 0.5f}, {0.0f, -0.3f}, {0.7f, 0.2f}},
  };
  for (const Case &c : cases) {
    const Vector2 r = MoveInCross(c.a, c.d);
    EXPECT_NEAR(r.x, c.expected.x, 1e-6f) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(r.y, c.expected.y, 1e-6f) << c.a.x << "," << c.a.y;
  }
}

} // namespace
} // namespace Qelvane
