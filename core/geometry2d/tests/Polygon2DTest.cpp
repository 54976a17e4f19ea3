#include "core/geometry2d/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <numbers>
#include <sstream>
#include <vector>

namespace Qelvane {
namespace {

TPolygon2D MakePolygon(std::initializer_list<Double2> points) {
  TPolygon2D polygon;
  for (const Double2 &p : points) {
    polygon.Points.push_back(p);
  }
  return polygon;
}

std::vector<Double2> PointsOf(const TPolygon2D &polygon) {
  return {polygon.Points.begin(), polygon.Points.end()};
}

TEST(Polygon2DTest, ContainmentCountsLeftAndBottomEdgesOnly) {
  const TPolygon2D square = MakePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  struct Case {
    Double2 point;
    bool inside;
  };
  const Case cases[] = {{{0.5, 0.5}, true}, {{0, 0.5}, true},   {{0.5, 0}, true},
                        {{1, 0.5}, false},  {{0.5, 1}, false},  {{2, 0.5}, false},
                        {{-0.1, 0.5}, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(square.ContainsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(square.ContainsPointConvex(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
  EXPECT_FALSE(TPolygon2D().ContainsPoint({0, 0}));
}

TEST(Polygon2DTest, ConcaveRingNeedsTheFullCrossingCount) {
  // A U shape: the ray from inside the left arm crosses four edges.
  const TPolygon2D u =
      MakePolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  EXPECT_TRUE(u.ContainsPoint({0.5, 2}));
  EXPECT_FALSE(u.ContainsPoint({1.5, 2}));
  EXPECT_TRUE(u.ContainsPoint({2.5, 2}));
}

TEST(Polygon2DTest, ExtractionStoresRingsClockwise) {
  std::istringstream text("4 0 0 1 0 1 1 0 1");
  TPolygon2D polygon;
  text >> polygon;
  EXPECT_EQ(PointsOf(polygon), (std::vector<Double2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  EXPECT_NEAR(polygon.GetAngleSum(), -2 * std::numbers::pi, 1e-12);
  EXPECT_FALSE(polygon.ConvexityStale);
  EXPECT_TRUE(polygon.Convex);

  std::istringstream repeated("3 0 0 0 0 1 1");
  TPolygon2D pair;
  repeated >> pair;
  EXPECT_EQ(PointsOf(pair), (std::vector<Double2>{{1, 1}, {0, 0}}));
  EXPECT_TRUE(pair.Convex);
}

TEST(Polygon2DTest, FailedExtractionKeepsPointsAndFlags) {
  std::istringstream text("3 1 2 3");
  TPolygon2D polygon;
  text >> polygon;
  EXPECT_TRUE(text.fail());
  EXPECT_EQ(PointsOf(polygon), (std::vector<Double2>{{1, 2}}));
  EXPECT_TRUE(polygon.ConvexityStale);

  std::istringstream empty("");
  TPolygon2D untouched;
  empty >> untouched;
  EXPECT_TRUE(untouched.Points.empty());
}

// A locale whose decimal mark is a comma, as some users' global locales have.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(Polygon2DTest, ExtractionReadsDotDecimalsWhateverTheStreamLocale) {
  std::istringstream text("3 0.5 0 1.5 0 1 1.25");
  text.imbue(std::locale(std::locale::classic(), new CommaDecimals));
  TPolygon2D polygon;
  text >> polygon;
  ASSERT_FALSE(text.fail());
  EXPECT_EQ(polygon.Points.size(), 3u);
  EXPECT_EQ(polygon.Points[0], (Double2{1, 1.25}));
  // The caller's locale is back in place.
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(text.getloc()).decimal_point(), ',');
}

TEST(Polygon2DTest, CollinearPointKeepsOnlyTheClockwiseRingConvex) {
  const TPolygon2D clockwise = MakePolygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, 0}});
  const TPolygon2D counterClockwise = MakePolygon({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_TRUE(clockwise.IsConvex());
  EXPECT_FALSE(counterClockwise.IsConvex());
  EXPECT_FALSE(MakePolygon({{0, 0}, {0, 2}, {1, 1}, {2, 2}, {2, 0}}).IsConvex());
  EXPECT_TRUE(MakePolygon({{0, 0}, {0, 0}, {5, 5}}).IsConvex());
}

TEST(Polygon2DTest, SimilarityRotatesCounterClockwiseScalesThenOffsets) {
  const TPolygon2D source = MakePolygon({{1, 0}, {0, 0}, {0, 1}});
  TPolygon2D out;
  source.TransformSimilarity(out, {10, 20}, 2.0, std::numbers::pi / 2);
  ASSERT_EQ(out.Points.size(), 3u);
  EXPECT_NEAR(out.Points[0].x, 10, 1e-12);
  EXPECT_NEAR(out.Points[0].y, 22, 1e-12);
  EXPECT_NEAR(out.Points[2].x, 8, 1e-12);
  EXPECT_NEAR(out.Points[2].y, 20, 1e-12);
  EXPECT_FALSE(out.ConvexityStale);

  const double shear[6] = {1, 0, 1, 1, 0, 0};
  source.TransformAffine(out, shear);
  EXPECT_EQ(PointsOf(out), (std::vector<Double2>{{1, 0}, {0, 0}, {1, 1}}));
}

} // namespace
} // namespace Qelvane
