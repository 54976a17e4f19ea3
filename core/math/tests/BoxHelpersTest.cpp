#include "core/math/BoxHelpers.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cfloat>
#include <limits>

namespace Qelvane {
namespace {

using Testing::Bits;

TEST(BoxHelpersTest, ContainmentIsInclusiveAndRejectsNaN) {
  const Box2 box{{0, 0}, {2, 1}};
  EXPECT_TRUE(Box2Contains(box, {2, 1}));
  EXPECT_TRUE(Box2Contains(box, {0, 0.5f}));
  EXPECT_FALSE(Box2Contains(box, {2.0001f, 0.5f}));
  EXPECT_FALSE(Box2Contains(box, {std::numeric_limits<float>::quiet_NaN(), 0.5f}));
  EXPECT_TRUE(Box2Contains(Box2FromPoints({3, 4}, {3, 4}), {3, 4}));

  const PlainBox cube{{-1, -1, -1}, {1, 1, 1}};
  EXPECT_TRUE(Box3Contains(cube, {1, -1, 0}));
  EXPECT_FALSE(Box3Contains(cube, {0, 0, 1.5f}));
  EXPECT_FALSE(Box3Contains(cube, {0, std::numeric_limits<float>::quiet_NaN(), 0}));
}

TEST(BoxHelpersTest, EmptyAndUnitBoxes) {
  Box2 box{{1, 2}, {3, 4}};
  SetEmptyBox2(box);
  EXPECT_EQ(Bits(box.min.x), 0x7F7FFFFFu);
  EXPECT_EQ(Bits(box.min.y), 0x7F7FFFFFu);
  EXPECT_EQ(Bits(box.max.x), 0xFF7FFFFFu);
  EXPECT_EQ(Bits(box.max.y), 0xFF7FFFFFu);
  EXPECT_EQ(Box2FromPoints({5, 1}, {0, 0}).min, (Vector2{5, 1}));

  Rect rect{};
  SetUnitRectangle(rect);
  EXPECT_EQ(rect.min, (Vector4{0, 0, 0, 1}));
  EXPECT_EQ(rect.max, (Vector4{1, 1, 0, 1}));
}

TEST(BoxHelpersTest, CornersFollowTheBitOrderAndKeepW) {
  const PlainBox box{{0, 10, 20}, {1, 11, 21}};
  Vector4 corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i].w = float(100 + i);
  }
  BoxCornersAsPoints(box, corners);
  EXPECT_EQ(corners[0], (Vector4{0, 10, 20, 100}));
  EXPECT_EQ(corners[1], (Vector4{0, 10, 21, 101}));
  EXPECT_EQ(corners[2], (Vector4{0, 11, 20, 102}));
  EXPECT_EQ(corners[4], (Vector4{1, 10, 20, 104}));
  EXPECT_EQ(corners[7], (Vector4{1, 11, 21, 107}));
}

TEST(BoxHelpersTest, PlaneOffsetPassesThroughTheCentre) {
  const PlainBox box{{0, 0, 0}, {2, 4, 6}};
  EXPECT_EQ(PlaneOffsetThroughBoxCentre({0, 0, 1}, box), -3.0f);
  EXPECT_EQ(PlaneOffsetThroughBoxCentre({1, 1, 0}, box), -3.0f);
}

} // namespace
} // namespace Qelvane
