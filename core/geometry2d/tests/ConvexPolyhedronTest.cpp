#include "core/geometry2d/ConvexPolyhedron.h"
#include "core/math/BoxOperations.h"
#include "core/math/FrustumGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace Qelvane {
namespace {

Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{x0, y0, z0, 1.0f}, {x1, y1, z1, 1.0f}};
}

using PointKey = std::tuple<float, float, float>;

std::set<PointKey> PointSet(const TConvexPolyhedron &p) {
  std::set<PointKey> s;
  for (const Vector4 &v : p.Vertices) {
    s.insert({v.x, v.y, v.z});
  }
  return s;
}

// Every face's boundary is a closed loop of edges that share vertices, and the counts satisfy
// Euler's formula for a convex polyhedron.
void ExpectWellFormed(const TConvexPolyhedron &p) {
  const std::int32_t v = std::int32_t(p.Vertices.size()), e = std::int32_t(p.Edges.size());
  EXPECT_EQ(v - e + p.FaceCount, 2);
  for (std::int32_t f = 0; f < p.FaceCount; ++f) {
    std::int32_t start = -1;
    std::int32_t onFace = 0;
    for (std::int32_t i = 0; i < e; ++i) {
      if (p.Edges[i].FaceA == f || p.Edges[i].FaceB == f) {
        start = start < 0 ? i : start;
        ++onFace;
      }
    }
    ASSERT_GE(start, 0) << "face " << f;
    std::int32_t walked = 0;
    std::int32_t edge = start;
    do {
      const std::int32_t next = p.NextAroundFace(edge, f);
      const TPolyhedronEdge &a = p.Edges[edge], &b = p.Edges[next];
      EXPECT_TRUE(a.From == b.From || a.From == b.To || a.To == b.From || a.To == b.To)
          << "face " << f << " edges " << edge << ", " << next;
      edge = next;
      ++walked;
    } while (edge != start && walked <= e);
    EXPECT_EQ(walked, onFace) << "face " << f;
  }
}

TEST(ConvexPolyhedron, BoxTableIsAClosedPolyhedron) {
  TConvexPolyhedron p;
  p.MakeBox(MakeBox(-1, -1, -1, 1, 1, 1));
  EXPECT_EQ(p.FaceCount, 6);
  EXPECT_EQ(p.Edges.size(), 12u);
  ExpectWellFormed(p);
  EXPECT_EQ(p.Vertices[1], (Vector4{-1, -1, 1, 1}));
  EXPECT_EQ(p.Vertices[4], (Vector4{1, -1, -1, 1}));
}

TEST(ConvexPolyhedron, HalvingAndCornerCuts) {
  TConvexPolyhedron p;
  p.MakeBox(MakeBox(-1, -1, -1, 1, 1, 1));
  p.ClipByPlane({-1, 0, 0, 0.5f});  // x ≤ 0.5
  ExpectWellFormed(p);
  EXPECT_EQ(p.FaceCount, 6);
  const std::set<PointKey> half = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                    {0.5f, -1, -1}, {0.5f, -1, 1}, {0.5f, 1, -1}, {0.5f, 1, 1}};
  EXPECT_EQ(PointSet(p), half);

  p.ClipByPlane({-1, -1, -1, 2});  // x + y + z ≤ 2 cuts the corner (0.5, 1, 1) only
  ExpectWellFormed(p);
  EXPECT_EQ(p.Vertices.size(), 10u);
  EXPECT_EQ(p.FaceCount, 7);
  EXPECT_EQ(PointSet(p).count({0.5f, 1, 1}), 0u);
  EXPECT_EQ(PointSet(p).count({0, 1, 1}), 1u);
  EXPECT_EQ(PointSet(p).count({0.5f, 0.5f, 1}), 1u);
  EXPECT_EQ(PointSet(p).count({0.5f, 1, 0.5f}), 1u);

  p.ClipByPlane({0, 0, 1, 5});  // everything inside: nothing changes
  EXPECT_EQ(p.Vertices.size(), 10u);
  p.ClipByPlane({0, 0, 1, -5});  // everything outside
  EXPECT_EQ(p.Vertices.size(), 0u);
  EXPECT_EQ(p.FaceCount, 0);
  p.ClipByPlane({0, 0, 1, 0});
  EXPECT_EQ(p.FaceCount, 0);
}

