// Areas of Boolean results against Boost.Geometry on seeded random simple polygons.
#include "core/geometry2d/tests/BoostGeometryOracle.h"
#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;
namespace PB = PolygonBooleans;
namespace bg = boost::geometry;
using TBoostPoint = bg::model::d2::point_xy<double>;
using TBoostPolygon = bg::model::polygon<TBoostPoint>; // clockwise, closed
using TBoostMulti = bg::model::multi_polygon<TBoostPolygon>;

// Uniform in [0, 1) from the engine's raw output, the same on every standard library.
double Unit(std::mt19937 &random) { return random() / 4294967296.0; }

// A star-shaped (hence simple) clockwise polygon on the 0.001 grid.
std::vector<Double2> RandomStar(std::mt19937 &random, Double2 centre, double radius,
                                double grid = 0.001) {
  // Gaps between successive angles stay below π, so the centre is inside and the ring simple.
  const int n = 4 + static_cast<int>(Unit(random) * 12);
  std::vector<double> angles;
  for (int i = n - 1; i >= 0; --i) {
    angles.push_back((i + 0.5 * Unit(random)) * 2 * std::numbers::pi / n);
  }
  std::vector<Double2> points;
  for (double angle : angles) {
    const double r = radius * (0.3 + 0.7 * Unit(random));
    const Double2 p{std::round((centre.x + r * std::cos(angle)) / grid) * grid,
                    std::round((centre.y + r * std::sin(angle)) / grid) * grid};
    if (points.empty() || !(points.back() == p)) {
      points.push_back(p);
    }
  }
  return points;
}

TPolygon2D::TPointList GraphTestPoints(const std::vector<Double2> &points) {
  TPolygon2D::TPointList list;
  for (const Double2 &p : points) {
    list.push_back(p);
  }
  return list;
}

TGraphRef GraphOf(const std::vector<Double2> &points) {
  TPolygon2D::TPointList list;
  for (const Double2 &p : points) {
    list.push_back(p);
  }
  return TPolygon2DGraph::BuildFromPointList(list, 0, 0);
}

TBoostPolygon BoostOf(const std::vector<Double2> &points) {
  TBoostPolygon polygon;
  for (const Double2 &p : points) {
    bg::append(polygon.outer(), TBoostPoint(p.x, p.y));
  }
  bg::correct(polygon);
  return polygon;
}

double Perimeter(const std::vector<Double2> &points) {
  double length = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Double2 &a = points[i], &b = points[(i + 1) % points.size()];
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  return length;
}

std::vector<std::pair<Double2, Double2>> EdgeList(const TPolygon2DGraph &graph) {
  std::vector<std::pair<Double2, Double2>> edges;
  for (const auto &e : graph.Edges) {
    edges.push_back({e->Start->Position(), e->End->Position()});
  }
  return edges;
}

// Union, intersection and difference of the two graphs cover what Boost.Geometry's do for the
// same polygons.
void ExpectBoostAreas(const TGraphRef &ga, const TGraphRef &gb, const TBoostPolygon &a,
                      const TBoostPolygon &b, double tolerance, int round) {
  TBoostMulti unite, intersection, difference;
  bg::union_(a, b, unite);
  bg::intersection(a, b, intersection);
  bg::difference(a, b, difference);
  EXPECT_NEAR(CoveredArea(*PB::Union(ga, gb)), bg::area(unite), tolerance) << round;
  EXPECT_NEAR(CoveredArea(*PB::Intersection(ga, gb)), bg::area(intersection), tolerance) << round;
  EXPECT_NEAR(CoveredArea(*PB::Difference(ga, gb)), bg::area(difference), tolerance) << round;
}

class PolygonBooleansOracleTest : public ::testing::TestWithParam<double> {};

// Fine grids give general positions; coarse grids give shared vertices, edges through vertices,
// collinear overlaps and parallel edges on lines mirrored through the origin.
INSTANTIATE_TEST_SUITE_P(Grids, PolygonBooleansOracleTest, ::testing::Values(0.001, 1.0, 2.0));

