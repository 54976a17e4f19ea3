#include "core/math/BoxOperations.h"
#include "core/math/FrustumGeometry.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/PointList.h"
#include "core/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Qelvane {
namespace {

using Testing::ExpectNear;
using Testing::MakeTestBox;

// A perspective projection (row vectors) with a 90° field of view, near 1 and far 10, mapping
// the visible volume onto the standard clip box.
Matrix4x4 PerspectiveNear1Far10() {
  const float n = 1.0f, f = 10.0f;
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, (f + n) / (f - n), 1}, {0, 0, -2 * f * n / (f - n), 0}}};
}

// The identity clip transform: the frustum is the cube [−1, 1]³, its planes x ≥ −1, x ≤ 1, ...
class CubeFrustum : public ::testing::Test {
protected:
  void SetUp() override {
    std::memset(static_cast<void *>(&F), 0, sizeof(F));
    ResetFrustumBoxes(F);
    BuildFrustum(F, kIdentityMatrix<float, 4>, MakeStandardClipBox());
  }
  FrustumGeometry F;
};

TEST_F(CubeFrustum, PlanesAndWorldBoxComeFromTheClipTransform) {
  ExpectNear(F.planes[kLeftPlane].plane, {1, 0, 0, 1}, 1e-6f);
  ExpectNear(F.planes[kRightPlane].plane, {-1, 0, 0, 1}, 1e-6f);
  ExpectNear(F.planes[kNearPlane].plane, {0, 0, 1, 1}, 1e-6f);
  ExpectNear(F.planes[kFarPlane].plane, {0, 0, -1, 1}, 1e-6f);
  EXPECT_TRUE(BoxEqual(F.worldBox, MakeUnitCube()));
  // The transposed copies hold the same values as the pairs.
  EXPECT_EQ(F.sidePlanes[0].y, F.planes[kRightPlane].plane.x);
  EXPECT_EQ(F.capPlanes[3].y, F.planes[kFarPlane].plane.w);
}

TEST_F(CubeFrustum, BoxTestsAnswerVisibleAndCrossing) {
  struct Case {
    const char *name;
    Box box;
    CullResult all, four, pretested;
  };
  const Case cases[] = {
      {"inside", MakeTestBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), {true, false}, {true, false}, {true, false}},
      {"touching the left plane from inside", MakeTestBox(-1, -0.5f, -0.5f, 0, 0.5f, 0.5f), {true, true}, {true, true}, {true, true}},
      {"crossing the right plane", MakeTestBox(0.5f, 0, 0, 1.5f, 0.5f, 0.5f), {true, true}, {true, true}, {true, true}},
      {"outside on x", MakeTestBox(2, 0, 0, 3, 0.5f, 0.5f), {false, true}, {false, true}, {false, true}},
      {"touching the world box from outside", MakeTestBox(1, 0, 0, 2, 0.5f, 0.5f), {true, true}, {true, true}, {false, true}},
      {"crossing only the far plane", MakeTestBox(0, 0, 0.5f, 0.5f, 0.5f, 1.5f), {true, true}, {true, false}, {true, true}},
      {"beyond the far plane", MakeTestBox(0, 0, 2, 0.5f, 0.5f, 3), {false, true}, {true, false}, {false, true}},
      {"containing the frustum", MakeTestBox(-2, -2, -2, 2, 2, 2), {true, true}, {true, true}, {true, true}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FrustumTestBox(F, c.box), c.all) << c.name;
    EXPECT_EQ(FrustumTestBoxVisible(F, c.box), c.all.visible) << c.name;
    EXPECT_EQ(FrustumTestBox4(F, c.box), c.four) << c.name;
    EXPECT_EQ(FrustumTestBoxPretested(F, c.box), c.pretested) << c.name;
  }
  // The four-plane pretest looks at x and y only: a box beyond the far plane passes it.
  EXPECT_EQ(FrustumTestBox4Pretested(F, MakeTestBox(0, 0, 2, 0.5f, 0.5f, 3)), (CullResult{true, false}));
}

TEST_F(CubeFrustum, MaskTestReportsPlanePairsCrossed) {
  std::uint32_t mask = 99;
  EXPECT_TRUE(FrustumTestBoxMask(F, MakeTestBox(-1.5f, -0.5f, -0.5f, 0, 0.5f, 0.5f), mask));
  EXPECT_EQ(mask, 1u);
  // Near (plane 4) shares bit 0 with left, far (plane 5) bit 1 with right.
  EXPECT_TRUE(FrustumTestBoxMask(F, MakeTestBox(0, 0, 0.5f, 0.5f, 0.5f, 1.5f), mask));
  EXPECT_EQ(mask, 2u);
  EXPECT_TRUE(FrustumTestBoxMask(F, MakeTestBox(-1.5f, -1.5f, -0.5f, 0, 0, 0), mask));
  EXPECT_EQ(mask, 5u);
  EXPECT_FALSE(FrustumTestBoxMask(F, MakeTestBox(1, 0, 0, 2, 0.5f, 0.5f), mask));
  EXPECT_EQ(mask, 0u);
}

