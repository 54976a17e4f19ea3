#include "core/math/MatrixBuilders.h"
#include "core/math/FrameBuilders.h"
#include "core/math/MatrixDeterminant.h"
#include "core/math/MatrixProducts.h"
#include "core/math/Quaternion.h"
#include "core/math/VectorOperations.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

constexpr float kHalfPi = 1.57079637f;

TEST(MatrixBuildersTest, RotationZOfAQuarterTurnMapsXToY) {
  ExpectNear(Transform({1, 0, 0, 1}, MakeRotationZ(kHalfPi)), {0, 1, 0, 1}, 1e-7f);
  ExpectNear(Transform({0, 1, 0, 0}, MakeRotationX(kHalfPi)), {0, 0, 1, 0}, 1e-7f);
  ExpectNear(Transform({0, 0, 1, 0}, MakeRotationY(kHalfPi)), {1, 0, 0, 0}, 1e-7f);
  EXPECT_EQ(MakeRotationZFromSinCos(0.6f, 0.8f).m[0][1], 0.6f);
  EXPECT_EQ(MakeRotationZFromSinCos(0.6f, 0.8f).m[1][0], -0.6f);
}

TEST(MatrixBuildersTest, AxisAngleAgreesWithTheAxisRotations) {
  for (float angle : {-2.5f, -0.3f, 0.0f, kHalfPi, 1.0f, 3.0f}) {
    ExpectNear(MakeAxisAngleRotation({0, 0, 1, 0}, angle), MakeRotationZ(angle), 1e-7f);
    ExpectNear(MakeAxisAngleRotation({1, 0, 0, 0}, angle), MakeRotationX(angle), 1e-7f);
    ExpectNear(MakeAxisAngleRotation({0, 1, 0, 0}, angle), MakeRotationY(angle), 1e-7f);
    EXPECT_EQ(MakeAxisAngleRotation3x4({0, 0, 1, 0}, angle),
              TransposeMatrix4x4To3x4(MakeAxisAngleRotation({0, 0, 1, 0}, angle)));
  }
  // A general axis matches the quaternion of the same rotation.
  const Vector4 axis = Normalise({1, 2, -2, 0});
  ExpectNear(MakeAxisAngleRotation(axis, 0.7f),
             QuaternionToMatrix(QuaternionFromAxisAngle(axis, 0.7f)), 1e-6f);
}

TEST(MatrixBuildersTest, ThreeByFourRotationsAreTheTransposedForms) {
  const float angle = 0.4f;
  const float c = std::cos(angle), s = std::sin(angle);
  const Matrix3x4 x = MakeRotationX3x4(angle);
  ExpectNear(x, Matrix3x4{{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}}, 1e-7f);
  ExpectNear(MakeRotationY3x4(angle), Matrix3x4{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}},
             1e-7f);
  ExpectNear(MakeRotationZ3x4(angle), Matrix3x4{{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}},
             1e-7f);
  EXPECT_EQ(TransposeAffine3x4To4x4(x), MakeRotationX(angle));
}

TEST(MatrixBuildersTest, FastRotationIsCloseToTheExactOne) {
  for (float angle = -20.0f; angle < 20.0f; angle += 0.37f) {
    ExpectNear(MakeRotationZFast(angle), MakeRotationZ(angle), 2e-3f);
  }
}

TEST(MatrixBuildersTest, EulerRotationIsZThenYThenX) {
  const Vector4 angles{0.3f, -0.7f, 1.1f, 0.0f};
  const Matrix4x4 product =
      Multiply(Multiply(MakeRotationZ(angles.z), MakeRotationY(angles.y)), MakeRotationX(angles.x));
  ExpectNear(MakeRotationFromEuler(angles), product, 2e-6f);
  EXPECT_EQ(MakeRotationFromEuler(0.3f, -0.7f, 1.1f), MakeRotationFromEuler(angles));
  ExpectNear(Multiply(MakeRotationFromEuler(angles), MakeInverseRotationFromEuler(angles)),
             kIdentityMatrix<float, 4>, 2e-6f);
  const Matrix4x4 withTranslation = MakeInverseRotationFromEuler(angles, {1, 2, 3, 1});
  EXPECT_EQ(withTranslation.m[3][1], 2.0f);
  EXPECT_EQ(withTranslation.m[0][1], MakeRotationFromEuler(angles).m[1][0]);
}

