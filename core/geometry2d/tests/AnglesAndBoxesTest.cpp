#include "core/geometry2d/Angles.h"
#include "core/geometry2d/BoxAccumulator.h"
#include "core/geometry2d/CrossDirection.h"
#include "core/geometry2d/HalfsToBytes.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace Qelvane {
namespace {

constexpr float kPi = 3.1415927f;

TEST(Angles, SignedAnglesAndTheirConventions) {
  struct Case {
    Vector2 a, b;
    float acos2D, asin2D;
  } cases[] = {
      {{1, 0}, {0, 1}, -kPi / 2, kPi / 2},
      {{1, 0}, {0, -3}, kPi / 2, -kPi / 2},
      {{2, 0}, {-1, 1}, -3 * kPi / 4, 3 * kPi / 4},
      {{1, 0}, {-1, 0}, kPi, kPi},
      {{0, 0}, {0, 1}, -kPi / 2, kPi / 2},  // a zero vector stands for the x axis
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(SignedAngleAcos2D(c.a, c.b), c.acos2D, 1e-6f) << c.b.x << "," << c.b.y;
    EXPECT_NEAR(SignedAngleAsin2D(c.a, c.b), c.asin2D, 1e-6f) << c.b.x << "," << c.b.y;
  }
  EXPECT_NEAR(Angle3D({1, 0, 0}, {0, 0, -2}), kPi / 2, 1e-6f);
  EXPECT_NEAR(Angle3D({0, 0, 0}, {-1, 0, 0}), kPi, 1e-6f);
  EXPECT_EQ(Angle3D({0, 3, 0}, {0, 1, 0}), 0.0f);
}

TEST(BoxAccumulator, CommitsItemsAndTotal) {
  TBoxAccumulator acc(4);
  acc.CommitBox(0);  // empty running box, index = count: an empty item, total untouched
  ASSERT_EQ(acc.ItemCount(), 1u);
  EXPECT_EQ(acc.ItemBox(0).Empty, 1);
  EXPECT_EQ(acc.ItemBox(0).Min.x, FLT_MAX);
  EXPECT_TRUE(acc.TotalEmpty());

  acc.AddPoint({1, 2, 3, 0});
  acc.AddPoint({-1, 0, 5, 0});
  acc.CommitBox(0);  // fills the empty item
  EXPECT_EQ(acc.ItemBox(0).Empty, 0);
  EXPECT_EQ(acc.ItemBox(0).Min, (Vector3{-1, 0, 3}));
  EXPECT_FALSE(acc.TotalEmpty());
  EXPECT_EQ(acc.RunningBox().min.x, FLT_MAX);

  acc.AddPoint({4, 4, 4, 1});
  acc.CommitBox(0);  // merges
  EXPECT_EQ(acc.ItemBox(0).Max, (Vector3{4, 4, 5}));
  acc.AddPoint({-9, 0, 0, 1});
  acc.CommitBox(1);  // appends
  EXPECT_EQ(acc.ItemCount(), 2u);
  acc.AddPoint({0, 0, 20, 1});
  acc.CommitTotal();
  EXPECT_EQ(acc.TotalBox().min, (Vector3{-9, 0, 0}));
  EXPECT_EQ(acc.TotalBox().max, (Vector3{4, 4, 20}));
  acc.CommitTotal();  // empty running box: nothing changes
  EXPECT_EQ(acc.TotalBox().max.z, 20.0f);

  acc.Reset();
  EXPECT_EQ(acc.ItemCount(), 0u);
  EXPECT_TRUE(acc.TotalEmpty());
}

TEST(BoxAccumulator, ItemsOutgrowTheirInPlaceRoom) {
  TBoxAccumulator acc;
  for (std::uint32_t i = 0; i < 40; ++i) {
    acc.AddPoint({float(i), 0, 0, 1});
    acc.CommitBox(i);
  }
  EXPECT_EQ(acc.ItemCount(), 40u);
  EXPECT_EQ(acc.ItemBox(39).Min.x, 39.0f);
  EXPECT_EQ(acc.TotalBox().max.x, 39.0f);
}

TEST(CrossDirection, DecodesTheMiddleAndTheFolds) {
  EXPECT_EQ(DecodeCrossDirection(0.5f, 0.5f), (Vector3{0, 0, 1}));
  const Vector3 side = DecodeCrossDirection(1.0f, 0.5f);
  EXPECT_NEAR(side.x, 1.0f, 1e-6f);
  EXPECT_NEAR(side.y, 0.0f, 1e-6f);
  const Vector3 back = DecodeCrossDirection(0.5f, 0.0f);
  EXPECT_NEAR(back.x, -1.0f, 1e-6f);
  EXPECT_EQ(DecodeCrossDirection(1.0f, 1.0f), (Vector3{0, 0, 0}));
  const Vector3 diagonal = DecodeCrossDirection(0.75f, 0.5f);
  EXPECT_NEAR(diagonal.x, 0.70710677f, 1e-6f);
  EXPECT_NEAR(diagonal.z, 0.70710677f, 1e-6f);
}

class HalfsToBytes : public TestSupport::ThreadLocalServicesTest {};

TEST_F(HalfsToBytes, ConvertsIeeeHalvesThenScales) {
  EXPECT_EQ(IeeeHalfToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(IeeeHalfToFloat(0x83FF), -std::ldexp(1023.0f, -24));
  EXPECT_TRUE(std::isinf(IeeeHalfToFloat(0x7C00)));
  EXPECT_TRUE(std::isnan(IeeeHalfToFloat(0x7E00)));
  EXPECT_EQ(IeeeHalfToFloat(0xC000), -2.0f);
  const std::uint16_t halfs[5] = {0x3C00, 0x4000, 0x0001, 0x7C00, 0x3800};
  std::uint8_t out[5];
  HalfsToBytesScaled(halfs, 5, 100.0f, 0.0f, out);
  const std::uint8_t expected[5] = {100, 200, 0, 255, 50};
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), std::vector<std::uint8_t>(expected, expected + 5));
  // Large arrays go through the thread's scratch allocator.
  std::vector<std::uint16_t> many(10000, 0x3C00);
  std::vector<std::uint8_t> bytes(10000);
  HalfsToBytesScaled(many.data(), 10000, 7.0f, 1.0f, bytes.data());
  EXPECT_EQ(bytes.front(), 8);
  EXPECT_EQ(bytes.back(), 8);
}

} // namespace
} // namespace Qelvane
