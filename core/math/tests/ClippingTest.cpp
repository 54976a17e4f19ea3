#include "core/math/BoxOperations.h"
#include "core/math/ConvexPolygon.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/PackedNormal.h"
#include "core/math/PlaneSetGeometry.h"
#include "core/math/RayTests.h"
#include "core/math/Segment.h"
#include "core/math/TriangleRecord.h"
#include "core/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

Segment MakeSegment(const Vector3 &a, const Vector3 &b) {
  Segment s;
  s.Init(a, b);
  return s;
}

TEST(SegmentClip, MinXMovesTheOutsideEnd) {
  struct Case {
    const char *name;
    Vector3 p0, p1;
    bool culled, degenerate;
    Vector3 q0, q1;
  } cases[] = {
      {"starting on the plane, leaving it", {2, 0, 0}, {0, 4, 0}, false, true, {2, 0, 0}, {2, 0, 0}},
      {"crossing from outside", {1, 0, 0}, {3, 2, 0}, false, false, {2, 1, 0}, {3, 2, 0}},
      {"crossing from inside", {3, 2, 0}, {1, 0, 0}, false, false, {3, 2, 0}, {2, 1, 0}},
      {"touching from outside", {0, 0, 0}, {2, 5, 0}, true, false, {0, 0, 0}, {2, 5, 0}},
      {"inside", {3, 0, 0}, {4, 1, 0}, false, false, {3, 0, 0}, {4, 1, 0}},
      {"lying in the plane", {2, 0, 0}, {2, 3, 0}, false, true, {2, 0, 0}, {2, 3, 0}},
  };
  for (const Case &c : cases) {
    Segment s = MakeSegment(c.p0, c.p1);
    s.ClipMinX(2);
    EXPECT_EQ(bool(s.culled), c.culled) << c.name;
    EXPECT_EQ(bool(s.degenerate), c.degenerate) << c.name;
    ExpectNear(s.p0, c.q0, 1e-6f);
    ExpectNear(s.p1, c.q1, 1e-6f);
  }
}

TEST(SegmentClip, MaxClipsAndCulledSegmentsStay) {
  Segment s = MakeSegment({0, 0, 0}, {0, 0, 4});
  s.ClipMaxZ(1);
  ExpectNear(s.p1, {0, 0, 1}, 0);
  s.ClipMinY(5);
  EXPECT_TRUE(s.culled);
  s.ClipMaxY(10);
  EXPECT_TRUE(s.culled);
  ExpectNear(s.p1, {0, 0, 1}, 0);
}

TEST(SegmentClip, BoxFacesCountAndOrder) {
  Segment s = MakeSegment({-5, -5, -5}, {5, 5, 5});
  int used = -1;
  s.ClipToBoxFaces({-1, -2, -3}, {1, 2, 3}, 3, 5, &used);
  EXPECT_EQ(used, 4);
  ExpectNear(s.p0, {-1, -1, -1}, 1e-5f);
  ExpectNear(s.p1, {1, 1, 1}, 1e-5f);
  Segment t = MakeSegment({-5, 0, 0}, {5, 0, 0});
  t.ClipToBoxFaces({-1, -1, -1}, {1, 1, 1}, 8, 7, &used);
  EXPECT_EQ(used, 0);
  ExpectNear(t.p0, {-5, 0, 0}, 0);
}

TEST(SegmentClip, DegenerateTestsTransformsAndLength) {
  Segment s;
  s.InitChecked({1, 1, 1}, {1, 1, 1.0000000001f});
  EXPECT_TRUE(s.degenerate);
  Segment t = MakeSegment({0, 0, 0}, {3, 4, 0});
  EXPECT_EQ(t.Length(), 5.0f);
  t.ClampLength(2.5f);
  ExpectNear(t.p1, {1.5f, 2, 0}, 1e-6f);
  Segment moved;
  moved.Transform(s, MakeTranslationMatrix({1, 0, 0}));
  EXPECT_TRUE(moved.degenerate);
  ExpectNear(moved.p0, {2, 1, 1}, 0);
  moved.TransformChecked(t, MakeScalingMatrix(2, 2, 2));
  EXPECT_FALSE(moved.degenerate);
  ExpectNear(moved.p1, {3, 4, 0}, 1e-6f);
}

