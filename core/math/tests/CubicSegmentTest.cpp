#include "core/math/CubicSegment.h"

#include "core/math/tests/MathTestHelpers.h"

namespace Qelvane {
namespace {

using Testing::ExpectNear;

TEST(CubicSegmentTest, HermiteMeetsItsEndsAndSlopes) {
  CubicSegment s;
  s.MakeHermite(2.0f, 1.0f, 0.5f, 6.0f, -3.0f, 2.0f);
  EXPECT_EQ(s.t0, 2.0f);
  EXPECT_EQ(s.dt, 4.0f);
  EXPECT_EQ(s.invDt, 0.25f);
  EXPECT_NEAR(s.Evaluate(2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(s.Evaluate(6.0f), -3.0f, 1e-5f);
  EXPECT_NEAR(s.Derivative(2.0f), 0.5f, 1e-5f);
  EXPECT_NEAR(s.Derivative(6.0f), 2.0f, 1e-5f);
  // The derivative agrees with a central difference inside the segment.
  const float h = 1e-2f;
  EXPECT_NEAR(s.Derivative(3.3f), (s.Evaluate(3.3f + h) - s.Evaluate(3.3f - h)) / (2 * h), 1e-2f);
}

TEST(CubicSegmentTest, CoefficientsClearAndBlend) {
  CubicSegment s;
  s.MakeCoefficients(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(s.Evaluate(2.0f), 26.0f); // ((2 + 2)·2 + 3)·2 + 4
  EXPECT_EQ(s.Derivative(2.0f), 23.0f);
  CubicSegment t;
  t.MakeCoefficients(-1.0f, 0.0f, 1.0f, 2.0f);
  CubicSegment blend;
  blend.Blend(s, 0.5f, t, 2.0f);
  EXPECT_EQ(blend.a, -1.5f);
  EXPECT_EQ(blend.b, 1.0f);
  EXPECT_EQ(blend.c, 3.5f);
  EXPECT_EQ(blend.d, 6.0f);
  EXPECT_EQ(blend.dt, 1.0f);
  blend.Clear();
  EXPECT_EQ(blend.invDt, 0.0f);
  EXPECT_EQ(blend.a, 0.0f);
}

TEST(CubicCurve3Test, AxesAreIndependent) {
  CubicCurve3 curve;
  curve.MakeHermite(0.0f, {0, 0, 0}, {1, 0, 0}, 2.0f, {2, 4, -2}, {1, 0, 0});
  ExpectNear(curve.Evaluate(0.0f), {0, 0, 0}, 1e-6f);
  ExpectNear(curve.Evaluate(2.0f), {2, 4, -2}, 1e-5f);
  ExpectNear(curve.Evaluate(1.0f), {1, 2, -1}, 1e-5f);
  ExpectNear(curve.Derivative(0.0f), {1, 0, 0}, 1e-5f);

  curve.MakeCoefficients({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
  EXPECT_EQ(curve.Coefficient(0), (Vector3{1, 2, 3}));
  EXPECT_EQ(curve.Coefficient(3), (Vector3{10, 11, 12}));
  CubicCurve3 other;
  other.MakeCoefficients(1.0f, 1.0f, 1.0f, 1.0f);
  CubicCurve3 blend;
  blend.Blend(curve, {1, 0, 2}, other, {0, 3, 1});
  EXPECT_EQ(blend.Coefficient(1), (Vector3{4, 3, 13}));
  blend.Clear();
  EXPECT_EQ(blend.Evaluate(0.7f), (Vector3{0, 0, 0}));
  EXPECT_EQ(blend.axis[2].dt, 1.0f);
}

TEST(CubicCurve3Test, WeightedMeanSamplesEachIntervalWithItsPoint) {
  CubicCurve3 constant;
  constant.MakeCoefficients(0.0f, 0.0f, 0.0f, 1.0f);
  // A constant curve averages the points, each weighted by its sample count: two points give
  // 8 samples of the first and 1 of the second.
  const Vector3 two[] = {{0, 0, 0}, {9, 18, -9}};
  ExpectNear(constant.WeightedMean(two, 2), {1, 2, -1}, 1e-6f);
  // Five points: 2 samples per interval and one for the last point.
  const Vector3 five[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {10, 10, 10}};
  ExpectNear(constant.WeightedMean(five, 5), {2, 2, 2}, 1e-6f);

  // Weights of 1 give the curve's mean over [0, 1]: for u the samples 0, 1/8, ... 7/8 and 1.
  CubicCurve3 linear;
  linear.MakeCoefficients(0.0f, 0.0f, 1.0f, 0.0f);
  const Vector3 ones[] = {{1, 1, 1}, {1, 1, 1}};
  ExpectNear(linear.WeightedMean(ones, 2), {0.5f, 0.5f, 0.5f}, 1e-6f);
  EXPECT_EQ(linear.WeightedMean(ones, 0), (Vector3{0, 0, 0}));
}

} // namespace
} // namespace Qelvane
