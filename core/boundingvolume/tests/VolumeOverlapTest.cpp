#include "core/boundingvolume/tests/VolumeTestSupport.h"
#include "core/math/MatrixInverse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>
#include <thread>

namespace Qelvane::BoundingVolume {
namespace {

using namespace Testing;

TEST(AABBOverlap, BoxAgainstBox) {
  const TAABB box(MakeBox(0, 0, 0, 1, 1, 1));
  struct Case {
    const char *name;
    Box other;
    int intersects, contains, isContained;
  } cases[] = {
      {"touching on a face", MakeBox(1, 0, 0, 2, 1, 1), 1, 0, 0},
      {"equal", MakeBox(0, 0, 0, 1, 1, 1), 1, 1, 1},
      {"disjoint", MakeBox(3, 0, 0, 4, 1, 1), 0, 0, 0},
      {"inside", MakeBox(0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f), 1, 1, 0},
      {"around", MakeBox(-1, -1, -1, 2, 2, 2), 1, 0, 1},
  };
  for (const Case &c : cases) {
    TTestResult r;
    ExpectAnswers(box.TestBox(r, c.other, kWantAll, nullptr), c.intersects, c.contains,
                  c.isContained, c.name);
  }
  TTestResult r;
  ExpectAnswers(box.TestBox(r, MakeBox(0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f), {true, false, false}, nullptr),
                1, 2, 2);
  ExpectAnswers(box.TestPoint(r, {1, 1, 1, 1}, {}), 1, 1, 0);
  ExpectAnswers(box.TestPoint(r, {1, 1, 1.5f, 1}, {}), 0, 0, 0);
  ExpectAnswers(box.TestPlaneSet(r, UnitCubePlaneSet(), 63, {}), 1, 2, 0);
}

TEST(AABBOverlap, BoundsAddOnlyTheTranslation) {
  TAABB box(MakeBox(0, 0, 0, 1, 1, 1));
  box.SetPlacement(MakeTranslation3x4({10, 0, 0}));
  Box b;
  EXPECT_TRUE(BoxEqual(box.ComputeBounds(b), MakeBox(10, 0, 0, 11, 1, 1)));
  TTestResult r;
  ExpectAnswers(box.TestPoint(r, {0.5f, 0.5f, 0.5f, 1}, {}), 1, 1, 0);
}

TEST(PointOverlap, PointAgainstPointsBoxesAndPlanes) {
  const TBoundingPoint point({1, 2, 3});
  TTestResult r;
  ExpectAnswers(point.TestPoint(r, {1, 2, 3, 1}, {}), 1, 1, 1);
  ExpectAnswers(point.TestPoint(r, {1, 2, 3.5f, 1}, {}), 0, 0, 0);
  ExpectAnswers(point.TestBox(r, MakeBox(1, 2, 3, 1, 2, 3), kWantAll, nullptr), 1, 1, 1);
  ExpectAnswers(point.TestBox(r, MakeBox(0, 0, 0, 4, 4, 4), kWantAll, nullptr), 1, 0, 1);
  ExpectAnswers(point.TestBox(r, MakeBox(0, 0, 0, 4, 4, 4), {true, false, false}, nullptr), 1, 2, 1);
  ExpectAnswers(point.TestBox(r, MakeBox(5, 0, 0, 6, 4, 4), kWantAll, nullptr), 0, 0, 0);
  const TBoundingPoint high({0.5f, 0.5f, 3});
  ExpectAnswers(high.TestPlaneSet(r, UnitCubePlaneSet(), 63, {}), 0, 0, 0);
  // Plane 5 (far, z ≤ 1) is the one the point is outside of.
  ExpectAnswers(high.TestPlaneSet(r, UnitCubePlaneSet(), 0x1F, {}), 1, 0, 1);

  TBoundingPoint moved({0, 0, 0});
  moved.SetPlacement(MakeTranslation3x4({4, 5, 6}));
  ExpectAnswers(moved.TestPoint(r, {4, 5, 6, 1}, {}), 1, 1, 1);
}

TEST(SphereOverlap, PointsAndBoxes) {
  TTestResult r;
  ExpectAnswers(TBoundingSphere(0).TestPoint(r, {0, 0, 0, 1}, {}), 1, 1, 1);
  ExpectAnswers(TBoundingSphere(2).TestPoint(r, {0, 2, 0, 1}, {}), 1, 1, 0);
  ExpectAnswers(TBoundingSphere(2).TestPoint(r, {0, 2.001f, 0, 1}, {}), 0, 0, 0);

  const TBoundingSphere unit(1);
  ExpectAnswers(unit.TestBox(r, MakeBox(-1, -1, -1, 1, 1, 1), kWantAll, nullptr), 1, 2, 1);
  ExpectAnswers(unit.TestBox(r, MakeBox(-0.99f, -0.99f, -0.99f, 0.99f, 0.99f, 0.99f), kWantAll, nullptr),
                1, 2, 0);
  // Centre outside, reaching in: IsContained stays undecided.
  ExpectAnswers(unit.TestBox(r, MakeBox(0.5f, -1, -1, 3, 1, 1), kWantAll, nullptr), 1, 2, 2);
  ExpectAnswers(unit.TestBox(r, MakeBox(1.5f, 0, 0, 3, 1, 1), kWantAll, nullptr), 0, 2, 2);
  TBoundingSphere outside(1);
  outside.SetPlacement(MakeTranslation3x4({-1.5f, 0, 0}));
  ExpectAnswers(outside.TestBox(r, MakeBox(-1, -1, -1, 1, 1, 1), kWantAll, nullptr), 1, 2, 2);
}

TEST(SphereOverlap, WorldRadiusRefreshesOnlyAfterOnChanged) {
  TBoundingSphere sphere(1);
  Box b;
  sphere.ComputeBounds(b);
  EXPECT_EQ(b.max.x, 1.0f);
  sphere.Placement = MakeScaling3x4(3, 3, 3);
  sphere.ComputeBounds(b);
  EXPECT_EQ(b.max.x, 1.0f);
  sphere.OnChanged();
  sphere.ComputeBounds(b);
  EXPECT_EQ(b.max.x, 3.0f);
  sphere.SetRadius(2);
  EXPECT_EQ(sphere.GetWorldRadius(), 6.0f);
}

TEST(SphereOverlap, TurnedSpheresKeepBoundsThatContainThem) {
  for (float angle : {1.5707964f, 3.1415927f}) {
    TBoundingSphere sphere(2);
    sphere.SetPlacement(MakeRotationZ3x4(angle));
    Box b;
    sphere.ComputeBounds(b);
    EXPECT_NEAR(b.max.x, 2.0f, 1e-6f) << angle;
    EXPECT_NEAR(b.min.y, -2.0f, 1e-6f) << angle;
    EXPECT_TRUE(IsValidBox(b)) << angle;
    TTestResult r;
    ExpectAnswers(sphere.TestPoint(r, {0, 1.9f, 0, 1}, {}), 1, 1, 0);
  }
  // A stretched, turned placement: the radius follows the longest stretched axis.
  TBoundingSphere stretched(1);
  stretched.SetPlacement(MakeScaledRotationZTranslation3x4(0.785398163f, {2, 1, 1, 0}, {0, 0, 0, 1}));
  EXPECT_NEAR(stretched.GetWorldRadius(), 2.0f, 1e-6f);
  // Scaled after the turn, diag(2,1,1)·Rz(45°): the axes' images are all shorter than 2, yet the
  // x direction is still stretched by 2.
  const float c = std::sqrt(0.5f);
  Matrix3x4 scaledAfterTurn = kIdentity3x4;
  scaledAfterTurn.m[0][0] = 2 * c;
  scaledAfterTurn.m[0][1] = -2 * c;
  scaledAfterTurn.m[1][0] = c;
  scaledAfterTurn.m[1][1] = c;
  stretched.SetPlacement(scaledAfterTurn);
  EXPECT_NEAR(stretched.GetWorldRadius(), 2.0f, 1e-6f);
}

TEST(SphereOverlap, ImagesUnderAnyAffinePlacementStayInsideTheWorldSphere) {
  std::mt19937 random(41);
  std::uniform_real_distribution<float> entry(-3.0f, 3.0f);
  std::normal_distribution<float> gauss;
  for (int round = 0; round < 200; ++round) {
    Matrix3x4 placement;
    for (auto &row : placement.m) {
      for (float &value : row) {
        value = entry(random);
      }
    }
    TBoundingSphere sphere(1.5f);
    sphere.SetPlacement(placement);
    const float r = sphere.GetWorldRadius();
    const Vector4 centre = sphere.GetCentre();
    Box bounds;
    sphere.ComputeBounds(bounds);
    for (int sample = 0; sample < 200; ++sample) {
      // A point of the local sphere's surface, in a uniformly random direction.
      float u[3] = {gauss(random), gauss(random), gauss(random)};
      const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      float image[3];
      for (int i = 0; i < 3; ++i) {
        image[i] = placement.m[i][3];
        for (int j = 0; j < 3; ++j) {
          image[i] += placement.m[i][j] * (1.5f * u[j] / length);
        }
      }
      const float dx = image[0] - centre.x, dy = image[1] - centre.y, dz = image[2] - centre.z;
      const float slack = 1e-5f * (r + 1.0f);
      ASSERT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), r + slack) << round << " " << sample;
      ASSERT_LE(bounds.min.x, image[0] + slack);
      ASSERT_GE(bounds.max.x, image[0] - slack);
      ASSERT_LE(bounds.min.y, image[1] + slack);
      ASSERT_GE(bounds.max.y, image[1] - slack);
      ASSERT_LE(bounds.min.z, image[2] + slack);
      ASSERT_GE(bounds.max.z, image[2] - slack);
    }
  }
}