TEST(MatrixBuildersTest, ScaleTranslationAndDiagonalBuilders) {
  EXPECT_EQ(MakeIdentity3x4(), kIdentity3x4);
  EXPECT_EQ(MakeScalingMatrix(2, 3, 4), MakeDiagonalMatrix({2, 3, 4, 1}));
  EXPECT_EQ(MakeScaling3x4(2, 3, 4), TransposeMatrix4x4To3x4(MakeScalingMatrix(2, 3, 4)));
  EXPECT_EQ(Transform({1, 1, 1, 1}, MakeTranslationMatrix({5, 6, 7})), (Vector4{6, 7, 8, 1}));
  EXPECT_EQ(MakeTranslationRowMatrix({5, 6, 7, 9}).m[3][3], 9.0f);
  EXPECT_EQ(TransposeAffine3x4To4x4(MakeTranslation3x4({5, 6, 7})),
            MakeTranslationMatrix({5, 6, 7}));
  EXPECT_EQ(MakeDiagonalTranslation({2, 3, 4, 0}, {5, 6, 7, 1}),
            Multiply(MakeScalingMatrix(2, 3, 4), MakeTranslationMatrix({5, 6, 7})));
  EXPECT_EQ(MakeScaleTranslation3x4({2, 3, 4, 0}, {5, 6, 7, 1}),
            TransposeMatrix4x4To3x4(MakeDiagonalTranslation({2, 3, 4, 0}, {5, 6, 7, 1})));
  Matrix4x4 m = MakeTranslationMatrix({5, 6, 7});
  MakeDiagonal3(m, {2, 3, 4, 99});
  EXPECT_EQ(m, MakeDiagonalTranslation({2, 3, 4, 0}, {5, 6, 7, 1}));
  EXPECT_EQ(KeepTranslationRow(m).m[3][2], 7.0f);
  EXPECT_EQ(KeepTranslationRow(m).m[0][0], 0.0f);
  const Matrix3x4 only =
      MakeTranslationOnly3x4(MakeScaleTranslation3x4({2, 3, 4, 0}, {5, 6, 7, 1}));
  EXPECT_EQ(only, (Matrix3x4{{{0, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 0, 7}}}));
}

TEST(MatrixBuildersTest, ScaledRotationTranslationBuilders) {
  const Vector4 s{2, 3, 4, 0}, t{5, 6, 7, 1};
  const Matrix4x4 expected = Multiply(
      MakeScalingMatrix(2, 3, 4), Multiply(MakeRotationZ(0.5f), MakeTranslationMatrix({5, 6, 7})));
  ExpectNear(MakeScaledRotationZTranslation(0.5f, s, t), expected, 1e-6f);
  ExpectNear(MakeScaledRotationTranslation(MakeRotationZ(0.5f), s, t), expected, 1e-6f);
  ExpectNear(MakeScaledRotationZTranslationFast(0.5f, s, t), expected, 1e-2f);
  EXPECT_EQ(MakeScaledRotationZTranslation3x4(0.5f, s, t),
            TransposeMatrix4x4To3x4(MakeScaledRotationZTranslation(0.5f, s, t)));
  // The 3x4 form scales the columns of a 3x4 rotation: the same transform again.
  ExpectNear(TransposeAffine3x4To4x4(MakeScaleRotationTranslation3x4(s, MakeRotationZ3x4(0.5f), t)),
             expected, 1e-6f);
  const Quaternion q = QuaternionFromAxisAngle(Vector4{0, 0, 1, 0}, 0.5f);
  ExpectNear(MakeTransformFromQuaternion(q, s, t), expected, 1e-6f);
  ExpectNear(MakeTransformFromQuaternion3x4(q, s, t), TransposeMatrix4x4To3x4(expected), 1e-6f);
}

void ExpectOrthonormalRows(const Matrix4x4 &m) {
  for (int i = 0; i < 3; ++i) {
    const Vector4 a{m.m[i][0], m.m[i][1], m.m[i][2], 0};
    EXPECT_NEAR(Dot3(a, a), 1.0f, 1e-5f) << "row " << i;
    for (int j = i + 1; j < 3; ++j) {
      const Vector4 b{m.m[j][0], m.m[j][1], m.m[j][2], 0};
      EXPECT_NEAR(Dot3(a, b), 0.0f, 1e-5f) << "rows " << i << "," << j;
    }
  }
}

