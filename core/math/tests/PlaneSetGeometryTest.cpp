#include "core/math/BoxOperations.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/PlaneSetGeometry.h"
#include "core/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Qelvane {
namespace {

using Testing::ExpectNear;
using Testing::MakeTestBox;

PlaneSetGeometry ZeroedSet() {
  PlaneSetGeometry s;
  std::memset(static_cast<void *>(&s), 0, sizeof(s));
  ResetPlaneSet(s);
  return s;
}

// Cascade 0 of the identity transform with the standard clip box: the cube [−1, 1]³.
PlaneSetGeometry CubeSet(float shift = 0.0f) {
  PlaneSetGeometry s = ZeroedSet();
  SetCascade(s, 0, MakeTranslation3x4({-shift, 0, 0}), MakeStandardClipBox());
  return s;
}

TEST(PlaneSetCascade, SetsPlanesMaskCornersAndBoxes) {
  const PlaneSetGeometry s = CubeSet(3);
  EXPECT_EQ(s.mask, 0x3Fu);
  ExpectNear(s.planes[kLeftPlane].plane, {1, 0, 0, -2}, 1e-6f);
  ExpectNear(s.planes[kRightPlane].plane, {-1, 0, 0, 4}, 1e-6f);
  ExpectNear(s.corners[0][0], {2, -1, -1, 1}, 1e-6f);
  ExpectNear(s.corners[0][7], {4, 1, 1, 1}, 1e-6f);
  EXPECT_TRUE(BoxEqual(s.cascadeBoxes[0], MakeTestBox(2, -1, -1, 4, 1, 1)));
  EXPECT_TRUE(BoxEqual(s.unionBox, s.cascadeBoxes[0]));

  PlaneSetGeometry two = s;
  SetCascade(two, 1, kIdentity3x4, MakeTestBox(-1, -1, -1, 1, 1, 0));
  EXPECT_EQ(two.mask, 0xFFFu);
  EXPECT_TRUE(BoxEqual(two.cascadeBoxes[1], MakeTestBox(-1, -1, -1, 1, 1, 0)));
  EXPECT_TRUE(BoxEqual(two.unionBox, MakeTestBox(-1, -1, -1, 4, 1, 1)));
}

TEST(PlaneSetBoxTests, AnswerVisibleAndCrossingMasks) {
  const PlaneSetGeometry s = CubeSet();
  struct Case {
    const char *name;
    Box box;
    std::uint32_t mask;
    bool visible;
    std::uint32_t crossing;
    CullResult pretested;
  };
  const Case cases[] = {
      {"inside", MakeTestBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 63, true, 0, {true, false}},
      {"touching the left plane from inside", MakeTestBox(-1, 0, 0, 0, 0.5f, 0.5f), 63, true, 1, {true, true}},
      {"crossing right and top", MakeTestBox(0.5f, 0.5f, 0, 1.5f, 1.5f, 0.5f), 63, true, 0xA, {true, true}},
      {"outside", MakeTestBox(2, 0, 0, 3, 1, 1), 63, false, 0, {false, true}},
      {"outside but the plane is not selected", MakeTestBox(2, 0, 0, 3, 1, 1), 0x3D, true, 0x28, {false, true}},
      {"no plane selected", MakeTestBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 0, false, 0, {false, true}},
      {"planes beyond the set's own", MakeTestBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 0xFC0, false, 0, {false, true}},
  };
  for (const Case &c : cases) {
    const PlaneSetBoxResult r = PlaneSetTestBox(s, c.box, c.mask);
    EXPECT_EQ(r.visible, c.visible) << c.name;
    EXPECT_EQ(r.crossingMask, c.crossing) << c.name;
    EXPECT_EQ(PlaneSetTestBoxPretested(s, c.box, c.mask), c.pretested) << c.name;
  }
  // Touching the cascade box only: the plane test lets it through, the strict pretest does not.
  EXPECT_TRUE(PlaneSetTestBox(s, MakeTestBox(1, 0, 0, 2, 0.5f, 0.5f), 63).visible);
}

TEST(PlaneSetBoxTests, UnitCubeAgainstTheSet) {
  EXPECT_EQ(PlaneSetTestUnitCube(CubeSet(), 63).crossingMask, 0x3Fu);
  EXPECT_FALSE(PlaneSetTestUnitCube(CubeSet(5), 63).visible);
  EXPECT_TRUE(PlaneSetTestUnitCube(CubeSet(1.5f), 63).visible);
}

TEST(PlaneSetFromPolygon, RepeatedPointIsSkippedAndTheClipBoxAddsPlanesWhereReached) {
  const std::vector<Vector3> square = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  PlaneSetGeometry s = ZeroedSet();
  PlaneSetFromPolygon(s, square.data(), int(square.size()), MakeTestBox(-5, -5, -2, 5, 5, 3));
  EXPECT_EQ(s.mask, 0xFu);
  ExpectNear(s.planes[0].plane, {1, 0, 0, 0}, 1e-3f);
  ExpectNear(s.planes[1].plane, {0, -1, 0, 1}, 1e-3f);
  ExpectNear(s.planes[2].plane, {-1, 0, 0, 1}, 1e-3f);
  ExpectNear(s.planes[3].plane, {0, 1, 0, 0}, 1e-3f);
  EXPECT_TRUE(BoxEqual(s.unionBox, MakeTestBox(0, 0, -2, 1, 1, 3)));
  EXPECT_TRUE(PlaneSetTestBox(s, MakeTestBox(0.2f, 0.2f, 0, 0.8f, 0.8f, 1), 0xF).visible);
  EXPECT_FALSE(PlaneSetTestBox(s, MakeTestBox(1.2f, 0.2f, 0, 1.8f, 0.8f, 1), 0xF).visible);

  PlaneSetFromPolygon(s, square.data(), int(square.size()), MakeTestBox(0.5f, -5, -2, 5, 5, 3));
  EXPECT_EQ(s.mask, 0x1Fu);
  ExpectNear(s.planes[4].plane, {1, 0, 0, -0.5f}, 0);
  EXPECT_TRUE(BoxEqual(s.cascadeBoxes[2], MakeTestBox(0.5f, 0, -2, 1, 1, 3)));

  PlaneSetFromPolygon(s, square.data(), int(square.size()), MakeTestBox(3, 3, 0, 4, 4, 1));
  EXPECT_EQ(s.mask, 0u);
  EXPECT_TRUE(BoxEqual(s.unionBox, MakeTestBox(3, 3, 0, 4, 4, 1)));
}

TEST(PlaneSetFromPolygon, ManyEdgesKeepEighteenPlanes) {
  std::vector<Vector3> circle;
  for (int i = 0; i < 40; ++i) {
    const float a = -6.2831855f * float(i) / 40.0f;
    circle.push_back({std::cos(a), std::sin(a), 0});
  }
  PlaneSetGeometry s = ZeroedSet();
  PlaneSetFromPolygon(s, circle.data(), int(circle.size()), MakeTestBox(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1));
  EXPECT_EQ(s.mask, kPlaneSetAllPlanes);
  EXPECT_TRUE(BoxEqual(s.unionBox, MakeTestBox(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1)));
}

TEST(PlaneSetFromCone, FourSidesAroundTheIdentityFrameMakeASquare) {
  PlaneSetGeometry s = ZeroedSet();
  PlaneSetFromCone(s, kIdentityMatrix<float, 4>, {{-1, -1, 0}, {1, 1, 0}}, 4);
  EXPECT_EQ(s.mask, 0xFu);
  ExpectNear(s.planes[0].plane, {1, 0, 0, 1}, 1e-6f);
  ExpectNear(s.planes[1].plane, {0, 1, 0, 1}, 1e-6f);
  ExpectNear(s.planes[2].plane, {-1, 0, 0, 1}, 1e-6f);
  ExpectNear(s.planes[3].plane, {0, -1, 0, 1}, 1e-6f);
  ExpectNear(s.unionBox.min, {-1, -1, 0, 1}, 1e-5f);
  ExpectNear(s.unionBox.max, {1, 1, 50000, 1}, 1e-5f);
  ExpectNear(s.cascadeBoxes[1].max, s.unionBox.max, 0);
}

TEST(PlaneSetFromCone, MoreSidesThanTheTableHoldsKeepEighteen) {
  PlaneSetGeometry s = ZeroedSet();
  PlaneSetFromCone(s, kIdentityMatrix<float, 4>, {{-2, -2, 0}, {2, 2, 0}}, 32);
  EXPECT_EQ(s.mask, kPlaneSetAllPlanes);
  EXPECT_TRUE(PlaneSetTestBox(s, MakeTestBox(-1.5f, -1.5f, 0, 1.5f, 1.5f, 1), s.mask).visible);
  EXPECT_EQ(PlaneSetTestBox(s, MakeTestBox(-1, -1, 0, 1, 1, 1), s.mask).crossingMask, 0u);
  EXPECT_FALSE(PlaneSetTestBox(s, MakeTestBox(2.5f, -0.1f, 0, 3, 0.1f, 1), s.mask).visible);
  // The eighteen-gon around a circle of radius 2 has its corners at 2/cos(10°) = 2.0309.
  ExpectNear(s.unionBox.max, {2.0f, 2.0309f, 50000, 1}, 1e-3f);
}

TEST(PlaneSetFromRects, SixPlanesFaceTheVolume) {
  PlaneSetGeometry s = ZeroedSet();
  PlaneSetFromRects(s, {-1, -1, 1, 1}, 1, {-2, -2, 2, 2}, 5);
  EXPECT_EQ(s.mask, 0x3Fu);
  EXPECT_EQ(PlaneSetTestBox(s, MakeTestBox(-0.5f, -0.5f, 2, 0.5f, 0.5f, 3), 63).crossingMask, 0u);
  EXPECT_FALSE(PlaneSetTestBox(s, MakeTestBox(-0.5f, -0.5f, 6, 0.5f, 0.5f, 7), 63).visible);
  EXPECT_FALSE(PlaneSetTestBox(s, MakeTestBox(1.5f, -0.5f, 1, 1.8f, 0.5f, 1.5f), 63).visible);
  EXPECT_TRUE(BoxEqual(s.unionBox, MakeTestBox(-2, -2, 1, 2, 2, 5)));
}

TEST(PlaneSetTransform, PlanesFollowTheFrameAndBoxesEmpty) {
  const PlaneSetGeometry s = CubeSet();
  PlaneSetGeometry t = ZeroedSet();
  // The unit frame of a box of half extent 2 centred on (1, 0, 0).
  TransformPlaneSet(s, MakeScaleTranslation3x4({2, 2, 2, 0}, {1, 0, 0, 0}), t);
  EXPECT_EQ(t.mask, 0x3Fu);
  // x_world = 2u + 1 ≥ −1 ⇔ u ≥ −1; x_world ≤ 1 ⇔ u ≤ 0.
  ExpectNear(t.planes[kLeftPlane].plane, {1, 0, 0, 1}, 1e-6f);
  ExpectNear(t.planes[kRightPlane].plane, {-1, 0, 0, 0}, 1e-6f);
  EXPECT_TRUE(BoxEqual(t.unionBox, MakeEmptyBox()));
}

TEST(PlaneSetTestFrustum, CascadeAgainstCascade) {
  const PlaneSetGeometry a = CubeSet();
  struct Case {
    float shift;
    CullResult expected;
  } cases[] = {{0.0f, {true, false}}, {1.0f, {true, true}}, {5.0f, {false, true}}};
  for (const Case &c : cases) {
    EXPECT_EQ(PlaneSetTestFrustum(a, CubeSet(c.shift), 63), c.expected) << c.shift;
  }
  PlaneSetGeometry small = ZeroedSet();
  SetCascade(small, 0, MakeScaling3x4(4, 4, 4), MakeStandardClipBox());
  EXPECT_EQ(PlaneSetTestFrustum(a, small, 63), (CullResult{true, false}));
  EXPECT_EQ(PlaneSetTestFrustum(a, small, 0), (CullResult{false, true}));
}

} // namespace
} // namespace Qelvane