class UnitCubeObb : public ::testing::Test {
protected:
  TOBB Box{kUnitLocalBox};
};

TEST_F(UnitCubeObb, PointsOnTheSurfaceAreInside) {
  TTestResult r;
  ExpectAnswers(Box.TestPoint(r, {1, 1, 1, 1}, {}), 1, 1, 0);
  ExpectAnswers(Box.TestPoint(r, {1.0001f, 0, 0, 1}, {}), 0, 0, 0);
}

TEST_F(UnitCubeObb, ExitPointsStepPastTheFace) {
  Vector4 p{0, 0, 0, 1};
  ASSERT_TRUE(Box.FindExitPoint(p, {1, 0, 0, 0}));
  EXPECT_NEAR(p.x, 1.01f, 1e-6f);
  EXPECT_EQ(p.y, 0.0f);
  p = {0, 0, 0, 1};
  ASSERT_TRUE(Box.FindExitPoint(p, {0, 0, 3, 0}));
  EXPECT_NEAR(p.z, 1.01f, 1e-6f);
  p = {5, 0, 0, 1};
  EXPECT_FALSE(Box.FindExitPoint(p, {1, 0, 0, 0}));
  EXPECT_EQ(p.x, 5.0f);
}

TEST_F(UnitCubeObb, EntryPointsFromOutsideOnly) {
  Vector4 hit{9, 9, 9, 9}, normal{9, 9, 9, 9};
  ASSERT_TRUE(Box.FindEntryPoint({0, 0, 5, 1}, {0, 0, -1, 0}, hit, &normal));
  EXPECT_EQ(hit, (Vector4{0, 0, 1, 1}));
  EXPECT_EQ(normal, (Vector4{0, 0, 1, 0}));
  hit = {9, 9, 9, 9};
  EXPECT_FALSE(Box.FindEntryPoint({0, 0, 0.5f, 1}, {0, 0, -1, 0}, hit, nullptr));
  EXPECT_FALSE(Box.FindEntryPoint({0, 3, 5, 1}, {0, 0, -1, 0}, hit, nullptr));
  EXPECT_EQ(hit, (Vector4{9, 9, 9, 9}));
}

