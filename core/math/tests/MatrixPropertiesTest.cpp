#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixComparison.h"
#include "core/math/MatrixDeterminant.h"
#include "core/math/MatrixProducts.h"
#include "core/math/MatrixScale.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

// The identities are compile-time constants, in place before main and safe from any thread.
static_assert(kIdentityMatrix<int, 3>.m[1][1] == 1 && kIdentityMatrix<int, 3>.m[1][2] == 0);
static_assert(kIdentityMatrix<double, 2>.m[0][0] == 1.0 &&
              kIdentityMatrix<double, 2>.m[0][1] == 0.0);
static_assert(kIdentityMatrix<float, 4>.m[3][3] == 1.0f && kIdentity3x4.m[2][2] == 1.0f);

const Matrix4x4 kGeneral{{{2, 1, 0, 0.5f}, {0, 3, 1, 0}, {1, 0, 4, 1}, {0.5f, 2, 0, 5}}};

TEST(MatrixDeterminantTest, DeterminantsOfKnownMatrices) {
  // Expanded by hand along the first column.
  EXPECT_DOUBLE_EQ(Determinant4x4(kGeneral), 124.5);
  EXPECT_DOUBLE_EQ(Determinant4x4(MakeScalingMatrix(2, 3, 4)), 24.0);
  Matrix4x4 swapped = kGeneral;
  std::swap(swapped.m[0], swapped.m[2]);
  EXPECT_DOUBLE_EQ(Determinant4x4(swapped), -124.5);

  const Matrix3x4 m{{{2, 0, 1, 100}, {1, 3, 0, 200}, {0, 1, 4, 300}}};
  EXPECT_EQ(Determinant3x3(m), 25.0f);
  EXPECT_EQ(Determinant3x3Splat(m), (Vector4{25, 25, 25, 25}));
  EXPECT_EQ(Determinant3x3(Matrix3x3{{{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}}), 25.0);
  EXPECT_EQ(Determinant2x2(Matrix2x2{{{2, 1}, {4, 3}}}), 2.0f);
  EXPECT_EQ(Determinant2x2(kGeneral), 6.0f);
  EXPECT_TRUE(IsInvertible3x4(m));
  EXPECT_FALSE(IsInvertible3x4(Matrix3x4{{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}}}));
}

TEST(MatrixDeterminantTest, OrthogonalityAndOrthonormality) {
  const Matrix4x4 rotation = MakeRotationFromEuler(0.3f, 1.1f, -0.4f);
  EXPECT_TRUE(AreRowsOrthogonal(rotation, 1e-5f));
  EXPECT_TRUE(IsOrthonormal(rotation, 1e-6f));
  const Matrix4x4 scaled = MakeScalingMatrix(2, 3, 4);
  EXPECT_TRUE(AreRowsOrthogonal(scaled, 1e-6f));
  EXPECT_FALSE(IsOrthonormal(scaled, 1e-6f));
  Matrix4x4 sheared = kIdentityMatrix<float, 4>;
  sheared.m[1][0] = 0.1f;
  EXPECT_FALSE(AreRowsOrthogonal(sheared, 1e-3f));
  EXPECT_TRUE(AreRowsOrthogonal(sheared, 0.1f));
}

TEST(MatrixDeterminantTest, SingularityWithinATolerance) {
  EXPECT_TRUE(IsSingular3x3(Matrix3x3{}, 0.001f));
  EXPECT_FALSE(IsSingular3x3(kIdentityMatrix<float, 3>, 0.001f));
  EXPECT_TRUE(IsSingular3x3(Matrix3x3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1e-9f}}}, 0.001f));
  EXPECT_TRUE(IsInvertibleWithin(MakeRotationZ(0.4f)));
  EXPECT_FALSE(IsInvertibleWithin(MakeScalingMatrix(1, 1, 0)));
}

TEST(MatrixComparisonTest, NormsAndDistances) {
  EXPECT_EQ(FrobeniusNormSquared(kIdentityMatrix<float, 4>), 4.0f);
  EXPECT_EQ(DistanceSquared4x4(MakeScalingMatrix(2, 1, 1), kIdentityMatrix<float, 4>), 1.0f);
  EXPECT_EQ(DistanceSquared3x4(MakeTranslation3x4({1, 2, 2}), kIdentity3x4), 9.0f);
  EXPECT_TRUE(IsCloseRelative(0.0f, Matrix4x4{}, Matrix4x4{}));
  EXPECT_TRUE(IsCloseToIdentity(0.01f, MakeScalingMatrix(1.001f, 1, 1)));
  EXPECT_FALSE(IsCloseToIdentity(0.01f, MakeScalingMatrix(1.1f, 1, 1)));
}

TEST(MatrixComparisonTest, EqualityTests) {
  Matrix4x4 a = kIdentityMatrix<float, 4>;
  Matrix4x4 b = a;
  b.m[0][1] = -0.0f;
  EXPECT_TRUE(MatricesEqual(a, b));
  b.m[2][2] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(MatricesEqual(b, b));
  Matrix4x4 c = a;
  c.m[3][0] = 0.99e-4f;
  EXPECT_TRUE(IsEqualWithin(a, c));
  EXPECT_FALSE(IsEqualWithin(a, MakeTranslationMatrix({1.5e-4f, 0, 0})));
  EXPECT_TRUE(IsAffine(MakeTranslationMatrix({1, 2, 3})));
  EXPECT_FALSE(IsAffine(Matrix4x4{}));
}