TEST(FrameBuildersTest, BasisFromDirectionFallsBackToTheXThenTheYAxis) {
  const Matrix4x4 regular = MakeBasisFromDirection({0, 0, 1, 0}, {0, 1, 0, 0});
  ExpectOrthonormalRows(regular);
  ExpectNear(Vector4{regular.m[0][0], regular.m[0][1], regular.m[0][2], regular.m[0][3]},
             {1, 0, 0, 0}, 1e-7f);
  EXPECT_EQ(regular.m[3][3], 1.0f);

  // Up parallel to the direction: cross(X, d).
  const Matrix4x4 upParallel = MakeBasisFromDirection({0, 1, 0, 0}, {0, 2, 0, 0});
  ExpectNear(Vector4{upParallel.m[0][0], upParallel.m[0][1], upParallel.m[0][2], 0}, {0, 0, 1, 0},
             1e-7f);
  ExpectOrthonormalRows(upParallel);
  // Direction along X as well: cross(Y, d).
  const Matrix4x4 alongX = MakeBasisFromDirection({1, 0, 0, 0}, {1, 0, 0, 0});
  ExpectNear(Vector4{alongX.m[0][0], alongX.m[0][1], alongX.m[0][2], 0}, {0, 0, -1, 0}, 1e-7f);
  ExpectOrthonormalRows(alongX);
}

TEST(FrameBuildersTest, BasisFromDirectionAndRollRollsAboutTheDirection) {
  const Vector4 d = Normalise({1, 0.5f, 2, 0});
  const Matrix4x4 flat = MakeBasisFromDirectionAndRoll(d, 0.0f);
  ExpectOrthonormalRows(flat);
  ExpectNear(Vector4{flat.m[2][0], flat.m[2][1], flat.m[2][2], flat.m[2][3]},
             Vector4{d.x, d.y, d.z, 0}, 1e-7f);
  EXPECT_EQ((Vector4{flat.m[3][0], flat.m[3][1], flat.m[3][2], flat.m[3][3]}),
            (Vector4{0, 0, 0, 1}));
  // Zero roll keeps the frame's up on the side of +Y.
  EXPECT_GT(flat.m[1][1], 0.0f);
  const Matrix4x4 rolled = MakeBasisFromDirectionAndRoll(d, 0.8f);
  ExpectOrthonormalRows(rolled);
  ExpectNear(rolled, Multiply(MakeRotationZ(0.8f), flat), 1e-6f);
  // A vertical direction takes its reference from −d.y along X.
  ExpectOrthonormalRows(MakeBasisFromDirectionAndRoll({0, 1, 0, 0}, 0.3f));
  ExpectOrthonormalRows(MakeBasisFromDirectionAndRoll({0, -1, 0, 0}, 0.3f));
}

TEST(FrameBuildersTest, FramesFromNormalAndFromForward) {
  const Matrix4x4 f =
      MakeFrameFromNormalAndTangent({0, 0, 1, 0}, {1, 0, 0.5f, 0}, {7, 8, 9, 1}, false);
  ExpectOrthonormalRows(f);
  ExpectNear(Vector4{f.m[1][0], f.m[1][1], f.m[1][2], 0}, {1, 0, 0, 0}, 1e-6f);
  ExpectNear(Vector4{f.m[0][0], f.m[0][1], f.m[0][2], 0}, {0, 1, 0, 0}, 1e-6f);
  EXPECT_EQ(f.m[3][0], 7.0f);
  const Matrix4x4 g =
      MakeFrameFromNormalAndTangent({0, 0, 1, 0}, {1, 0, 0.5f, 0}, {7, 8, 9, 1}, true);
  ExpectNear(Vector4{g.m[0][0], g.m[0][1], g.m[0][2], 0}, {0, -1, 0, 0}, 1e-6f);

  const Matrix4x4 h = MakeFrameFromForwardAndUp({1, 0, 0, 5}, {0.3f, 0, 2, 0}, false, {1, 2, 3, 1});
  ExpectOrthonormalRows(h);
  EXPECT_EQ(h.m[0][3], 0.0f);
  ExpectNear(Vector4{h.m[2][0], h.m[2][1], h.m[2][2], 0}, {0, 0, 1, 0}, 1e-6f);
  ExpectNear(Vector4{h.m[1][0], h.m[1][1], h.m[1][2], 0}, {0, -1, 0, 0}, 1e-6f);
  // A hint along the forward axis leaves nothing: the defaults (0, 0, 1) and (0, 1, 0).
  const Matrix4x4 k = MakeFrameFromForwardAndUp({0, 0, 1, 0}, {0, 0, 3, 0}, true, {0, 0, 0, 1});
  EXPECT_EQ(k.m[2][2], 1.0f);
  EXPECT_EQ(k.m[1][1], 1.0f);
}

} // namespace
} // namespace Qelvane
