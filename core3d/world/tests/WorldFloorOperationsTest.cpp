// The operations every floor kind inherits: bounds, clamped heights, the ray fallback to the
// floor's box and the batched placement of objects.
#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/ZQueryBatchFixedSizeArrayFloat3.h"
#include "core3d/world/ZQueryBatchForIA.h"
#include "core3d/world/tests/FloorTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::Core3dTest {
namespace {

// Ground rising along x and y over the rectangle (10, 20) - (110, 220).
refptr<TQuadraticTestFloor> SlopedFloor() {
  refptr<TQuadraticTestFloor> floor = NewObject<TQuadraticTestFloor>();
  floor->SetBounds(10, 20, 110, 220);
  floor->B = 0.5f;
  floor->C = 0.25f;
  return floor;
}

TEST(WorldFloorOperations, BoundsOfSetBoundingBox) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  EXPECT_EQ(floor->GetBoxMax(), (Vector4{110, 220, 100, 1}));
  EXPECT_EQ(floor->GetPlaneBoxMin(), (Vector4{10, 20, 0, 1}));
  EXPECT_EQ(floor->GetPlaneBoxMax(), (Vector4{110, 220, 0, 1}));
  EXPECT_EQ(floor->GetInnerBoxMin(), (Vector4{10.5f, 20.5f, 0, 1}));
  EXPECT_EQ(floor->GetInnerBoxMax(), (Vector4{109.5f, 219.5f, 0, 1}));
  EXPECT_EQ(floor->GetMinHeight(), 0.0f);
  EXPECT_EQ(floor->GetMaxHeight(), 100.0f);
}

TEST(WorldFloorOperations, ContainsXYIncludesTheBounds) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  floor->KernelSizeForMatrixTangent = 4;
  struct TContainsCase {
    Vector4 point;
    bool inside;
    bool insideKernel;
  };
  const TContainsCase cases[] = {
      {{10, 20, 0, 1}, true, false},     {{110, 220, 0, 1}, true, false},
      {{9.99f, 50, 0, 1}, false, false}, {{50, 220.01f, 0, 1}, false, false},
      {{14, 24, 0, 1}, true, true},      {{106, 216, 0, 1}, true, true},
      {{13.9f, 100, 0, 1}, true, false},
  };
  for (const TContainsCase &c : cases) {
    EXPECT_EQ(floor->ContainsXY(c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(floor->IsInsideKernelBounds(c.point), c.insideKernel)
        << c.point.x << ", " << c.point.y;
  }
}

TEST(WorldFloorOperations, ClampXYWithMarginClampsEachAxis) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  struct TClampCase {
    float x, y, margin;
    float wantX, wantY;
    bool changed;
  };
  const TClampCase cases[] = {
      {50, 50, 2, 50, 50, false}, {5, 50, 2, 12, 50, true},     {50, 300, 2, 50, 218, true},
      {200, 0, 0, 110, 20, true}, {12, 218, 2, 12, 218, false}, {0, 100, -5, 5, 100, true},
  };
  for (const TClampCase &c : cases) {
    float x = c.x;
    float y = c.y;
    EXPECT_EQ(floor->ClampXYWithMargin(x, y, c.margin), c.changed) << c.x << ", " << c.y;
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
  EXPECT_EQ(floor->ClampToFloor(Vector4{0, 500, 7, 1}), (Vector4{10.5f, 219.5f, 0, 0}));
}

TEST(WorldFloorOperations, HeightOutsideIsTakenHalfAUnitInsideTheEdge) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  EXPECT_EQ(floor->GetHeightAtPosition(Vector4{50, 100, 33, 1}, nullptr), 50.0f);
  EXPECT_EQ(floor->GetHeightAtPosition(Vector4{-40, 100, 0, 1}, nullptr),
            0.5f * 10.5f + 0.25f * 100.0f);
  EXPECT_EQ(floor->GetHeightAtPosition(Vector4{500, 900, 0, 1}, nullptr),
            0.5f * 109.5f + 0.25f * 219.5f);
}

