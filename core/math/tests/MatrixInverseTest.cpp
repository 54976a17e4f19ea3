#include "core/math/MatrixInverse.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixComparison.h"
#include "core/math/MatrixProducts.h"
#include "core/math/PolarDecomposition.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

const Matrix4x4 kAffine =
    Multiply(Multiply(MakeScalingMatrix(2, 0.5f, 3), MakeRotationFromEuler(0.3f, 1.1f, -0.4f)),
             MakeTranslationMatrix({4, -5, 6}));
const Matrix4x4 kInvertible{{{2, 1, 0, 0.5f}, {0, 3, 1, 0}, {1, 0, 4, 1}, {0.5f, 2, 0, 5}}};

TEST(MatrixInverseTest, AffineMatricesTakeTheAffinePath) {
  Matrix4x4 inverse;
  EXPECT_TRUE(InvertMatrix(kAffine, inverse));
  EXPECT_TRUE(IsAffine(inverse));
  ExpectNear(Multiply(kAffine, inverse), kIdentityMatrix<float, 4>, 1e-5f);
  EXPECT_EQ(InvertMatrix(kAffine), inverse);
  // The affine path is exactly the 3x4 inverse in the 4x4 form.
  EXPECT_EQ(inverse, TransposeAffine3x4To4x4(InvertAffineMatrix(TransposeMatrix4x4To3x4(kAffine))));
}

TEST(MatrixInverseTest, ACornerOfOnePlusAnUlpTakesTheLuPath) {
  Matrix4x4 m = kAffine;
  m.m[3][3] = 1.0000001f;
  Matrix4x4 inverse;
  EXPECT_FALSE(InvertMatrix(m, inverse));
  ExpectNear(Multiply(m, inverse), kIdentityMatrix<float, 4>, 1e-5f);
  // −0 in the last column is not the affine bit pattern either.
  Matrix4x4 negativeZero = kAffine;
  negativeZero.m[0][3] = -0.0f;
  EXPECT_FALSE(InvertMatrix(negativeZero, inverse));
  ExpectNear(Multiply(negativeZero, inverse), kIdentityMatrix<float, 4>, 1e-5f);
}

TEST(MatrixInverseTest, LuInvertsGeneralMatricesAndNeedsPivoting) {
  ExpectNear(Multiply(kInvertible, InvertMatrix(kInvertible)), kIdentityMatrix<float, 4>, 1e-6f);
  // A zero leading element forces a row exchange.
  const Matrix4x4 permuted{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 4, 0.5f}}};
  const Matrix4x4 inverse = InvertMatrix(permuted);
  ExpectNear(Multiply(permuted, inverse), kIdentityMatrix<float, 4>, 1e-6f);
  EXPECT_EQ(inverse.m[0][1], 1.0f);
  EXPECT_EQ(inverse.m[1][0], 1.0f);
}

TEST(MatrixInverseTest, PivotTiesPickTheLaterRowInLuAndTheEarlierInGaussJordan) {
  const float tie[4] = {0.0f, 0.5f, 0.5f, 0.25f};
  EXPECT_EQ(Detail::LuPivotRow(tie, 1), 2);
  EXPECT_EQ(Detail::GaussJordanPivotRow(tie, 1), 1);
  const float zeros[4] = {0, 0, 0, 0};
  EXPECT_EQ(Detail::LuPivotRow(zeros, 1), 1);
  EXPECT_EQ(Detail::GaussJordanPivotRow(zeros, 1), 1);
  const float larger[4] = {0.1f, 0.2f, 0.3f, 0.9f};
  EXPECT_EQ(Detail::LuPivotRow(larger, 0), 3);
  EXPECT_EQ(Detail::GaussJordanPivotRow(larger, 0), 3);
}

