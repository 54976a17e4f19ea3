#include "core/geometry2d/ConvexRegion2D.h"
#include "core/geometry2d/Polygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Qelvane {
namespace {

constexpr double Open = TBoundedLine2D::OpenEnd;
const TBoundedLine2D XAxis{0, 1, 0, -Open, Open};

TEST(BoundedLine2DTest, ClippingTheXAxis) {
  struct Case {
    THalfPlane2D h;
    TBoundedLine2D::EClipResult code;
    double t0, t1;
  };
  const Case cases[] = {
      {{1, 0, -1}, TBoundedLine2D::EndClipped, -Open, 1},  // x - 1 <= 0
      {{-1, 0, 0}, TBoundedLine2D::StartClipped, 0, Open}, // -x <= 0
      {{0, 1, -1}, TBoundedLine2D::Inside, -Open, Open},   // y - 1 <= 0
      {{0, -1, -1}, TBoundedLine2D::Inside, -Open, Open},  // -y - 1 <= 0
      {{0, -1, 1}, TBoundedLine2D::Outside, -Open, Open},  // -y + 1 <= 0
      {{0, -1, 0}, TBoundedLine2D::Outside, -Open, Open},  // on the border, facing away
  };
  for (const Case &c : cases) {
    TBoundedLine2D clipped;
    EXPECT_EQ(XAxis.ClipByHalfPlane(c.h, clipped), c.code) << c.h.hx << "," << c.h.hy;
    EXPECT_EQ(clipped.t0, c.t0);
    EXPECT_EQ(clipped.t1, c.t1);
  }
  // A piece cut from both sides to nothing.
  TBoundedLine2D piece{0, 1, 0, 2, 3};
  TBoundedLine2D clipped;
  EXPECT_EQ(piece.ClipByHalfPlane({1, 0, -1}, clipped), TBoundedLine2D::Outside);
}

TEST(BoundedLine2DTest, RaysAndEndPoints) {
  const TBoundedLine2D ray = TBoundedLine2D::FromPointAndDirection({2, 3}, {1, 0},
                                                                   TBoundedLine2D::RayFrom);
  EXPECT_EQ(ray.t0, 2);
  EXPECT_EQ(ray.t1, Open);
  EXPECT_EQ(ray.GetStartPoint(), (Double2{2, 3}));
  Double2 a, b;
  EXPECT_FALSE(ray.GetEndPoints(a, b));
  EXPECT_FALSE(ray.IsUnbounded());
  const TBoundedLine2D to = TBoundedLine2D::FromPointAndDirection({2, 3}, {0, 1},
                                                                  TBoundedLine2D::RayTo);
  EXPECT_EQ(to.t0, -Open);
  EXPECT_EQ(to.GetEndPoint(), (Double2{2, 3}));
  EXPECT_TRUE(TBoundedLine2D::FromPointAndDirection({0, 0}, {1, 0}, TBoundedLine2D::Line)
                  .IsUnbounded());
}

TConvexRegion2D ClockwiseUnitSquare() {
  TPolygon2D square;
  for (Double2 p : {Double2{0, 0}, Double2{0, 1}, Double2{1, 1}, Double2{1, 0}}) {
    square.Points.push_back(p);
  }
  std::optional<TConvexRegion2D> region;
  EXPECT_TRUE(square.GetConvexRegion(&region));
  return *region;
}

std::vector<std::pair<Double2, Double2>> Corners(const TConvexRegion2D &region) {
  std::vector<std::pair<Double2, Double2>> corners;
  for (const TBoundedLine2D &line : region.Lines) {
    Double2 a, b;
    EXPECT_TRUE(line.GetEndPoints(a, b));
    corners.push_back({a, b});
  }
  return corners;
}

void ExpectNear(Double2 a, Double2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
}

TEST(ConvexRegion2DTest, ClockwiseSquareBecomesFourChainedLines) {
  const TConvexRegion2D square = ClockwiseUnitSquare();
  const auto corners = Corners(square);
  ASSERT_EQ(corners.size(), 4u);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    ExpectNear(corners[i].second, corners[(i + 1) % 4].first);
  }
  // The corners in clockwise order, from wherever the walk starts.
  const Double2 expected[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  std::size_t start = 0;
  while (start < 4 && !(corners[0].first == expected[start])) {
    ++start;
  }
  ASSERT_LT(start, 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    ExpectNear(corners[i].first, expected[(start + i) % 4]);
  }
}

TEST(ConvexRegion2DTest, ClippingTheSquare) {
  const TConvexRegion2D square = ClockwiseUnitSquare();
  // x + y - 1.5 <= 0 cuts the corner (1, 1).
  const auto cut = square.ClipByHalfPlane({1, 1, -1.5});
  ASSERT_TRUE(cut);
  const auto corners = Corners(*cut);
  ASSERT_EQ(corners.size(), 5u);
  const auto cutLine = std::find_if(corners.begin(), corners.end(), [](const auto &c) {
    return std::abs(c.first.x - 0.5) < 1e-12 && std::abs(c.first.y - 1) < 1e-12;
  });
  ASSERT_NE(cutLine, corners.end());
  ExpectNear(cutLine->second, {1, 0.5});
  for (std::size_t i = 0; i < corners.size(); ++i) {
    ExpectNear(corners[i].second, corners[(i + 1) % 5].first);
  }

  const auto half = square.ClipByHalfPlane({1, 0, -0.5});
  ASSERT_TRUE(half);
  const auto halfCorners = Corners(*half);
  ASSERT_EQ(halfCorners.size(), 4u);
  const auto border = std::find_if(halfCorners.begin(), halfCorners.end(), [](const auto &c) {
    return std::abs(c.first.x - 0.5) < 1e-12 && std::abs(c.first.y - 1) < 1e-12;
  });
  ASSERT_NE(border, halfCorners.end());
  ExpectNear(border->second, {0.5, 0});

  const auto containing = square.ClipByHalfPlane({1, 0, -5});
  ASSERT_TRUE(containing);
  EXPECT_EQ(Corners(*containing), Corners(square));
  EXPECT_FALSE(square.ClipByHalfPlane({1, 0, 5}));
}

TEST(ConvexRegion2DTest, ClippingAHalfPlane) {
  const TConvexRegion2D below = TConvexRegion2D::FromLine({0, 1, 0});
  const auto strip = below.ClipByHalfPlane({0, -1, -1});
  ASSERT_TRUE(strip);
  ASSERT_EQ(strip->Lines.size(), 2u);
  EXPECT_EQ(strip->Lines[0].ny, 1);
  EXPECT_EQ(strip->Lines[0].c, 0);
  EXPECT_EQ(strip->Lines[1].ny, -1);
  EXPECT_EQ(strip->Lines[1].c, -1);
  EXPECT_TRUE(strip->Lines[1].IsUnbounded());

  EXPECT_FALSE(below.ClipByHalfPlane({0, -1, 1}));

  const auto replaced = below.ClipByHalfPlane({0, 1, 1});
  ASSERT_TRUE(replaced);
  ASSERT_EQ(replaced->Lines.size(), 1u);
  EXPECT_EQ(replaced->Lines[0].c, 1);

  const auto unchanged = below.ClipByHalfPlane({0, 1, -1});
  ASSERT_TRUE(unchanged);
  ASSERT_EQ(unchanged->Lines.size(), 1u);
  EXPECT_EQ(unchanged->Lines[0].c, 0);
}

TEST(ConvexRegion2DTest, SingleCrossingOfAnUnboundedRegionAddsARay) {
  // y <= 0 cut by x <= 1: the x axis up to (1, 0), then the ray down from there.
  const auto corner = TConvexRegion2D::FromLine({0, 1, 0}).ClipByHalfPlane({1, 0, -1});
  ASSERT_TRUE(corner);
  ASSERT_EQ(corner->Lines.size(), 2u);
  ExpectNear(corner->Lines[0].GetEndPoint(), {1, 0});
  ExpectNear(corner->Lines[1].GetStartPoint(), {1, 0});
  EXPECT_EQ(corner->Lines[1].t1, Open);
  // The ray runs along the new border downwards, the region on its right.
  ExpectNear(corner->Lines[1].PointAt(corner->Lines[1].t0 + 1), {1, -1});

  // y <= 0 cut by x >= 1: the ray comes up to (1, 0) and the axis continues from there.
  const auto other = TConvexRegion2D::FromLine({0, 1, 0}).ClipByHalfPlane({-1, 0, 1});
  ASSERT_TRUE(other);
  ASSERT_EQ(other->Lines.size(), 2u);
  EXPECT_EQ(other->Lines[0].t0, -Open);
  ExpectNear(other->Lines[0].GetEndPoint(), {1, 0});
  ExpectNear(other->Lines[1].GetStartPoint(), {1, 0});
}

TEST(ConvexRegion2DTest, IntersectionAndPolygonRegions) {
  const TConvexRegion2D square = ClockwiseUnitSquare();
  TConvexRegion2D shifted = square;
  for (TBoundedLine2D &line : shifted.Lines) {
    line.c -= line.nx * 0.5; // moved by (0.5, 0)
  }
  const auto overlap = square.Intersect(shifted);
  ASSERT_TRUE(overlap);
  EXPECT_EQ(overlap->Lines.size(), 4u);
  TConvexRegion2D far = square;
  for (TBoundedLine2D &line : far.Lines) {
    line.c -= line.nx * 5;
  }
  EXPECT_FALSE(square.Intersect(far));
  EXPECT_EQ(square.Intersect(TConvexRegion2D())->Lines.size(), 4u);

  // Edges whose inner sides share no area; a triangle without out asked answers at once.
  TPolygon2D bowtie;
  for (Double2 p : {Double2{0, 0}, Double2{0, 1}, Double2{1, 0}, Double2{1, 1}}) {
    bowtie.Points.push_back(p);
  }
  std::optional<TConvexRegion2D> region;
  EXPECT_FALSE(bowtie.GetConvexRegion(&region));
  EXPECT_FALSE(region);
  TPolygon2D triangle(3);
  EXPECT_TRUE(triangle.GetConvexRegion(nullptr));
}

} // namespace
} // namespace Qelvane
