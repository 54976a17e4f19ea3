#include "core/geometry2d/Circle2D.h"
#include "core/geometry2d/Line2D.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

// The direction is normalised by the bit-trick inverse square root (about 5 correct digits).
constexpr float kFastNormaliseTolerance = 2e-5f;

TEST(Line2D, ThroughPointsHasItsNormalOnTheRight) {
  const Line2D line = LineThroughPoints({1, 0}, {1, 5});
  EXPECT_NEAR(line.nx, 1.0f, kFastNormaliseTolerance);
  EXPECT_NEAR(line.ny, 0.0f, kFastNormaliseTolerance);
  EXPECT_NEAR(line.d, 1.0f, kFastNormaliseTolerance);
  EXPECT_NEAR(LineParameter(line, {7, 3}), -3.0f, 3 * kFastNormaliseTolerance);
  float ta, tb;
  LineParameters(line, {0, 1}, {0, 2}, ta, tb);
  EXPECT_NEAR(tb - ta, -1.0f, kFastNormaliseTolerance);
}

TEST(Line2D, ClassifySegments) {
  const Line2D x1{1, 0, 1};  // the line x = 1
  struct Case {
    const char *name;
    Vector2 a, b;
    int code;
    Vector2 point;
  } cases[] = {
      {"crossing from the negative side", {0, 1}, {2, 1}, 3, {1, 1}},
      {"crossing from the positive side", {3, 2}, {-1, 0}, 4, {1, 1}},
      {"on the line", {1, 0}, {1, 4}, 0, {}},
      {"from the line to the positive side", {1, 0}, {2, 4}, 1, {}},
      {"both negative", {0, 0}, {0.5f, 3}, 2, {}},
      {"parallel, off the line", {2, 0}, {2, 3}, 1, {}},
  };
  for (const Case &c : cases) {
    Vector2 point{-9, -9};
    EXPECT_EQ(ClassifySegmentAgainstLine(x1, c.a, c.b, point), c.code) << c.name;
    if (c.code >= 3) {
      EXPECT_NEAR(point.x, c.point.x, 1e-6f) << c.name;
      EXPECT_NEAR(point.y, c.point.y, 1e-6f) << c.name;
    }
  }
  Vector2 point{};
  EXPECT_EQ(ClassifySegmentAgainstLineWithin(x1, {1.001f, 0}, {1.001f, 4}, 0.01f, point), 0);
  EXPECT_EQ(ClassifySegmentAgainstLine(x1, {1.001f, 0}, {1.001f, 4}, point), 1);
  EXPECT_TRUE(SegmentCrossesLine(x1, {0, 0}, {2, 0}));
  EXPECT_FALSE(SegmentCrossesLine(x1, {1, 0}, {2, 0}));
  EXPECT_TRUE(SegmentCrossingPoint(x1, {0, 0}, {4, 4}, point));
  EXPECT_NEAR(point.y, 1.0f, 1e-6f);
  EXPECT_FALSE(SegmentCrossingPoint(x1, {2, 0}, {4, 4}, point));
}

TEST(Circle2D, ClassifyPairs) {
  Vector2 p{-9, -9}, q{-9, -9};
  EXPECT_EQ(ClassifyCircles({0, 0}, 1, {1, 0}, 1, p, q), 1);
  EXPECT_NEAR(p.x, 0.5f, 1e-6f);
  EXPECT_NEAR(p.y, -0.8660254f, 1e-6f);
  EXPECT_NEAR(q.x, 0.5f, 1e-6f);
  EXPECT_NEAR(q.y, 0.8660254f, 1e-6f);
  p = q = {-9, -9};
  struct Case {
    const char *name;
    Circle2D a, b;
    int code;
  } cases[] = {
      {"touching from outside", {0, 0, 1}, {2, 0, 1}, 0},
      {"far apart", {0, 0, 1}, {5, 0, 1}, 0},
      {"concentric, first smaller", {0, 0, 1}, {0, 0, 2}, 2},
      {"concentric, first larger", {0, 0, 2}, {0, 0, 1}, 4},
      {"the same circle", {3, 3, 1}, {3, 3, 1}, 3},
      {"touching from inside", {1, 0, 1}, {0, 0, 2}, 2},
      {"second inside the first", {0, 0, 3}, {0.5f, 0, 1}, 4},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ClassifyCircleRecords(c.a, c.b, p, q), c.code) << c.name;
  }
  EXPECT_EQ(p.x, -9.0f);
}

} // namespace
} // namespace Qelvane