TEST(ConvexPolygonClip, ByPlane) {
  ConvexPolygon square, out;
  square.Init();
  square.SetQuad({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0});
  square.ClipByPlane({-1, 0, 0, 1}, out);  // x ≤ 1
  ASSERT_EQ(out.count, 4u);
  ExpectNear(out.Vertex(0), {1, 2, 0}, 1e-6f);
  ExpectNear(out.Vertex(1), {0, 2, 0}, 0);
  ExpectNear(out.Vertex(2), {0, 0, 0}, 0);
  ExpectNear(out.Vertex(3), {1, 0, 0}, 1e-6f);
  EXPECT_EQ(out.vertices[1].w, 0.0f);
  EXPECT_FALSE(out.boundsValid);

  ConvexPolygon triangle;
  triangle.SetTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  triangle.ClipByPlane({1, 0, 0, 0}, out);  // one vertex on the plane, the others inside
  EXPECT_EQ(out.count, 3u);
  ExpectNear(out.Vertex(1), {1, 0, 0}, 0);
  triangle.ClipByPlane({1, 0, 0, -5}, out);
  EXPECT_EQ(out.count, 0u);
  // A vertex exactly on the plane with the rest split: it is kept once, not twice.
  triangle.ClipByPlane({1, -1, 0, 0}, out);
  EXPECT_EQ(out.count, 3u);
}