TEST_F(UnitCubeObb, ShapeQueries) {
  EXPECT_NEAR(Box.GetBoundingRadius(), std::sqrt(3.0f), 1e-6f);
  EXPECT_FALSE(Box.IsSingular());
  const float flat[6] = {-1, -1, 0, 1, 1, 0};
  EXPECT_TRUE(TOBB(flat).IsSingular());
  Vector4 corners[8];
  Box.GetCorners(corners);
  EXPECT_EQ(corners[0], (Vector4{-1, -1, -1, 1}));
  EXPECT_EQ(corners[7], (Vector4{1, 1, 1, 1}));
}

TEST(ObbOverlap, BoxTestsWithAndWithoutACache) {
  const float local[6] = {0, 0, 0, 2, 2, 2};
  const TOBB box(MakeTranslation3x4({10, 0, 0}), local);
  TTestCache cache;
  TTestResult r;
  ExpectAnswers(box.TestBox(r, MakeBox(11, 1, 1, 15, 5, 5), kWantAll, &cache), 1, 0, 0);
  EXPECT_EQ(cache.Owner, &box);
  EXPECT_TRUE(cache.FrustumValid);
  EXPECT_TRUE(cache.BoundsValid);
  ExpectAnswers(box.TestBox(r, MakeBox(10.5f, 0.5f, 0.5f, 11.5f, 1.5f, 1.5f), kWantAll, &cache), 1, 1, 0);
  ExpectAnswers(box.TestBox(r, MakeBox(9, -1, -1, 13, 3, 3), kWantAll, &cache), 1, 0, 1);
  ExpectAnswers(box.TestBox(r, MakeBox(10, 0, 0, 12, 2, 2), kWantAll, nullptr), 1, 1, 1);
  ExpectAnswers(box.TestBox(r, MakeBox(0, 0, 0, 1, 1, 1), kWantAll, nullptr), 0, 0, 0);
  ExpectAnswers(box.TestBox(r, MakeBox(0, 0, 0, 1, 1, 1), {false, false, true}, nullptr), 2, 2, 0);
  bool intersects = false;
  box.TestDefault(MakeBox(11, 1, 1, 15, 5, 5), &cache, intersects);
  EXPECT_TRUE(intersects);
  box.TestDefault(MakeBox(0, 0, 0, 1, 1, 1), nullptr, intersects);
  EXPECT_FALSE(intersects);
}

