#include "core/geometry2d/PlanarIntersections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane {
namespace {

void ExpectPoint(const Vector2 &actual, const Vector2 &expected, const char *what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(PlanarIntersections, InSegmentBoxIsHalfOpen) {
  const Vector2 a{0, 0}, b{2, 4};
  EXPECT_TRUE(InSegmentBox({0, 0}, a, b));   // the smaller end
  EXPECT_FALSE(InSegmentBox({2, 4}, a, b));  // the larger end
  EXPECT_FALSE(InSegmentBox({2, 4}, b, a));  // whatever the order of the ends
  EXPECT_TRUE(InSegmentBox({1, 3.9f}, b, a));
  // An axis on which both ends agree is not tested.
  EXPECT_TRUE(InSegmentBox({1, 77}, {0, 5}, {2, 5}));
  EXPECT_TRUE(InSegmentBox({123, -4}, {3, 3}, {3, 3}));
}

TEST(PlanarIntersections, LinesAndSegments) {
  Vector2 x{-9, -9};
  EXPECT_EQ(IntersectLines2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, x), 1);
  ExpectPoint(x, {1, 1});
  EXPECT_EQ(IntersectLines2D({0, 0}, {1, 1}, {0, 1}, {1, 2}, x), 0);  // parallel
  EXPECT_EQ(IntersectLines2D({0, 0}, {1, 1}, {2, 2}, {3, 3}, x), 0);  // collinear
  EXPECT_EQ(IntersectLineSegment2D({0, 0}, {1, 1}, {3, 0}, {3, 5}, x), 1);
  ExpectPoint(x, {3, 3});
  EXPECT_EQ(IntersectLineSegment2D({0, 0}, {1, 1}, {3, 0}, {3, 2}, x), 0);
  EXPECT_TRUE(IntersectSegments2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, x));
  EXPECT_FALSE(IntersectSegments2D({0, 0}, {0.5f, 0.5f}, {0, 2}, {2, 0}, x));
  // Meeting at an end point counts only where it is the smaller end of both segments.
  EXPECT_TRUE(IntersectSegments2D({1, 1}, {3, 2}, {1, 1}, {2, 5}, x));
  EXPECT_FALSE(IntersectSegments2D({0, 0}, {1, 1}, {1, 1}, {2, 5}, x));
}

TEST(PlanarIntersections, CirclePairs) {
  Vector2 p, q;
  EXPECT_EQ(IntersectCircles2D({0, 0}, 1, {1, 0}, 1, p, q), 2);
  ExpectPoint(p, {0.5f, -0.8660254f});
  ExpectPoint(q, {0.5f, 0.8660254f});
  EXPECT_EQ(IntersectCircles2D({0, 0}, 1, {2, 0}, 1, p, q), 0);
  EXPECT_EQ(IntersectCircles2D({0, 0}, 2, {0, 0}, 2, p, q), 255);
  EXPECT_EQ(IntersectCircles2D({0, 0}, 1, {0, 0}, 2, p, q), -1);
  EXPECT_EQ(IntersectCircles2D({0, 0}, 3, {0.5f, 0}, 1, p, q), -2);
  EXPECT_EQ(IntersectCircles2D({0, 0}, 1, {0.5f, 0}, 3, p, q), -1);
  // Radii 2 and 1, centres 2 apart: the chord is at x = (4 − 1 + 4)/4 = 1.75.
  EXPECT_EQ(IntersectCircles2D({0, 0}, 2, {2, 0}, 1, p, q), 2);
  ExpectPoint(p, {1.75f, -std::sqrt(4.0f - 1.75f * 1.75f)});
}

TEST(PlanarIntersections, LinesAndSegmentsAgainstCircles) {
  Vector2 p, q;
  EXPECT_EQ(IntersectLineCircle2D({0, 0}, 1, {0.5f, -3}, {0.5f, 3}, p, q), 2);
  ExpectPoint(p, {0.5f, -0.8660254f});
  ExpectPoint(q, {0.5f, 0.8660254f});
  EXPECT_EQ(IntersectLineCircle2D({0, 0}, 1, {-2, 0}, {2, 0}, p, q), 2);
  ExpectPoint(p, {-1, 0});
  ExpectPoint(q, {1, 0});
  EXPECT_EQ(IntersectLineCircle2D({0, 0}, 1, {-2, 1}, {2, 1}, p, q), 0);  // tangent
  EXPECT_EQ(IntersectLineCircle2D({0, 0}, 1, {1, -1}, {1, 1}, p, q), 0);  // vertical tangent

  EXPECT_EQ(IntersectSegmentCircle2D({0, 0}, 1, {-2, 0}, {2, 0}, p, q), 2);
  EXPECT_EQ(IntersectSegmentCircle2D({0, 0}, 1, {0, 0}, {2, 0}, p, q), 1);
  ExpectPoint(p, {1, 0});
  EXPECT_EQ(IntersectSegmentCircle2D({0, 0}, 1, {-2, 0}, {0, 0}, p, q), 1);
  ExpectPoint(p, {-1, 0});
  EXPECT_EQ(IntersectSegmentCircle2D({0, 0}, 1, {2, 0}, {3, 0}, p, q), 0);
}