TEST(WorldFloorOperations, RayMissFallsBackToTheBox) {
  // A flat floor at 5 over (0, 0) - (100, 60): its box is flat too.
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  Vector4 point{};
  // A hit of the ground itself.
  ASSERT_TRUE(floor->IntersectRayOrBounds(Vector4{50, 30, 20, 1}, Vector4{0, 0, -1, 0}, 1000, point,
                                          nullptr));
  EXPECT_EQ(point, (Vector4{50, 30, 5, 1}));
  // Above the ground, heading up and out: leaves through the x wall (the top wall lies behind).
  ASSERT_TRUE(floor->IntersectRayOrBounds(Vector4{50, 30, 10, 1}, Vector4{3, 0, 4, 0}, 1000, point,
                                          nullptr));
  EXPECT_NEAR(point.x, 100.0f, 0.05f);
  EXPECT_EQ(point.y, 30.0f);
  EXPECT_NEAR(point.z, 10.0f + 50.0f * 4.0f / 3.0f, 0.05f);
  // From below, heading out through the x wall, with a too short maximum distance: the fallback
  // ignores it.
  ASSERT_TRUE(
      floor->IntersectRayOrBounds(Vector4{50, 30, -10, 1}, Vector4{1, 0, 0, 0}, 1, point, nullptr));
  EXPECT_NEAR(point.x, 100.0f, 0.05f) << "the unrefined estimate normalises the direction";
  EXPECT_EQ(point.y, 30.0f);
  // Above and beyond every wall, pointing further away on every axis.
  EXPECT_FALSE(floor->IntersectRayOrBounds(Vector4{200, 200, 50, 1}, Vector4{1, 1, 1, 0}, 1000,
                                           point, nullptr));
  // A ray without direction reaches no wall.
  EXPECT_FALSE(floor->IntersectRayOrBounds(Vector4{50, 30, 50, 1}, Vector4{0, 0, 0, 0}, 1000, point,
                                           nullptr));
}

TEST(WorldFloorOperations, KernelPointsAroundThePosition) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  floor->KernelSizeForMatrixTangent = 2;
  TZQueryBatchForIA batch;
  floor->AddKernelPoints(50, 60, batch);
  ASSERT_EQ(batch.GetCount(), 4u);
  const Vector3 expected[] = {{50, 62, 0}, {50 - 1.72f, 59, 0}, {50 + 1.72f, 59, 0}, {50, 60, 0}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(batch.GetPoints()[i], expected[i]) << i;
  }
  // From a matrix standing outside: the translation is clamped into the inner box first.
  Matrix3x4 matrix = kIdentity3x4;
  matrix.m[0][3] = 0;
  matrix.m[1][3] = 60;
  batch.Clear();
  floor->AddKernelPointsForMatrix(matrix, batch);
  EXPECT_EQ(batch.GetPoints()[3], (Vector3{10.5f, 60, 0}));
  batch.Clear();
  floor->AddPositionPoint(matrix, batch);
  ASSERT_EQ(batch.GetCount(), 1u);
  EXPECT_EQ(batch.GetPoints()[0], (Vector3{10.5f, 60, 0}));
}

TEST(WorldFloorOperations, TangentFrameOnFlatGround) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  floor->KernelSizeForMatrixTangent = 3;
  TZQueryBatchFixedSizeArrayFloat3<4> batch;
  floor->AddKernelPoints(40, 30, batch);
  floor->ProcessZQueryBatch(batch);
  batch.ResetReadCursor();
  Matrix4x4 frame{};
  floor->ReadTangentFrame(batch, 1.5f, frame);
  const Matrix4x4 expected{{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {40, 30, 6.5f, 1}}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_NEAR(frame.m[row][column], expected.m[row][column], 1e-5f) << row << column;
    }
  }
  Vector4 normal{};
  EXPECT_EQ(floor->GetHeightAndNormal(40, 30, 2, normal), 7.0f);
  EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
  EXPECT_NEAR(normal.x, 0.0f, 1e-6f);
}