TEST(ConvexPolyhedron, CutsThatRemoveWholeFaces) {
  TConvexPolyhedron p;
  p.MakeBox(MakeBox(0, 0, 0, 4, 4, 4));
  // x ≤ 2, y ≤ 2, then x + y ≥ 3, which removes the faces x = 0 and y = 0.
  const Vector4 planes[3] = {{-1, 0, 0, 2}, {0, -1, 0, 2}, {1, 1, 0, -3}};
  p.ClipByPlanes(planes, 3);
  ExpectWellFormed(p);
  const std::set<PointKey> prism = {{2, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 4}, {1, 2, 4}, {2, 2, 4}};
  EXPECT_EQ(PointSet(p), prism);
  EXPECT_EQ(p.FaceCount, 5);
  EXPECT_EQ(p.Edges.size(), 9u);
}

TEST(ConvexPolyhedron, PlanesThroughVerticesKeepAClosedShape) {
  TConvexPolyhedron p;
  p.MakeBox(MakeBox(0, 0, 0, 4, 4, 4));
  const Vector4 planes[3] = {{-1, 0, 0, 1}, {0, -1, 0, 1}, {1, 1, 0, -1}};  // x ≤ 1, y ≤ 1, x + y ≥ 1
  p.ClipByPlanes(planes, 3);
  ExpectWellFormed(p);
  const std::set<PointKey> prism = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 4}, {0, 1, 4}, {1, 1, 4}};
  EXPECT_EQ(PointSet(p), prism);
}

class CubeFrustumClipping : public ::testing::Test {
protected:
  void SetUp() override {
    F = FrustumGeometry{};
    ResetFrustumBoxes(F);
    BuildFrustum(F, kIdentityMatrix<float, 4>, MakeStandardClipBox());
  }
  FrustumGeometry F;
};

TEST_F(CubeFrustumClipping, InsideOutsideAndCrossingBoxes) {
  PointList out;
  ClipBoxByPlanes(MakeBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), F, out);
  EXPECT_EQ(out.size(), 8u);
  ClipBoxByPlanes(MakeBox(3, 3, 3, 4, 4, 4), F, out);
  EXPECT_EQ(out.size(), 8u);

  out.ClearKeepingStorage();
  ClipBoxByPlanes(MakeBox(0, 0, 0, 2, 0.5f, 0.5f), F, out);
  ASSERT_EQ(out.size(), 8u);
  for (const Vector4 &v : out) {
    EXPECT_LE(v.x, 1.0f + 1e-6f);
  }
  // Crossing only the far plane (bit 1, shared with the right plane): clipped by the right plane,
  // which it does not cross, so it comes out whole.
  out.ClearKeepingStorage();
  ClipBoxByPlanes(MakeBox(0, 0, 0.5f, 0.5f, 0.5f, 1.5f), F, out);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(std::max_element(out.begin(), out.end(), [](const Vector4 &a, const Vector4 &b) {
              return a.z < b.z;
            })->z, 1.5f);
}

TEST_F(CubeFrustumClipping, SixPlanesCutTheBoxToTheFrustum) {
  PointList out;
  ClipBoxBySixPlanes(MakeBox(-3, -3, -3, 3, 3, 0.5f), F.planes, out);
  ASSERT_EQ(out.size(), 8u);
  for (const Vector4 &v : out) {
    EXPECT_NEAR(std::fabs(v.x), 1.0f, 1e-6f);
    EXPECT_TRUE(std::fabs(v.z - 0.5f) < 1e-6f || std::fabs(v.z + 1.0f) < 1e-6f);
  }
}

} // namespace
} // namespace Qelvane