TEST_P(PolygonBooleansOracleTest, AreasAgreeWithBoostGeometry) {
  std::mt19937 random(20260417);
  int compared = 0;
  const double grid = GetParam();
  for (int round = 0; round < 1000; ++round) {
    const auto a = RandomStar(random, {0, 0}, 10, grid);
    const auto b = RandomStar(random, {std::round(Unit(random) * 10 - 5), std::round(Unit(random) * 10 - 5)}, 10, grid);
    if (a.size() < 3 || b.size() < 3 || !bg::is_valid(BoostOf(a)) || !bg::is_valid(BoostOf(b))) {
      continue;
    }
    // Snapping moves each crossing by at most half a grid step along the outlines.
    ExpectBoostAreas(GraphOf(a), GraphOf(b), BoostOf(a), BoostOf(b),
                     0.001 * (Perimeter(a) + Perimeter(b)), round);
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

// Star-shaped outlines with a star-shaped hole, against star polygons that cut into the outline,
// the hole or both.
TEST(PolygonBooleansOracleHolesTest, HoledAreasAgreeWithBoostGeometry) {
  std::mt19937 random(4242);
  int compared = 0;
  for (int round = 0; round < 300; ++round) {
    const auto outline = RandomStar(random, {0, 0}, 12);
    std::vector<Double2> hole = RandomStar(random, {Unit(random) * 2 - 1, Unit(random) * 2 - 1}, 3);
    const auto b = RandomStar(random, {Unit(random) * 12 - 6, Unit(random) * 12 - 6}, 8);
    TBoostPolygon boostA = BoostOf(outline);
    boostA.inners().resize(1);
    for (const Double2 &p : hole) {
      bg::append(boostA.inners()[0], TBoostPoint(p.x, p.y));
    }
    bg::correct(boostA);
    const TBoostPolygon boostB = BoostOf(b);
    if (!bg::is_valid(boostA) || !bg::is_valid(boostB)) {
      continue;
    }
    // The hole runs the other way round.
    std::reverse(hole.begin(), hole.end());
    evector<TPolygon2D::TPointList> rings;
    rings.push_back(GraphTestPoints(outline));
    rings.push_back(GraphTestPoints(hole));
    ExpectBoostAreas(TPolygon2DGraph::BuildFromPointLists(rings), GraphOf(b), boostA, boostB,
                     0.001 * (Perimeter(outline) + Perimeter(hole) + Perimeter(b)), round);
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

// Rectangles (one with a rectangular hole) against diamonds, all on whole numbers: every side is
// horizontal, vertical or diagonal, so every crossing lies on the half-unit grid and no snapping
// moves it. The areas must then agree to rounding.
TEST(PolygonBooleansOracleHolesTest, ExactGridAreasAgreeWithBoostGeometryToRounding) {
  std::mt19937 random(99);
  const auto whole = [&random](int low, int high) {
    return static_cast<double>(low + static_cast<int>(random() % (high - low + 1)));
  };
  for (int round = 0; round < 200; ++round) {
    const double x0 = whole(-10, 0), y0 = whole(-10, 0), x1 = whole(2, 10), y1 = whole(2, 10);
    const bool holed = round % 2 == 0 && x1 - x0 > 4 && y1 - y0 > 4;
    const std::vector<Double2> outline{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    // Counter-clockwise, one unit inside the outline.
    std::vector<Double2> hole{
        {x0 + 1, y0 + 1}, {x1 - 1, y0 + 1}, {x1 - 1, y0 + 3}, {x0 + 1, y0 + 3}};
    const double cx = whole(-8, 8), cy = whole(-8, 8), r = whole(1, 8);
    const std::vector<Double2> diamond{{cx - r, cy}, {cx, cy + r}, {cx + r, cy}, {cx, cy - r}};
    TBoostPolygon boostA = BoostOf(outline);
    evector<TPolygon2D::TPointList> rings;
    rings.push_back(GraphTestPoints(outline));
    if (holed) {
      boostA.inners().resize(1);
      for (const Double2 &p : hole) {
        bg::append(boostA.inners()[0], TBoostPoint(p.x, p.y));
      }
      bg::correct(boostA);
      rings.push_back(GraphTestPoints(hole));
    }
    ExpectBoostAreas(TPolygon2DGraph::BuildFromPointLists(rings), GraphOf(diamond), boostA,
                     BoostOf(diamond), 1e-9, round);
  }
}

TEST(PolygonBooleansDeterminismTest, TwoRunsGiveIdenticalGraphs) {
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    const auto a = RandomStar(random, {0, 0}, 10);
    const auto b = RandomStar(random, {Unit(random) * 6 - 3, Unit(random) * 6 - 3}, 10);
    const TGraphRef ga = GraphOf(a), gb = GraphOf(b);
    EXPECT_EQ(EdgeList(*PB::SymmetricDifference(ga, gb)), EdgeList(*PB::SymmetricDifference(ga, gb)));
    EXPECT_EQ(EdgeList(*PB::Union(ga, gb)), EdgeList(*PB::Union(ga, gb)));
  }
}

} // namespace
} // namespace Qelvane
