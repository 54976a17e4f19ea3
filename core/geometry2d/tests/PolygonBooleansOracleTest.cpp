// Areas of Boolean results against Boost.Geometry on seeded random simple polygons.
#include "core/geometry2d/tests/BoostGeometryOracle.h"
#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"

#include <gtest/gtest.h>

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
    const TBoostPolygon ba = BoostOf(a), bb = BoostOf(b);
    TBoostMulti unite, intersection, difference;
    bg::union_(ba, bb, unite);
    bg::intersection(ba, bb, intersection);
    bg::difference(ba, bb, difference);
    // Snapping moves each crossing by at most half a grid step along the outlines.
    const double tolerance = 0.001 * (Perimeter(a) + Perimeter(b));
    const TGraphRef ga = GraphOf(a), gb = GraphOf(b);
    EXPECT_NEAR(CoveredArea(*PB::Union(ga, gb)), bg::area(unite), tolerance) << round;
    EXPECT_NEAR(CoveredArea(*PB::Intersection(ga, gb)), bg::area(intersection), tolerance) << round;
    EXPECT_NEAR(CoveredArea(*PB::Difference(ga, gb)), bg::area(difference), tolerance) << round;
    ++compared;
  }
  EXPECT_GT(compared, 500);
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
