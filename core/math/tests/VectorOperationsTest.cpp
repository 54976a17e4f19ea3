#include "core/math/VectorOperations.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/Vector2Operations.h"
#include "core/math/Vector3Operations.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using Testing::Bits;
using Testing::ExpectNear;

const float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VectorOperationsTest, NormaliseUsesXyzAndScalesAllLanes) {
  const Vector4 n = Normalise({3.0f, 0.0f, 4.0f, 10.0f});
  ExpectNear(n, {0.6f, 0.0f, 0.8f, 2.0f}, 2e-6f);
  EXPECT_TRUE(std::isnan(Normalise({0, 0, 0, 0}).x));

  ExpectNear(NormaliseOrZero({1.0f, 1.0f, 1.0f, 1.0f}), {0.5f, 0.5f, 0.5f, 0.5f}, 1e-6f);
  const Vector4 zero = NormaliseOrZero({0.0f, -0.0f, 0.0f, 0.0f});
  EXPECT_EQ(zero, (Vector4{0, 0, 0, 0}));
  EXPECT_FALSE(std::isnan(zero.y));
}

TEST(VectorOperationsTest, CrossDotAndClamp) {
  EXPECT_EQ(Cross({1, 0, 0, 7}, {0, 1, 0, 9}), (Vector4{0, 0, 1, 0}));
  EXPECT_EQ(Cross({0, 1, 0, 0}, {1, 0, 0, 0}), (Vector4{0, 0, -1, 0}));
  EXPECT_EQ(Cross({1, 2, 3, 0}, {4, 5, 6, 0}), (Vector4{-3, 6, -3, 0}));
  EXPECT_EQ(Dot3({1, 2, 3, 100}, {4, 5, 6, 100}), 32.0f);
  EXPECT_EQ(Dot4({1, 2, 3, 4}, {4, 5, 6, 7}), 60.0f);
  const Box box{{-1, -1, -1, 1}, {1, 2, 3, 1}};
  EXPECT_EQ(Clamp({-5, 1, 9, 1}, box), (Vector4{-1, 1, 3, 1}));
}

TEST(VectorOperationsTest, UnitLengthAndLargestComponent) {
  EXPECT_TRUE(IsUnitLength({0.6f, 0.8f, 0, 0}, 1e-6f));
  EXPECT_TRUE(IsUnitLength({0.5f, 0.5f, 0.5f, 0.5f}, 0.0f));
  EXPECT_FALSE(IsUnitLength({1, 0, 0, 0.1f}, 1e-3f));
  EXPECT_TRUE(IsUnitLength({1, 0, 0, 0.1f}, 0.005f));

  EXPECT_EQ(LargestComponentIndex(Vector4{1, 2, 3, 99}), 2);
  EXPECT_EQ(LargestComponentIndex(Vector4{3, 3, 3, 0}), 0);
  EXPECT_EQ(LargestComponentIndex(Vector4{1, 3, 3, 0}), 1);
  EXPECT_EQ(LargestComponentIndex(Vector4{-1, -2, -0.5f, 0}), 2);
  EXPECT_EQ(LargestComponentIndex(QelPair<Vector4, Vector4>{{9, 9, 9, 9}, {1, 5, 2, 0}}), 1);
}

TEST(VectorOperationsTest, TransformIsRowVectorTimesMatrix) {
  const Matrix4x4 m = MakeRotationZ(1.5707963f);
  ExpectNear(Transform({1, 0, 0, 1}, m), {0, 1, 0, 1}, 1e-7f);
  const Matrix4x4 t = MakeTranslationMatrix({5, 6, 7});
  EXPECT_EQ(Transform({1, 2, 3, 1}, t), (Vector4{6, 8, 10, 1}));
  EXPECT_EQ(Transform({1, 2, 3, 0}, t), (Vector4{1, 2, 3, 0}));
}

TEST(Vector3OperationsTest, ProjectionsAndAngles) {
  const Vector3 n{0, 0, 1};
  EXPECT_EQ(RejectFromNormal(n, {1, 2, 3}), (Vector3{1, 2, 0}));
  EXPECT_EQ(ReflectAboutNormal(n, {1, 2, 3}), (Vector3{1, 2, -3}));
  EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 1, 0}), 1.5707964f, 1e-6f);
  EXPECT_EQ(AngleBetween({1.0000001f, 0, 0}, {1.0000001f, 0, 0}), 0.0f);
  EXPECT_EQ(AngleBetween({1.0000001f, 0, 0}, {-1.0000001f, 0, 0}), 3.14159274f);
  EXPECT_TRUE(AnyComponentEqual({1, 2, 3}, {0, 2, 0}));
  EXPECT_FALSE(AnyComponentEqual({1, 2, 3}, {3, 1, 2}));
  EXPECT_EQ(MakeVector3({1, 2}, 3), (Vector3{1, 2, 3}));
}

