#include "core/math/Quaternion.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixProducts.h"
#include "core/math/VectorOperations.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

Quaternion Negated(const Quaternion &q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

TEST(QuaternionTest, MatrixRoundTripGivesWNotNegativeInEveryBranch) {
  const Vector4 axes[] = {Normalise({1, 2, 3, 0}),
                          {1, 0, 0, 0},
                          {0, 1, 0, 0},
                          {0, 0, 1, 0},
                          Normalise({-1, 0.2f, 0.1f, 0})};
  // Angles near a half turn make the trace small and use the diagonal branches.
  for (const Vector4 &axis : axes) {
    for (float angle : {0.2f, 1.0f, 2.5f, 3.1f, 3.14f, -3.13f, -1.2f}) {
      const Quaternion q = QuaternionFromAxisAngle(axis, angle);
      const Quaternion back = QuaternionFromMatrix(QuaternionToMatrix(q));
      EXPECT_GE(back.x, 0.0f);
      // Just above the trace threshold (|w| ≈ 0.02) the trace loses about four digits.
      ExpectNear(back, q.x >= 0.0f ? q : Negated(q), 2e-4f);
      ExpectNear(QuaternionFromMatrix(QuaternionToMatrix3x4(q)), back, 1e-7f);
      // −q is the same rotation: the result is the one with w ≥ 0.
      ExpectNear(QuaternionFromMatrix(QuaternionToMatrix(Negated(q))), back, 1e-7f);
    }
  }
}

TEST(QuaternionTest, MatrixOfAQuaternionIsTheRowVectorRotation) {
  const Quaternion q = QuaternionFromAxisAngle(Vector4{0, 0, 1, 0}, 0.6f);
  ExpectNear(QuaternionToMatrix(q), MakeRotationZ(0.6f), 1e-7f);
  const Quaternion r = QuaternionFromAxisAngle(Vector3{0.6f, 0, 0.8f}, 1.3f);
  const Matrix4x4 m = QuaternionToMatrix(r);
  const Vector4 forward = QuaternionForwardAxis(r);
  ExpectNear(forward, {m.m[2][0], m.m[2][1], m.m[2][2], 0}, 1e-7f);
  EXPECT_EQ(QuaternionToMatrix3x4(r), TransposeMatrix4x4To3x4(m));
}

TEST(QuaternionTest, AxisAngleRoundTripAndTheIdentity) {
  const Vector4 axisAngle =
      QuaternionToAxisAngle(QuaternionFromAxisAngle(Vector3{0, 0.6f, 0.8f}, 1.2f), {1, 0, 0});
  ExpectNear(axisAngle, {0, 0.6f, 0.8f, 1.2f}, 1e-6f);
  EXPECT_EQ(QuaternionToAxisAngle(kIdentityQuaternion, {0, 0, 7}), (Vector4{0, 0, 7, 0}));
  // A w a rounding step past 1 is still "no rotation", not NaN.
  EXPECT_EQ(QuaternionToAxisAngle({1.0000001f, 0, 0, 0}, {0, 1, 0}), (Vector4{0, 1, 0, 0}));
}

TEST(QuaternionTest, EulerAnglesAndTheClampedPitch) {
  // Rotation about Z only: yaw.
  ExpectNear(QuaternionToEuler(QuaternionFromAxisAngle(Vector3{0, 0, 1}, 0.5f)), {0, 0, 0.5f},
             1e-6f);
  ExpectNear(QuaternionToEuler(QuaternionFromAxisAngle(Vector3{1, 0, 0}, 0.5f)), {0.5f, 0, 0},
             1e-6f);
  // 2(wy − zx) = 1.0000001 for this slightly long quaternion: the pitch is a quarter turn, not NaN.
  const float h = 0.70710683f;
  const Vector3 e = QuaternionToEuler({h, 0, h, 0});
  EXPECT_FALSE(std::isnan(e.y));
  EXPECT_NEAR(e.y, 1.5707964f, 1e-6f);
}

TEST(QuaternionTest, ExponentialAndLogarithm) {
  EXPECT_EQ(QuaternionExpPure({0, 1e-6f, 0, 0}), kIdentityQuaternion);
  const Quaternion e = QuaternionExpPure({0, 0, 0.6f, 0});
  ExpectNear(e, {std::cos(0.6f), 0, std::sin(0.6f), 0}, 1e-7f);
  const Quaternion q = QuaternionFromAxisAngle(Vector3{0.6f, 0, 0.8f}, 1.3f);
  ExpectNear(QuaternionExp(QuaternionLog(q)), q, 1e-6f);
  const Quaternion scaled{2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w};
  ExpectNear(QuaternionExp(QuaternionLog(scaled)), scaled, 2e-6f);
  ExpectNear(QuaternionLog({std::exp(1.0f), 0, 0, 0}), {1, 0, 0, 0}, 1e-7f);

  EXPECT_EQ(QuaternionExpPureFast({0, 1e-5f, 0, 0}), kIdentityQuaternion);
  for (float angle : {0.01f, 0.5f, 2.0f, 3.0f, 5.0f, 9.0f}) {
    const Quaternion pure{0, 0.6f * angle, 0, 0.8f * angle};
    ExpectNear(QuaternionExpPureFast(pure), QuaternionExpPure(pure), 2e-3f);
    const Quaternion general{0.3f, 0.6f * angle, 0, 0.8f * angle};
    ExpectNear(QuaternionExpFast(general), QuaternionExp(general), 3e-3f);
  }
}

TEST(QuaternionTest, InterpolationThresholds) {
  const Quaternion a = kIdentityQuaternion;
  // Lane 1 of b chosen so that a·b is exactly the float 0.9995.
  const Quaternion b{0.9995f, 0.0316188f, 0, 0};
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    EXPECT_EQ(QuaternionSlerp(a, b, t), QuaternionNlerp(a, b, t)) << t;
  }
  const Quaternion c = QuaternionFromAxisAngle(Vector3{0, 0, 1}, 2.0f);
  ExpectNear(QuaternionSlerp(a, c, 0.25f), QuaternionFromAxisAngle(Vector3{0, 0, 1}, 0.5f), 1e-6f);
  ExpectNear(QuaternionSlerp(a, c, 1.0f), c, 1e-6f);
  const Quaternion n = QuaternionNlerp(a, c, 0.5f);
  ExpectNear(n, QuaternionFromAxisAngle(Vector3{0, 0, 1}, 1.0f), 1e-5f);
  // Opposite quaternions blend to nothing: the identity.
  EXPECT_EQ(QuaternionNlerp(c, Negated(c), 0.5f), kIdentityQuaternion);
  // No sign flip: a negative dot takes the long way.
  const Quaternion longWay =
      QuaternionSlerp(a, Negated(QuaternionFromAxisAngle(Vector3{0, 0, 1}, 0.4f)), 0.5f);
  EXPECT_NEAR(std::fabs(longWay.x), std::cos((6.2831853f - 0.4f) / 4.0f), 1e-5f);
}

TEST(QuaternionTest, EqualityWithinATenThousandth) {
  EXPECT_TRUE(QuaternionEqual({1, 0, 0, 0}, {1, 0.00005f, 0, 0.00005f}));
  EXPECT_FALSE(QuaternionEqual({1, 0, 0, 0}, {1, 0.0001f, 0, 0.0001f}));
}

} // namespace
} // namespace Qelvane