TEST(WorldFloorOperations, PlaceMatrixWithTangentFrameInsideAndOutside) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  floor->KernelSizeForMatrixTangent = 3;
  struct TPlaceCase {
    float x, y;
    bool inside;
    Vector4 wantRow3;
  };
  const TPlaceCase cases[] = {
      {40, 30, true, {40, 30, 7, 1}},
      {1, 30, false, {1, 30, 7, 1}},     // within the kernel size of the edge
      {-20, 70, false, {-20, 70, 7, 1}}, // outside the floor
  };
  for (const TPlaceCase &c : cases) {
    Matrix4x4 local = kIdentityMatrix<float, 4>;
    local.m[3][0] = c.x;
    local.m[3][1] = c.y;
    local.m[3][2] = 2;
    Matrix3x4 placement = kIdentity3x4;
    placement.m[0][3] = c.x;
    placement.m[1][3] = c.y;
    TZQueryBatchForIA batch;
    floor->AddKernelPointsForMatrix(placement, batch);
    floor->ProcessZQueryBatch(batch);
    batch.ResetReadCursor();
    Matrix4x4 out{};
    EXPECT_EQ(floor->PlaceMatrixWithTangentFrame(local, out, batch), c.inside) << c.x;
    EXPECT_EQ(out.m[3][0], c.wantRow3.x) << c.x;
    EXPECT_EQ(out.m[3][1], c.wantRow3.y) << c.x;
    EXPECT_EQ(out.m[3][2], c.wantRow3.z) << c.x;
    EXPECT_EQ(out.m[3][3], 1.0f);
    // The identity's rows times the flat frame: the frame's rows.
    EXPECT_NEAR(out.m[0][0], -1.0f, 1e-5f);
    EXPECT_NEAR(out.m[1][1], -1.0f, 1e-5f);
    EXPECT_NEAR(out.m[2][2], 1.0f, 1e-5f);
  }
}

TEST(WorldFloorOperations, SlopeAndHeightPlacementFollowTheGround) {
  const refptr<TQuadraticTestFloor> floor = SlopedFloor();
  // Object at (50, 100) facing +x, local rectangle -2..6 along x.
  Matrix3x4 placement = kIdentity3x4;
  placement.m[0][3] = 50;
  placement.m[1][3] = 100;
  TZQueryBatchForIA batch;
  floor->AddSlopePoints(placement, Vector4{-2, -1, 6, 1}, true, batch);
  floor->AddPositionPoint(placement, batch);
  ASSERT_EQ(batch.GetCount(), 3u);
  EXPECT_EQ(batch.GetPoints()[0], (Vector3{48, 100, 0}));
  EXPECT_EQ(batch.GetPoints()[1], (Vector3{56, 100, 0}));
  floor->ProcessZQueryBatch(batch);
  batch.ResetReadCursor();

  Matrix4x4 source = kIdentityMatrix<float, 4>;
  source.m[3][0] = 50;
  source.m[3][1] = 100;
  source.m[3][2] = 1;
  Matrix4x4 sloped{};
  floor->PlaceMatrixWithSlope(source, Vector4{-2, -1, 0, 1}, Vector4{6, 1, 0, 1}, true, sloped,
                              batch);
  // Ground slope along x is 0.5; the height at the local origin is h(50, 100) = 50.
  EXPECT_FLOAT_EQ(sloped.m[0][2], 0.5f);
  EXPECT_EQ(sloped.m[1][2], 0.0f) << "the other axis is untouched";
  EXPECT_FLOAT_EQ(sloped.m[3][2], 51.0f);

  Matrix3x4 placed{};
  placement.m[2][3] = 3;
  floor->PlaceMatrixAtHeight(placement, placed, batch);
  EXPECT_EQ(placed.m[2][3], 53.0f);
  EXPECT_EQ(placed.m[0][3], 50.0f);
}

} // namespace
} // namespace Qelvane::Core3dTest