TEST_F(CubeFrustum, PointAndUnitCubeTests) {
  EXPECT_EQ(FrustumTestPoint(F, {0, 0, 0, 1}), (CullResult{true, false}));
  EXPECT_EQ(FrustumTestPoint(F, {0, 0, 3, 1}), (CullResult{false, true}));
  EXPECT_EQ(FrustumTestUnitCube(F), (CullResult{true, true}));
}

TEST_F(CubeFrustum, ZeroSweepLeavesTheRecordBitIdentical) {
  FrustumGeometry before = F;
  F.worldBox.min.x = -0.0f;
  before.worldBox.min.x = -0.0f;
  SweepFrustum(F, {0, 0, 0, 0});
  EXPECT_EQ(std::memcmp(&before, &F, sizeof(F)), 0);
}

TEST_F(CubeFrustum, SweepMovesThePlanesFacingAwayAndGrowsTheWorldBox) {
  SweepFrustum(F, {0, 0, -5, 0});
  ExpectNear(F.planes[kNearPlane].plane, {0, 0, 1, 6}, 1e-6f);
  EXPECT_EQ(F.planes[kNearPlane].abs.w, F.planes[kNearPlane].plane.w);
  EXPECT_EQ(F.capPlanes[3].x, F.planes[kNearPlane].plane.w);
  ExpectNear(F.planes[kFarPlane].plane, {0, 0, -1, 1}, 1e-6f);
  ExpectNear(F.planes[kLeftPlane].plane, {1, 0, 0, 1}, 1e-6f);
  EXPECT_EQ(F.worldBox.min.z, -6.0f);
  EXPECT_EQ(F.worldBox.max.z, 1.0f);
  EXPECT_EQ(FrustumTestBox(F, MakeTestBox(0, 0, -5, 0.5f, 0.5f, -4)), (CullResult{true, false}));
}

TEST(FrustumGeometry, PerspectiveWorldBoxMatchesAcrossStandardAndNearlyStandardClipBoxes) {
  FrustumGeometry f{};
  ResetFrustumBoxes(f);
  BuildFrustum(f, PerspectiveNear1Far10(), MakeStandardClipBox());
  const Box expected = MakeTestBox(-10, -10, 1, 10, 10, 10);
  ExpectNear(f.worldBox.min, expected.min, 1e-3f);
  ExpectNear(f.worldBox.max, expected.max, 1e-3f);

  Box almost = MakeStandardClipBox();
  almost.max.x = std::nextafter(1.0f, 2.0f);
  FrustumGeometry g{};
  ResetFrustumBoxes(g);
  BuildFrustum(g, PerspectiveNear1Far10(), almost);
  ExpectNear(g.worldBox.min, f.worldBox.min, 1e-3f);
  ExpectNear(g.worldBox.max, f.worldBox.max, 1e-3f);

  EXPECT_EQ(FrustumTestPoint(f, {0, 0, 5, 1}), (CullResult{true, false}));
  EXPECT_FALSE(FrustumTestPoint(f, {0, 0, 0.5f, 1}).visible);
  EXPECT_FALSE(FrustumTestPoint(f, {6, 0, 5, 1}).visible);
  EXPECT_TRUE(FrustumTestPoint(f, {4, 0, 5, 1}).visible);

  Vector4 corners[8];
  FrustumWorldCorners(f, corners);
  ExpectNear(corners[0], {-1, -1, 1, 1}, 1e-3f);
  ExpectNear(corners[7], {10, 10, 10, 1}, 1e-3f);
}

TEST(BoxOperations, CornersAndTheirAppendedOrder) {
  const Box b = MakeTestBox(1, 2, 3, 4, 5, 6);
  Vector4 c[8];
  BoxCorners(b, c);
  ExpectNear(c[0], {1, 2, 3, 1}, 0);
  ExpectNear(c[1], {1, 2, 6, 1}, 0);
  ExpectNear(c[4], {4, 2, 3, 1}, 0);
  ExpectNear(c[7], {4, 5, 6, 1}, 0);
  PointList points;
  AppendBoxCorners(b, points);
  ASSERT_EQ(points.size(), 8u);
  ExpectNear(points[2], {1, 2, 6, 1}, 0);
  ExpectNear(points[3], {4, 5, 3, 1}, 0);
  ExpectNear(points[7], {1, 5, 6, 1}, 0);
}