TEST(PlanarIntersections, ClippingSegmentsToCircles) {
  Vector2 entry{-9, -9}, exit{-9, -9};
  EXPECT_EQ(ClipSegmentToCircle({-0.5f, 0}, {0.5f, 0}, {0, 0}, 1, entry, exit), -3);
  EXPECT_EQ(ClipSegmentToCircle({2, 0}, {3, 0}, {0, 0}, 1, entry, exit), 0);
  EXPECT_EQ(ClipSegmentToCircle({0, 5}, {1, 5}, {0, 0}, 1, entry, exit), 0);
  EXPECT_EQ(ClipSegmentToCircle({0, 0}, {2, 0}, {0, 0}, 1, entry, exit), 3);
  ExpectPoint(entry, {0, 0});
  ExpectPoint(exit, {1, 0});
  EXPECT_EQ(ClipSegmentToCircle({-2, 0}, {2, 0}, {0, 0}, 1, entry, exit), 3);
  ExpectPoint(entry, {-1, 0});
  ExpectPoint(exit, {1, 0});
  EXPECT_EQ(ClipSegmentToCircleSwapped({-2, 0}, {2, 0}, {0, 0}, 1, entry, exit), 3);
  ExpectPoint(entry, {1, 0});

  Vector2 first[2], second[2];
  EXPECT_EQ(SegmentOutsideCircle({-2, 0}, {2, 0}, {0, 0}, 1, first, second), 2);
  ExpectPoint(first[0], {-2, 0});
  ExpectPoint(first[1], {-1, 0});
  ExpectPoint(second[0], {1, 0});
  ExpectPoint(second[1], {2, 0});
  EXPECT_EQ(SegmentOutsideCircle({0, 0}, {2, 0}, {0, 0}, 1, first, second), 1);
  ExpectPoint(first[0], {1, 0});
  ExpectPoint(first[1], {2, 0});
  EXPECT_EQ(SegmentOutsideCircle({-0.5f, 0}, {0.5f, 0}, {0, 0}, 1, first, second), -3);
}

TEST(PlanarIntersections, TrianglesQuadsAndRectangles) {
  const Box2 rect{{0, 0}, {2, 2}};
  EXPECT_TRUE(TriangleIntersectsRect({1, 1}, {5, 1}, {1, 5}, rect));
  EXPECT_TRUE(TriangleIntersectsRect({2, 0}, {4, 0}, {2, 2}, rect));  // an edge on the side
  EXPECT_FALSE(TriangleIntersectsRect({3, 0}, {5, 0}, {3, 2}, rect));
  // Bounding boxes overlap, but the hypotenuse separates them.
  EXPECT_FALSE(TriangleIntersectsRect({2.5f, 3}, {3, 2.5f}, {3, 3}, {{0, 0}, {2.6f, 2.6f}}));
  EXPECT_TRUE(TriangleIntersectsRect({-1, -1}, {10, -1}, {-1, 10}, rect));  // around it
  EXPECT_TRUE(QuadIntersectsRect({3, 3}, {5, 3}, {5, 5}, {1, 1}, rect));
  EXPECT_FALSE(QuadIntersectsRect({3, 3}, {5, 3}, {5, 5}, {3, 5}, rect));
  EXPECT_TRUE(RectsOverlap(rect, {{2, 2}, {3, 3}}));
  EXPECT_FALSE(RectsOverlap(rect, {{2.1f, 0}, {3, 3}}));
  EXPECT_TRUE(SegmentsShareEndpoint({0, 0}, {1, 1}, {1, 1}, {5, 5}));
  EXPECT_FALSE(SegmentsShareEndpoint({0, 0}, {1, 1}, {1, 1.0001f}, {5, 5}));
  EXPECT_EQ(Min3(3, -1, 2), -1.0f);
  EXPECT_EQ(Max3(3, -1, 2), 3.0f);
}

} // namespace
} // namespace Qelvane