TEST(ConvexPolygonClip, ByAxisBoxAndPlaneSet) {
  ConvexPolygon square, out;
  square.SetQuad({0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  square.ClipToBox({{1, -1, -1}, {3, 2, 1}}, out);
  out.ComputeBounds();
  ExpectNear(out.bounds.min, {1, 0, 0}, 0);
  ExpectNear(out.bounds.max, {3, 2, 0}, 0);
  EXPECT_EQ(out.count, 4u);

  PlaneSetGeometry cube;
  std::memset(static_cast<void *>(&cube), 0, sizeof(cube));
  ResetPlaneSet(cube);
  SetCascade(cube, 0, kIdentity3x4, MakeUnitCube());
  square.ClipByPlaneSet(cube, out);
  out.ComputeBounds();
  ExpectNear(out.bounds.min, {0, 0, 0}, 1e-6f);
  ExpectNear(out.bounds.max, {1, 1, 0}, 1e-6f);
}

TEST(ConvexPolygonClip, AxisRangesAndCrossingPoints) {
  ConvexPolygon square;
  square.SetQuad({0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5});
  EXPECT_EQ(square.AxisRange(0, -1, false), (AxisSides{false, true}));
  EXPECT_EQ(square.AxisRange(0, 3, false), (AxisSides{true, false}));
  EXPECT_EQ(square.AxisRange(0, 1, false), (AxisSides{true, true}));
  EXPECT_EQ(square.AxisRange(0, 0, false), (AxisSides{false, true}));
  EXPECT_EQ(square.AxisRange(2, 5, true), (AxisSides{false, true}));
  EXPECT_EQ(square.AxisRange(2, 5, false), (AxisSides{true, false}));
  EXPECT_EQ(TriangleAxisRange({0, 0, 0}, {1, 0, 0}, {0, 3, 0}, 1, 1, false), (AxisSides{true, true}));

  const Vector4 a{0, 0, 0, 0}, b{4, 0, 0, 0};
  ExpectNear(CrossingPoint(a, b, 0, -3), a, 0);
  ExpectNear(CrossingPoint(a, b, 1, -3), {1, 0, 0, 0}, 0);
  ExpectNear(CrossingPoint(a, b, 3, -1), {3, 0, 0, 0}, 0);
}

TEST(RayTests, RayBox) {
  const PlainBox box{{-1, -1, -1}, {1, 1, 1}};
  float t = -1;
  EXPECT_TRUE(RayBox(box, {-5, 0, 0}, {1, 0, 0}, 0, &t));
  EXPECT_EQ(t, 4.0f);
  EXPECT_TRUE(RayBox(box, {-5, 1, 0}, {1, 0, 0}, 0, &t));  // parallel, on the slab boundary
  EXPECT_FALSE(RayBox(box, {-5, 1.5f, 0}, {1, 0, 0}, 0));
  EXPECT_FALSE(RayBox(box, {-5, 0, 0}, {1, 0, 0}, 4));    // the limit is excluded
  EXPECT_TRUE(RayBox(box, {-5, 0, 0}, {1, 0, 0}, 4.5f));
  EXPECT_FALSE(RayBox(box, {-5, 0, 0}, {-1, 0, 0}, 0));
  EXPECT_TRUE(RayBox(box, {0, 0, 0}, {0, 1, 0}, 0, &t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_TRUE(RayBox(box, {-1e30f, 0, 0}, {1, 0, 0}, 0));  // unlimited reaches far boxes
}

TEST(RayTests, RayObbWorksInTheBoxFrame) {
  const PlainBox box{{-1, -1, -1}, {1, 1, 1}};
  float t = 0;
  EXPECT_TRUE(RayObb(MakeScaleTranslation3x4({2, 2, 2, 0}, {10, 0, 0, 0}), box, {0, 0, 0}, {3, 0, 0}, 0, &t));
  EXPECT_NEAR(t, 4.0f, 1e-5f);  // local distance: from x = −5 to −1
  Matrix4x4 frame = MakeTranslationMatrix({10, 0, 0});
  EXPECT_TRUE(RayObb(frame, box, {0, 0, 0}, {1, 0, 0}, 0, &t));
  EXPECT_NEAR(t, 9.0f, 1e-5f);
  EXPECT_FALSE(RayObb(frame, box, {0, 5, 0}, {1, 0, 0}, 0, &t));
}

TEST(RayTests, RectSlabsAndTheirNaNRule) {
  float entry, exit;
  EXPECT_TRUE(RayRectSlabs({-2, 0.5f}, {1, 0}, {0, 0}, {1, 1}, entry, exit));
  EXPECT_EQ(entry, 2.0f);
  EXPECT_EQ(exit, 3.0f);
  EXPECT_FALSE(RayRectSlabs({-2, 2}, {1, 0}, {0, 0}, {1, 1}, entry, exit));
  // Origin on the x slab's boundary with no x motion: that axis is NaN and drops out when it is
  // the first operand...
  EXPECT_TRUE(RayRectSlabs({0, -1}, {0, 1}, {0, 0}, {1, 1}, entry, exit));
  EXPECT_EQ(entry, 1.0f);
  // ...and makes the answer false when it is the second.
  EXPECT_FALSE(RayRectSlabs({-1, 0}, {1, 0}, {0, 0}, {1, 1}, entry, exit));
}

TEST(TriangleRecord, InitialisersAndHelpers) {
  TriangleRecord r;
  r.InitUp({0, 0, 0}, {3, 0, 1}, {0, 3, 2});
  EXPECT_EQ(r.normals[2], PackNormal({0, 0, 1, 0}));
  EXPECT_EQ(r.tag, 0u);
  r.ComputeBounds();
  EXPECT_TRUE(r.boundsValid);
  ExpectNear(r.bounds.max, {3, 3, 2}, 0);
  r.Init({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}, 77);
  EXPECT_EQ(r.tag, 77u);
  EXPECT_FALSE(r.boundsValid);
  r.InitPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(r.bounds.min.x, FLT_MAX);
  EXPECT_EQ(r.tag, 77u);
  ExpectNear(TriangleCentroid({0, 0, 0}, {3, 0, 0}, {0, 3, 3}), {1, 1, 1}, 1e-6f);

  Matrix4x4 camera = MakeTranslationMatrix({0, 0, 10});
  // Front faces turn clockwise towards the eye: seen from +z, (0,0) → (0,1) → (1,0) faces it.
  EXPECT_FALSE(TriangleFacesAway(camera, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}));
  EXPECT_TRUE(TriangleFacesAway(camera, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

} // namespace
} // namespace Qelvane