TEST(BoxOperations, TransformBoxIsTheBoxOfTheTransformedCorners) {
  const Matrix4x4 m = MakeScaledRotationZTranslation(0.7f, {2, 1, 3, 0}, {5, -1, 2, 1});
  const Box b = MakeTestBox(-1, 0, 1, 2, 3, 4);
  Vector4 c[8];
  BoxCorners(b, c);
  Box expected = MakeEmptyBox();
  for (const Vector4 &p : c) {
    Vector4 q;
    for (int j = 0; j < 4; ++j) {
      (&q.x)[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
    }
    ExtendBox(expected, q);
  }
  const Box r = TransformBox(b, m);
  ExpectNear(r.min, expected.min, 1e-5f);
  ExpectNear(r.max, expected.max, 1e-5f);
  const Box w = ObbToWorldBox(b, m);
  ExpectNear(w.min, expected.min, 1e-5f);
  ExpectNear(w.max, expected.max, 1e-5f);
}

TEST(BoxOperations, EmptyBoxGrowsToThePointAndRectsCompareInXY) {
  Box b = MakeEmptyBox();
  EXPECT_EQ(b.min.x, FLT_MAX);
  EXPECT_EQ(b.max.y, -FLT_MAX);
  ExtendBox(b, {1, 2, 3, 7});
  EXPECT_TRUE(BoxEqual(b, MakeTestBox(1, 2, 3, 1, 2, 3)));
  EXPECT_TRUE(BoxContainsPoint(b, {1, 2, 3, 0}));
  EXPECT_TRUE(RectContainsRect(RectOfBox(MakeTestBox(0, 0, 5, 4, 4, 6)), RectOfBox(MakeTestBox(1, 1, 0, 4, 2, 0))));
  EXPECT_FALSE(RectContainsRect(RectOfBox(MakeTestBox(0, 0, 5, 4, 4, 6)), RectOfBox(MakeTestBox(1, 1, 0, 5, 2, 0))));
  EXPECT_EQ(DistanceSquaredPointBox({3, 0, 0}, {-1, -1, -1}, {1, 1, 1}), 4.0);
  EXPECT_EQ(DistanceSquaredPointBox({0.5f, 0, 0}, {-1, -1, -1}, {1, 1, 1}), 0.0);
}

TEST(BoxOperations, SplitsAxisTestsAndAxisAlignedObbs) {
  const Box b = MakeTestBox(0, 0, 0, 4, 2, 9);
  const Rect lower = SplitBoxLower(b, 0, 1), upper = SplitBoxUpper(b, 1, 1.5f);
  ExpectNear(lower.min, {0, 0, 0, 1}, 0);
  ExpectNear(lower.max, {1, 2, 0, 1}, 0);
  ExpectNear(upper.min, {0, 1.5f, 0, 1}, 0);
  ExpectNear(upper.max, {4, 2, 0, 1}, 0);
  EXPECT_TRUE(StrictlyInsideOnAxis(b, 2, 8.9f));
  EXPECT_FALSE(StrictlyInsideOnAxis(b, 2, 9));
  const Obb turned = TransformObbToAxisAligned(MakeObb(MakeRotationZ(1.5707964f), b),
                                               MakeTranslationMatrix({10, 0, 0}));
  EXPECT_EQ(turned.transform, (kIdentityMatrix<float, 4>));
  ExpectNear(turned.box.min, {8, 0, 0, 1}, 1e-5f);
  ExpectNear(turned.box.max, {10, 4, 0, 1}, 1e-5f);
  const Box cut = IntersectBox(b, MakeTestBox(2, -1, 3, 7, 1, 4));
  EXPECT_TRUE(BoxEqual(cut, MakeTestBox(2, 0, 3, 4, 1, 4)));
  EXPECT_TRUE(BoxEqual(UnionBox(b, MakeTestBox(-1, 0, 0, 1, 3, 1)), MakeTestBox(-1, 0, 0, 4, 3, 9)));
}

TEST(BoxOperations, ObbOverlapUsesTheWorldExtentAndTheLocalFrame) {
  // A unit square turned 45°: its world extent reaches (0.9, 0.9) but its corner does not.
  const Obb obb = MakeObb(MakeRotationZ(0.785398163f), MakeTestBox(-1, -1, 0, 1, 1, 0));
  EXPECT_TRUE(ObbOverlapsRectXY(obb, MakeTestBox(0.5f, 0.5f, 0, 1, 1, 0)));
  EXPECT_FALSE(ObbOverlapsRectXY(obb, MakeTestBox(1.2f, 1.2f, 0, 1.3f, 1.3f, 0)));
  EXPECT_FALSE(ObbOverlapsRectXY(obb, MakeTestBox(3, 3, 0, 4, 4, 0)));
}

} // namespace
} // namespace Qelvane