TEST(Vector3OperationsTest, ComponentMinimumAndMaximumKeepTheFirstOnTiesAndNaN) {
  EXPECT_EQ(ComponentMax3({1, 5, 3}, {2, 4, 3}), (Vector3{2, 5, 3}));
  EXPECT_EQ(ComponentMin3({1, 5, 3}, {2, 4, 3}), (Vector3{1, 4, 3}));
  EXPECT_EQ(ComponentMax3({1, 1, 1}, {kQuietNaN, 0, 2}).x, 1.0f);
  EXPECT_TRUE(std::isnan(ComponentMin3({kQuietNaN, 1, 1}, {0, 0, 0}).x));
  EXPECT_EQ(Bits(ComponentMin3({0.0f, 0, 0}, {-0.0f, 0, 0}).x), 0u);
}

TEST(Vector3OperationsTest, SharedNormalisations) {
  ExpectNear(NormaliseFast({3, 0, 4}), {0.6f, 0, 0.8f}, 2e-6f);
  EXPECT_FALSE(std::isfinite(NormaliseFast({0, 0, 0}).x));
  EXPECT_EQ(NormaliseFastOr({0, 0, 0}, {7, 8, 9}), (Vector3{7, 8, 9}));
  ExpectNear(NormaliseFastOr({0, 2, 0}, {7, 8, 9}), {0, 1, 0}, 1e-6f);
  EXPECT_EQ(NormaliseExact({0, 3, 4}), (Vector3{0, 3.0f * (1.0f / 5.0f), 4.0f * (1.0f / 5.0f)}));
  EXPECT_EQ(PointFromFloats3(1, 2, 3), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(DirectionFromFloats3(1, 2, 3), (Vector4{1, 2, 3, 0}));
}

TEST(Vector2OperationsTest, LengthsAndNormalisations) {
  EXPECT_EQ(Length2D({3, 4}), 5.0f);
  EXPECT_EQ(Normalise2DOrDefault({0, 0}, {1, 0}), (Vector2{1, 0}));
  EXPECT_EQ(Normalise2DOrDefault({0, -2}, {1, 0}), (Vector2{0, -1}));
  const Vector2 fast = NormaliseFast2D({3, 4});
  EXPECT_NEAR(fast.x, 0.6f, 1e-5f);
  EXPECT_NEAR(fast.y, 0.8f, 1e-5f);
}

TEST(Vector2OperationsTest, SignedAngleIsNegativeCounterClockwise) {
  EXPECT_NEAR(SignedAngle2D({1, 0}, {0, 1}), -1.5707964f, 1e-6f);
  EXPECT_NEAR(SignedAngle2D({1, 0}, {0, -1}), 1.5707964f, 1e-6f);
  EXPECT_EQ(SignedAngle2D({1.0000001f, 0}, {1.0000001f, 0}), 0.0f);
}

TEST(Vector2OperationsTest, ComponentHelpersAndRounding) {
  EXPECT_EQ(Min2({1, 5}, {2, 4}), (Vector2{1, 4}));
  EXPECT_EQ(Max2({1, 5}, {2, 4}), (Vector2{2, 5}));
  EXPECT_EQ(Clamp2({-3, 9}, {0, 0}, {4, 4}), (Vector2{0, 4}));
  EXPECT_EQ(RoundToInt2({2.5f, -2.5f}), (Int2{3, -3}));
  EXPECT_EQ(RoundToInt2({0.4999f, -0.4999f}), (Int2{0, 0}));
  EXPECT_EQ(RoundToInt2({1.49f, -1.51f}), (Int2{1, -2}));
  EXPECT_EQ(RoundToInt2({kQuietNaN, 3e9f}).x, INT32_MIN);
  EXPECT_EQ(FloatsFromUnsigned2({4000000000u, 7u}), (Vector2{4e9f, 7.0f}));
  EXPECT_TRUE(UnsignedPairGreaterOrEqual({1, 2}, {1, 3}));
  EXPECT_FALSE(UnsignedPairGreaterOrEqual({1, 2}, {0, 3}));
  EXPECT_TRUE(UnsignedPairGreaterOrEqual({5, 5}, {0xFFFFFFFFu, 5}));
}

TEST(Vector2OperationsTest, EqualityIsExactFloatComparison) {
  EXPECT_TRUE((Vector2{0.0f, 1.0f}) == (Vector2{-0.0f, 1.0f}));
  EXPECT_TRUE((Vector2{kQuietNaN, 1.0f}) != (Vector2{kQuietNaN, 1.0f}));
  EXPECT_TRUE((Int4{1, 2, 3, 4}) == (Int4{1, 2, 3, 4}));
  EXPECT_TRUE((Int4{1, 2, 3, 4}) != (Int4{1, 2, 3, 5}));
}

} // namespace
} // namespace Qelvane
