#include "core/geometry2d/SegmentIntersection.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Qelvane {
namespace {

TEST(SegmentIntersectionTest, SignedAngleIsCounterClockwisePositive) {
  const double pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(SignedAngleBetween({1, 0}, {0, 1}), pi / 2);
  EXPECT_DOUBLE_EQ(SignedAngleBetween({1, 0}, {0, -1}), -pi / 2);
  EXPECT_DOUBLE_EQ(SignedAngleBetween({1, 0}, {-1, 0}), pi);
  // Lengths do not matter.
  EXPECT_DOUBLE_EQ(SignedAngleBetween({3, 0}, {0, 0.5}), pi / 2);
}

TEST(SegmentIntersectionTest, IntersectionCases) {
  struct Case {
    TDoubleSegment2D a, b;
    bool intersect;
    Double2 point;
    bool cross;
  };
  const Case cases[] = {
      // The two diagonals of the 2-square.
      {{0, 0, 2, 2}, {0, 2, 2, 0}, true, {1, 1}, true},
      // Touching at a shared end: an intersection, not a crossing.
      {{0, 0, 1, 0}, {1, 0, 1, 1}, true, {1, 0}, false},
      // Parallel on different lines.
      {{0, 0, 1, 0}, {0, 1, 1, 1}, false, {0, 0}, false},
      // Collinear overlap of the same direction: A1 lies within the second segment.
      {{0, 1, 2, 1}, {1, 1, 3, 1}, true, {2, 1}, true},
      // The same pair with the second reversed: the offsets -1 and +1 differ.
      {{0, 1, 2, 1}, {3, 1, 1, 1}, false, {0, 0}, false},
      // Opposite directions on lines mirrored through the origin: parallel, not collinear.
      {{0, 1, 2, 1}, {3, -1, 1, -1}, false, {0, 0}, false},
      // Opposite directions on one line through the origin: the overlap answers.
      {{-1, 0, 2, 0}, {3, 0, 1, 0}, true, {2, 0}, true},
      // Lines crossing beyond the end of one segment.
      {{0, 0, 1, 1}, {3, 0, 2, 1}, false, {0, 0}, false},
      // A vertical segment gives its exact x.
      {{0.3, -1, 0.3, 1}, {0, 0, 1, 0}, true, {0.3, 0}, true},
  };
  for (const Case &c : cases) {
    Double2 point{-99, -99};
    EXPECT_EQ(IntersectSegments(c.a, c.b, point), c.intersect) << c.a.x0 << "," << c.b.x0;
    if (c.intersect) {
      EXPECT_EQ(point, c.point);
    }
    Double2 crossing{-99, -99};
    EXPECT_EQ(CrossSegments(c.a, c.b, crossing, 0.0), c.cross);
  }
}

TEST(SegmentIntersectionTest, CrossingIsSnappedToTheStep) {
  Double2 point;
  ASSERT_TRUE(CrossSegments({0, 0, 1, 1}, {0, 1.0004, 1, 0.0004}, point, 0.001));
  EXPECT_DOUBLE_EQ(point.x, 0.5);
  EXPECT_DOUBLE_EQ(point.y, 0.5);
}

TEST(SegmentIntersectionTest, ClassificationFollowsXThenYOrder) {
  const TDoubleSegment2D segment{2, 2, 0, 0};
  EXPECT_EQ(ClassifyAgainstSegment({0, 0}, segment), (TSegmentClassification{true, true, false}));
  EXPECT_EQ(ClassifyAgainstSegment({1, 5}, segment), (TSegmentClassification{false, true, false}));
  EXPECT_EQ(ClassifyAgainstSegment({2, 3}, segment), (TSegmentClassification{false, false, true}));
  EXPECT_EQ(ClassifyAgainstSegment({-1, 0}, segment), (TSegmentClassification{true, false, false}));
  EXPECT_TRUE(IsBetween(1, 2, 0));
  EXPECT_FALSE(IsBetween(3, 2, 0));
}

} // namespace
} // namespace Qelvane