TEST(MatrixInverseTest, PlainInverseAgreesWithTheAlignedOne) {
  ExpectNear(InvertMatrixPlain(kAffine), InvertMatrix(kAffine), 1e-5f);
  EXPECT_TRUE(IsAffine(InvertMatrixPlain(kAffine)));
  ExpectNear(InvertMatrixPlain(kInvertible), InvertMatrix(kInvertible), 1e-5f);
  // Gauss–Jordan skips a zero column instead of failing.
  Matrix4x4 singular = kInvertible;
  for (auto &row : singular.m) {
    row[1] = 0.0f;
  }
  const Matrix4x4 partial = InvertMatrixPlain(singular);
  for (const auto &row : partial.m) {
    for (float v : row) {
      EXPECT_TRUE(std::isfinite(v));
    }
  }
}

TEST(MatrixInverseTest, CofactorInverseReturnsTheAdjugateOfASingularMatrix) {
  const Matrix4x4 zero{};
  const Matrix4x4 r = InvertMatrixCofactor(zero);
  for (const auto &row : r.m) {
    for (float v : row) {
      EXPECT_EQ(v, 0.0f);
    }
  }
  ExpectNear(InvertMatrixCofactor(kInvertible), InvertMatrix(kInvertible), 1e-6f);
  // Rank 3: det = 0, the adjugate comes back unscaled (A·adj(A) = det·I = 0).
  Matrix4x4 rank3 = kInvertible;
  for (int j = 0; j < 4; ++j) {
    rank3.m[3][j] = rank3.m[0][j] + rank3.m[1][j];
  }
  const Matrix4x4 adjugate = InvertMatrixCofactor(rank3);
  ExpectNear(Multiply(rank3, adjugate), Matrix4x4{}, 1e-4f);
  EXPECT_GT(FrobeniusNormSquared(adjugate), 1.0f);
}

TEST(MatrixInverseTest, SmallInverses) {
  const Matrix3x4 m = TransposeMatrix4x4To3x4(kAffine);
  const Matrix4x4 inverse3 = Invert3x3Of3x4(m);
  const Matrix3x4 affineInverse = InvertAffineMatrix(m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(inverse3.m[i][j], affineInverse.m[i][j], 1e-6f);
    }
    EXPECT_EQ(inverse3.m[i][3], 0.0f);
    EXPECT_EQ(inverse3.m[3][i], 0.0f);
  }
  const Matrix3x3 a{{{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}};
  const Matrix3x3 ai = Invert3x3(a);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) {
        sum += a.m[i][k] * ai.m[k][j];
      }
      EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-6f);
    }
  }
  EXPECT_EQ(Invert2x2(Matrix2x2{{{2, 1}, {4, 3}}}), (Matrix2x2{{{1.5f, -0.5f}, {-2, 1}}}));
}

TEST(PolarDecompositionTest, SplitsRotationStretchAndTranslation) {
  const Matrix3x4 rotation = MakeAxisAngleRotation3x4({0.48f, 0.6f, 0.64f, 0}, 0.9f);
  const Matrix3x4 stretch{{{2, 0.3f, 0, 0}, {0.3f, 1.5f, 0.1f, 0}, {0, 0.1f, 0.8f, 0}}};
  // M = Q·S in the 3x4 (column-vector) form, with a translation.
  Matrix3x4 m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        m.m[i][j] += rotation.m[i][k] * stretch.m[k][j];
      }
    }
  }
  m.m[0][3] = 7;
  m.m[1][3] = 8;
  m.m[2][3] = 9;
  const PolarDecomposition p = PolarDecompose(m);
  EXPECT_EQ(p.translation, (Vector4{7, 8, 9, 1}));
  EXPECT_TRUE(p.isRotation);
  ExpectNear(p.rotation, rotation, 1e-4f);
  ExpectNear(p.stretch, stretch, 1e-4f);

  // A mirror is reported.
  const PolarDecomposition mirrored = PolarDecompose(MakeScaling3x4(-1, 2, 3));
  EXPECT_FALSE(mirrored.isRotation);
  ExpectNear(mirrored.rotation, MakeScaling3x4(-1, 1, 1), 1e-6f);
  ExpectNear(mirrored.stretch, MakeScaling3x4(1, 2, 3), 1e-5f);
}

} // namespace
} // namespace Qelvane