TEST(MatrixScaleTest, ScaleOfBothFormsAndItsRemoval) {
  const Matrix4x4 m =
      Multiply(Multiply(MakeScalingMatrix(2, 3, 4), MakeRotationFromEuler(0.3f, 1.1f, -0.4f)),
               MakeTranslationMatrix({4, -5, 6}));
  ExpectNear(ScaleOf4x4(m), {2, 3, 4, 1}, 1e-6f);
  const Matrix3x4 m3 = TransposeMatrix4x4To3x4(m);
  ExpectNear(ScaleOf3x4(m3), {2, 3, 4, 1}, 1e-5f);
  // Zero columns give 0, not NaN.
  const Vector4 flat = ScaleOf3x4(MakeScaling3x4(0, 2, 0));
  EXPECT_EQ(flat.x, 0.0f);
  EXPECT_NEAR(flat.y, 2.0f, 1e-6f);
  EXPECT_EQ(flat.z, 0.0f);
  EXPECT_EQ(flat.w, 1.0f);

  const Matrix3x4 unscaled3 = RemoveScale3x4(m3);
  ExpectNear(ScaleOf3x4(unscaled3), {1, 1, 1, 1}, 1e-6f);
  EXPECT_EQ(unscaled3.m[1][3], m3.m[1][3]);
  const Matrix4x4 unscaled = RemoveScale4x4(m);
  ExpectNear(ScaleOf4x4(unscaled), {1, 1, 1, 1}, 1e-6f);
  EXPECT_EQ(unscaled.m[3][1], -5.0f);
  Matrix4x4 withZeroRow = m;
  for (float &v : withZeroRow.m[1]) {
    v = 0.0f;
  }
  EXPECT_EQ(RemoveScale4x4(withZeroRow).m[1][2], 0.0f);
}

TEST(MatrixProductsTest, ProductsAndConversions) {
  const Matrix3x4 a3 =
      TransposeMatrix4x4To3x4(MakeScaledRotationZTranslation(0.5f, {2, 3, 4, 0}, {1, 2, 3, 1}));
  const Matrix4x4 b = MakeRotationFromEuler(0.3f, 1.1f, -0.4f);
  const Matrix4x4 a = TransposeAffine3x4To4x4(a3);
  EXPECT_EQ(Multiply3x4By4x4(a3, b), Multiply(a, b));
  EXPECT_EQ(Multiply4x4By3x4(b, a3), Multiply(b, a));
  EXPECT_EQ(TransposeMatrix4x4To3x4(a), a3);
  EXPECT_EQ(Multiply(a, kIdentityMatrix<float, 4>), a);

  const Matrix3x4 m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
  EXPECT_EQ(Transpose3x3Of3x4(m), (Matrix3x4{{{1, 5, 9, 0}, {2, 6, 10, 0}, {3, 7, 11, 0}}}));
  EXPECT_EQ(ScaleRows3x4(m, {2, 0, -1, 7}),
            (Matrix3x4{{{2, 4, 6, 8}, {0, 0, 0, 0}, {-9, -10, -11, -12}}}));
  const Matrix3x3 upper = Upper3x3(kGeneral);
  EXPECT_EQ(upper, (Matrix3x3{{{2, 1, 0}, {0, 3, 1}, {1, 0, 4}}}));
  EXPECT_EQ(Transpose3x3(upper), (Matrix3x3{{{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}}));

  RowComposition c{};
  c.b[0] = {1, 0, 0, 0};
  c.b[1] = {0, 2, 0, 0};
  c.b[2] = {0, 0, 3, 0};
  c.v[0] = {1, 1, 1, 0};
  c.v[1] = {0, 1, 0, 0};
  c.v[2] = {2, 0, 0, 0};
  c.t = {7, 8, 9, 1};
  EXPECT_EQ(ComposeRows3x4(c), (Matrix3x4{{{1, 2, 3, 7}, {0, 2, 0, 8}, {2, 0, 0, 9}}}));

  Vector4 table[8] = {};
  SpreadRows(kGeneral, table);
  EXPECT_EQ(table[2], (Vector4{0, 3, 1, 0}));
  EXPECT_EQ(table[1], (Vector4{0, 0, 0, 0}));
  EXPECT_EQ(GatherRows(table), kGeneral);
}

TEST(MatrixProductsTest, MirrorYReversesTheYAxisOnBothSides) {
  const Matrix4x4 m =
      Multiply(MakeRotationFromEuler(0.3f, 1.1f, -0.4f), MakeTranslationMatrix({1, 2, 3}));
  const Matrix4x4 flip = MakeScalingMatrix(1, -1, 1);
  ExpectNear(MirrorY(m), Multiply(Multiply(flip, m), flip), 1e-7f);
  const Matrix3x4 m3 = TransposeMatrix4x4To3x4(m);
  EXPECT_EQ(MirrorY(m3), TransposeMatrix4x4To3x4(MirrorY(m)));
}

} // namespace
} // namespace Qelvane