TEST(ObbOverlap, PlaneSetIsTakenIntoTheLocalFrameThroughThePlacement) {
  const PlaneSetGeometry cube = UnitCubePlaneSet();
  const float local[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  TTestResult r;
  ExpectAnswers(TOBB(local).TestPlaneSet(r, cube, 63, {}), 1, 2, 1);
  // Placed at x = 10 the box is far outside the cube; a local box at 8..12 would be seen
  // straddling it if the placement were undone instead of applied.
  const float far[6] = {8, -0.5f, -0.5f, 12, 0.5f, 0.5f};
  ExpectAnswers(TOBB(MakeTranslation3x4({10, 0, 0}), far).TestPlaneSet(r, cube, 63, {}), 0, 2, 0);
  ExpectAnswers(TOBB(MakeTranslation3x4({0.8f, 0, 0}), local).TestPlaneSet(r, cube, 63, {}), 1, 2, 0);
}

TEST(ObbOverlap, OrientedBoxAgainstOrientedBox) {
  const float longX[6] = {-3, -0.2f, -0.2f, 3, 0.2f, 0.2f};
  const float longY[6] = {-0.2f, -3, -0.2f, 0.2f, 3, 0.2f};
  const TOBB crossX(longX), crossY(longY);
  TTestResult r;
  // A cross: no corner of either lies in the other, yet they overlap.
  ExpectAnswers(crossX.TestVolume(r, crossY, kWantAll), 1, 0, 0);
  const TOBB big(MakeScaling3x4(4, 4, 4), kUnitLocalBox);
  ExpectAnswers(big.TestVolume(r, crossX, kWantAll), 1, 1, 0);
  ExpectAnswers(crossX.TestVolume(r, big, kWantAll), 1, 0, 1);
  // Two cubes turned 45° about z whose world boxes overlap but whose faces separate them.
  const float cube[6] = {-1, -1, -1, 1, 1, 1};
  Matrix3x4 turnedA = MakeRotationZ3x4(0.785398163f);
  Matrix3x4 turnedB = turnedA;
  turnedA.m[0][3] = 0.0f;
  turnedB.m[0][3] = 2.6f;
  turnedB.m[1][3] = 2.6f;
  ExpectAnswers(TOBB(turnedA, cube).TestVolume(r, TOBB(turnedB, cube), kWantAll), 0, 0, 0);
  const float flat[6] = {-1, -1, 0, 1, 1, 0};
  ExpectAnswers(TOBB(flat).TestVolume(r, big, kWantAll), 0, 0, 0);
  ExpectAnswers(crossX.TestVolume(r, TAABB(MakeUnitCube()), kWantAll), 2, 2, 2);
}

TEST(ObbInverseCache, ABoxMadeAtADeadOnesAddressGetsItsOwnInverse) {
  alignas(TOBB) unsigned char storage[sizeof(TOBB)];
  TOBB *first = new (storage) TOBB(kUnitLocalBox);
  EXPECT_EQ(first->GetInverse(), InvertAffineMatrix(first->GetBoxMatrix()));
  first->~TOBB();
  const float other[6] = {0, 0, 0, 4, 4, 4};
  TOBB *second = new (storage) TOBB(other);
  EXPECT_EQ(second->GetInverse(), InvertAffineMatrix(second->GetBoxMatrix()));
  TTestResult r;
  ExpectAnswers(second->TestPoint(r, {3, 3, 3, 1}, {}), 1, 1, 0);
  second->~TOBB();
}

TEST(ObbInverseCache, AssigningAnotherBoxForgetsTheOldInverse) {
  TOBB box(kUnitLocalBox);
  box.GetInverse();
  const float other[6] = {4, 4, 4, 6, 6, 6};
  box = TOBB(other);
  EXPECT_EQ(box.GetInverse(), InvertAffineMatrix(box.GetBoxMatrix()));
}

TEST(ObbInverseCache, RecomputingOnAnotherThreadInvalidatesTheMainThreadsCopy) {
  TOBB box(kUnitLocalBox);
  const Matrix3x4 before = box.GetInverse();
  std::thread worker([&box] {
    const float moved[6] = {4, 4, 4, 6, 6, 6};
    box.SetLocalBox(moved);
    EXPECT_EQ(box.GetInverse(), InvertAffineMatrix(box.GetBoxMatrix()));
  });
  worker.join();
  EXPECT_NE(box.GetInverse(), before);
  EXPECT_EQ(box.GetInverse(), InvertAffineMatrix(box.GetBoxMatrix()));
}

TEST(PlanesOverlap, PlaneSetVolumeTests) {
  const TBoundingPlanes planes(UnitCubePlaneSet());
  TTestResult r;
  ExpectAnswers(planes.TestPoint(r, {100, 0, 0, 1}, {}), 1, 1, 0);
  ExpectAnswers(planes.TestBox(r, MakeBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), kWantAll, nullptr), 1, 1, 0);
  ExpectAnswers(planes.TestBox(r, MakeBox(0.5f, 0, 0, 1.5f, 1, 1), kWantAll, nullptr), 1, 0, 0);
  ExpectAnswers(planes.TestBox(r, MakeBox(-2, -2, -2, 2, 2, 2), kWantAll, nullptr), 1, 0, 1);
  ExpectAnswers(planes.TestBox(r, MakeBox(3, 3, 3, 4, 4, 4), kWantAll, nullptr), 0, 0, 0);
  ExpectAnswers(planes.TestPlaneSet(r, UnitCubePlaneSet(), 63, {}), 1, 1, 2);
  Box b;
  EXPECT_TRUE(BoxEqual(planes.ComputeBounds(b), MakeUnitCube()));
  Vector3 corners[8];
  planes.GetCorners(corners);
  EXPECT_EQ(corners[7], (Vector3{1, 1, 1}));

  const float half[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  ExpectAnswers(planes.TestVolume(r, TOBB(half), kWantAll), 1, 1, 0);
  ExpectAnswers(planes.TestVolume(r, TOBB(MakeTranslation3x4({1, 0, 0}), half), kWantAll), 1, 0, 0);
  ExpectAnswers(planes.TestVolume(r, TOBB(MakeTranslation3x4({5, 0, 0}), half), kWantAll), 0, 0, 0);
  ExpectAnswers(planes.TestVolume(r, TOBB(MakeScaling3x4(3, 3, 3), kUnitLocalBox), kWantAll), 1, 0, 1);
  ExpectAnswers(planes.TestVolume(r, TAABB(MakeUnitCube()), kWantAll), 2, 2, 2);
}

// A frustum whose projection is the identity: the cube [−1, 1]³ in world space.
TEST(FrustumOverlap, FrustumVolumeTests) {
  TBoundingFrustum frustum(kIdentityMatrix<float, 4>, MakeUnitCube());
  TTestResult r;
  ExpectAnswers(frustum.TestPoint(r, {0.5f, 0, 0, 1}, {}), 1, 1, 0);
  ExpectAnswers(frustum.TestPoint(r, {1.5f, 0, 0, 1}, {}), 0, 0, 0);
  ExpectAnswers(frustum.TestBox(r, MakeBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), kWantAll, nullptr), 1, 1, 0);
  ExpectAnswers(frustum.TestBox(r, MakeBox(-2, -2, -2, 2, 2, 2), kWantAll, nullptr), 1, 0, 1);
  ExpectAnswers(frustum.TestBox(r, MakeBox(-2, -2, -2, 2, 2, 2), {true, false, false}, nullptr), 1, 0, 2);
  ExpectAnswers(frustum.TestPlaneSet(r, UnitCubePlaneSet(), 63, kWantAll), 2, 2, 2);

  const float half[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  ExpectAnswers(frustum.TestVolume(r, TOBB(half), kWantAll), 1, 1, 0);
  ExpectAnswers(frustum.TestVolume(r, TOBB(MakeTranslation3x4({5, 0, 0}), half), kWantAll), 0, 0, 0);
  ExpectAnswers(frustum.TestVolume(r, TOBB(MakeScaling3x4(3, 3, 3), kUnitLocalBox), kWantAll), 1, 0, 1);
  ExpectAnswers(frustum.TestVolume(r, TOBB(MakeScaling3x4(3, 3, 3), kUnitLocalBox), {true, true, false}), 1, 0, 2);
  ExpectAnswers(frustum.TestVolume(r, TAABB(MakeBox(0, 0, 0, 0.5f, 0.5f, 0.5f)), kWantAll), 1, 1, 0);
  ExpectAnswers(frustum.TestVolume(r, TBoundingPoint({0, 0, 0}), kWantAll), 1, 1, 0);
  ExpectAnswers(frustum.TestVolume(r, TNil(), kWantAll), 2, 2, 2);
  ExpectAnswers(frustum.TestVolume(r, TFullUniverse(), kWantAll), 2, 2, 2);

  // Moving the frustum moves the volume it tests once OnChanged has run.
  frustum.SetPlacement(MakeTranslation3x4({10, 0, 0}));
  ExpectAnswers(frustum.TestPoint(r, {10.5f, 0, 0, 1}, {}), 1, 1, 0);
  Box b;
  EXPECT_TRUE(BoxEqual(frustum.ComputeBounds(b), MakeBox(9, -1, -1, 11, 1, 1)));
}

TEST(FrustumOverlap, DefaultFrustumHasEmptyBoxes) {
  const TBoundingFrustum frustum;
  EXPECT_TRUE(frustum.UpToDate);
  EXPECT_TRUE(BoxEqual(frustum.GetFrustum().worldBox, MakeEmptyBox()));
  EXPECT_TRUE(BoxEqual(frustum.GetFrustum().clipBox, MakeEmptyBox()));
}

} // namespace
} // namespace Qelvane::BoundingVolume
