#include "ia/data/SegmentCircleIntersections.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

struct SegmentCase {
  const char *Name;
  TPlaneSegment First, Second;
  int Segments, HalfLine, Line;
};

TEST(SegmentCircleIntersections, SegmentPairsAnswerTheirCodes) {
  const SegmentCase cases[] = {
      {"crossing in the middles", {0, 0, 2, 2}, {0, 2, 2, 0}, 3, 3, 3},
      {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, 2, 2, 2},
      {"parallel apart", {0, 0, 2, 0}, {0, 1, 2, 1}, 1, 1, 1},
      {"beyond the first's end", {0, 0, 1, 0}, {2, -1, 2, 1}, 0, 0, 0},
      // The second's line is met before its A: u < 0 is on the half-line ending at B.
      {"before the second's start", {0, -1, 0, 1}, {1, 0, 2, 0}, 0, 3, 3},
      // Met beyond the second's B: u > 1 is off the half-line.
      {"beyond the second's end", {0, -1, 0, 1}, {-2, 0, -1, 0}, 0, 0, 3},
  };
  for (const SegmentCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IntersectSegments(c.First, c.Second, nullptr), c.Segments);
    EXPECT_EQ(IntersectSegmentWithHalfLine(c.First, c.Second, nullptr), c.HalfLine);
    EXPECT_EQ(IntersectSegmentWithLine(c.First, c.Second, nullptr), c.Line);
  }
}

TEST(SegmentCircleIntersections, CrossingPointsLieWhereTheSegmentsMeet) {
  Vector2 point{};
  ASSERT_EQ(IntersectSegments({0, 0, 2, 2}, {0, 2, 2, 0}, &point), 3);
  EXPECT_EQ(point, (Vector2{1, 1}));
  ASSERT_EQ(IntersectSegmentWithHalfLine({0, -1, 0, 1}, {1, 0, 2, 0}, &point), 3);
  EXPECT_EQ(point, (Vector2{0, 0}));
  ASSERT_EQ(IntersectSegmentWithLine({0, -1, 0, 3}, {-2, 0, -1, 0}, &point), 3);
  EXPECT_EQ(point, (Vector2{0, 0}));
}

TEST(SegmentCircleIntersections, ClosestPointClampsToTheEnds) {
  EXPECT_EQ(ClosestPointOnSegment({5, 1}, {0, 0, 2, 0}), (Vector2{2, 0}));
  EXPECT_EQ(ClosestPointOnSegment({-5, 1}, {0, 0, 2, 0}), (Vector2{0, 0}));
  EXPECT_EQ(ClosestPointOnSegment({1, 7}, {0, 0, 2, 0}), (Vector2{1, 0}));
  EXPECT_EQ(ClosestPointOnSegment({4, 4}, {3, 3, 3, 3}), (Vector2{3, 3}));
}

TEST(SegmentCircleIntersections, CircleAgainstSegment) {
  const TPlaneCircle unit{0, 0, 1};
  Vector2 first{}, second{};
  ASSERT_EQ(IntersectCircleWithSegment(unit, {-2, 0, 2, 0}, &first, &second), 4);
  EXPECT_EQ(first, (Vector2{-1, 0}));
  EXPECT_EQ(second, (Vector2{1, 0}));
  ASSERT_EQ(IntersectCircleWithSegment(unit, {-2, 0, 0, 0}, &first, &second), 3);
  EXPECT_EQ(first, (Vector2{-1, 0}));
  EXPECT_EQ(second, (Vector2{-1, 0}));
  EXPECT_EQ(IntersectCircleWithSegment(unit, {-0.5f, 0, 0.5f, 0}, &first, &second), 0);
  // Tangent: only when the touching point lies within the segment.
  ASSERT_EQ(IntersectCircleWithSegment(unit, {-1, 1, 1, 1}, &first, nullptr), 3);
  EXPECT_EQ(first, (Vector2{0, 1}));
  EXPECT_EQ(IntersectCircleWithSegment(unit, {1, 1, 3, 1}, nullptr, nullptr), 0);
  // A degenerate segment answers only when its point is on the circle.
  EXPECT_EQ(IntersectCircleWithSegment(unit, {1, 0, 1, 0}, &first, nullptr), 3);
  EXPECT_EQ(IntersectCircleWithSegment(unit, {0, 0, 0, 0}, &first, nullptr), 0);
}

TEST(SegmentCircleIntersections, CircleAgainstLineIgnoresTheEnds) {
  const TPlaneCircle unit{0, 0, 1};
  Vector2 first{}, second{};
  ASSERT_EQ(IntersectCircleWithLine(unit, {-0.5f, 0, 0.5f, 0}, &first, &second), 4);
  EXPECT_EQ(first, (Vector2{-1, 0}));
  EXPECT_EQ(second, (Vector2{1, 0}));
  float t1 = 0, t2 = 0;
  ASSERT_TRUE(CircleLineParameters(unit, {-2, 0, 2, 0}, t1, t2));
  EXPECT_EQ(t1, 0.25f);
  EXPECT_EQ(t2, 0.75f);
  EXPECT_FALSE(CircleLineParameters(unit, {-2, 5, 2, 5}, t1, t2));
}

TEST(SegmentCircleIntersections, SideAndProjectionTests) {
  EXPECT_TRUE(IsOnPositiveSide({0, 0, 1, 0}, {0, 5}));
  EXPECT_FALSE(IsOnPositiveSide({0, 0, 1, 0}, {-1, 5}));
  // cu = 0.25, cv = 1 (clamped): cu ≤ cv answers true; swapped, false.
  EXPECT_TRUE(CompareClampedProjections({1, 0, 0, 1}, {0.25f, 3.0f}));
  EXPECT_FALSE(CompareClampedProjections({0, 1, 1, 0}, {0.25f, 3.0f}));
}

} // namespace
} // namespace Qelvane::IA
