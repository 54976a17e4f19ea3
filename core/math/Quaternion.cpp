#include "core/math/Quaternion.h"

#include "core/math/MatrixProducts.h"
#include "core/math/ReciprocalEstimate.h"
#include "core/math/SimdLanes.h"
#include "core/math/Trigonometry.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {
namespace {

// Below this sine of the half angle the axis is numerically meaningless.
constexpr float kAxisThreshold = 5e-4f;
// Squared angles below these are treated as no rotation.
constexpr float kExpThreshold = 1e-10f;
constexpr float kExpFastThreshold = 1e-8f;
// A linear blend shorter than this (squared) has no usable direction.
constexpr float kNlerpThreshold = 1e-5f;
// Above this cosine the two rotations are so close that the linear blend is as good.
constexpr float kSlerpThreshold = 0.9995f;
// The trace branch needs a trace clear of zero for a stable division.
constexpr float kTraceThreshold = 0.001f;
constexpr float kEqualDistance = 1e-4f;

// The lanes of a quaternion under their own names.
struct Parts {
  float w, x, y, z;
};

Parts Split(const Quaternion &q) {
  return {q.x, q.y, q.z, q.w};
}
Quaternion Join(float w, float x, float y, float z) {
  return {w, x, y, z};
}

float Sin(float a) {
  return static_cast<float>(std::sin(static_cast<double>(a)));
}
float Cos(float a) {
  return static_cast<float>(std::cos(static_cast<double>(a)));
}

Quaternion Scaled(const Quaternion &q, float s) {
  return Simd::Store(_mm_mul_ps(Simd::Load(q), _mm_set1_ps(s)));
}

float QuaternionDot(const Quaternion &a, const Quaternion &b) {
  return Simd::Lane0(Simd::Dot4Splat(Simd::Load(a), Simd::Load(b)));
}

// The trace branch when the trace is clearly positive, else the branch led by the largest diagonal
// element; every branch gives w ≥ 0.
Quaternion FromMatrixElements(const float m[4][4]) {
  const float trace = ((m[0][0] + m[1][1]) + m[2][2]) + m[3][3];
  if (trace >= 0.0f && trace > kTraceThreshold) {
    const float s = 2.0f * std::sqrt(trace);
    return Join(s / 4.0f, (m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s,
                (m[0][1] - m[1][0]) / s);
  }
  Quaternion q;
  if (m[1][1] < m[0][0] && m[0][0] > m[2][2]) {
    const float s = 2.0f * std::sqrt(((1.0f + m[0][0]) - m[1][1]) - m[2][2]);
    q = Join((m[1][2] - m[2][1]) / s, s / 4.0f, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s);
  } else if (m[1][1] > m[2][2]) {
    const float s = 2.0f * std::sqrt(((1.0f + m[1][1]) - m[0][0]) - m[2][2]);
    q = Join((m[2][0] - m[0][2]) / s, (m[0][1] + m[1][0]) / s, s / 4.0f, (m[1][2] + m[2][1]) / s);
  } else {
    const float s = 2.0f * std::sqrt(((1.0f + m[2][2]) - m[0][0]) - m[1][1]);
    q = Join((m[0][1] - m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, s / 4.0f);
  }
  return q.x < 0.0f ? Scaled(q, -1.0f) : q;
}

} // namespace

Quaternion QuaternionFromAxisAngle(const Vector4 &axis, float angle) {
  const float half = angle * 0.5f;
  const float s = Sin(half);
  return Join(Cos(half), axis.x * s, axis.y * s, axis.z * s);
}

Quaternion QuaternionFromAxisAngle(const Vector3 &axis, float angle) {
  return QuaternionFromAxisAngle(Vector4{axis.x, axis.y, axis.z, 0.0f}, angle);
}

Vector4 QuaternionToAxisAngle(const Quaternion &q, const Vector3 &defaultAxis) {
  const Parts p = Split(q);
  // A w that rounds a hair past ±1 must not turn the square root into NaN.
  const float s2 = 1.0f - p.w * p.w;
  const float s = s2 > 0.0f ? std::sqrt(s2) : 0.0f;
  if (s < kAxisThreshold) {
    return {defaultAxis.x, defaultAxis.y, defaultAxis.z, 0.0f};
  }
  return {p.x / s, p.y / s, p.z / s, 2.0f * std::acos(p.w)};
}

Matrix4x4 QuaternionToMatrix(const Quaternion &q) {
  const Parts p = Split(q);
  const float xx = p.x * p.x, yy = p.y * p.y, zz = p.z * p.z;
  const float xy = p.x * p.y, xz = p.x * p.z, yz = p.y * p.z;
  const float wx = p.w * p.x, wy = p.w * p.y, wz = p.w * p.z;
  Matrix4x4 r;
  r.m[0][0] = 1.0f - 2.0f * (yy + zz);
  r.m[0][1] = 2.0f * (xy + wz);
  r.m[0][2] = 2.0f * (xz - wy);
  r.m[0][3] = 0.0f;
  r.m[1][0] = 2.0f * (xy - wz);
  r.m[1][1] = 1.0f - 2.0f * (xx + zz);
  r.m[1][2] = 2.0f * (yz + wx);
  r.m[1][3] = 0.0f;
  r.m[2][0] = 2.0f * (xz + wy);
  r.m[2][1] = 2.0f * (yz - wx);
  r.m[2][2] = 1.0f - 2.0f * (xx + yy);
  r.m[2][3] = 0.0f;
  r.m[3][0] = 0.0f;
  r.m[3][1] = 0.0f;
  r.m[3][2] = 0.0f;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix3x4 QuaternionToMatrix3x4(const Quaternion &q) {
  return TransposeMatrix4x4To3x4(QuaternionToMatrix(q));
}

Quaternion QuaternionFromMatrix(const Matrix4x4 &m) {
  return FromMatrixElements(m.m);
}

Quaternion QuaternionFromMatrix(const Matrix3x4 &m) {
  return FromMatrixElements(TransposeAffine3x4To4x4(m).m);
}

Vector3 QuaternionToEuler(const Quaternion &q) {
  const Parts p = Split(q);
  const float roll =
      std::atan2(2.0f * (p.w * p.x + p.y * p.z), 1.0f - 2.0f * (p.x * p.x + p.y * p.y));
  // A unit quaternion can still give a sine a rounding step past ±1.
  const float sinePitch = std::clamp(2.0f * (p.w * p.y - p.z * p.x), -1.0f, 1.0f);
  const float pitch = std::asin(sinePitch);
  const float yaw =
      std::atan2(2.0f * (p.w * p.z + p.x * p.y), 1.0f - 2.0f * (p.y * p.y + p.z * p.z));
  return {roll, pitch, yaw};
}

Vector4 QuaternionForwardAxis(const Quaternion &q) {
  const Parts p = Split(q);
  return {2.0f * (p.x * p.z + p.w * p.y), 2.0f * (p.y * p.z - p.w * p.x),
          1.0f - 2.0f * (p.x * p.x + p.y * p.y), 0.0f};
}

Quaternion QuaternionExpPure(const Quaternion &q) {
  const float theta2 = QuaternionDot(q, q);
  if (theta2 < kExpThreshold) {
    return kIdentityQuaternion;
  }
  const float theta = std::sqrt(theta2);
  const float k = Sin(theta) / theta;
  const Parts p = Split(q);
  return Join(Cos(theta), p.x * k, p.y * k, p.z * k);
}

Quaternion QuaternionExp(const Quaternion &q) {
  const Parts p = Split(q);
  const float scale = static_cast<float>(std::exp(static_cast<double>(p.w)));
  return Scaled(QuaternionExpPure(Join(0.0f, p.x, p.y, p.z)), scale);
}

Quaternion QuaternionLog(const Quaternion &q) {
  const Parts p = Split(q);
  const float d = std::sqrt(QuaternionDot(q, q));
  const float logD = static_cast<float>(std::log(static_cast<double>(d)));
  if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) {
    return Join(logD, 0.0f, 0.0f, 0.0f);
  }
  const float v = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
  // d is at least |w| only up to rounding.
  const float k = std::acos(std::clamp(p.w / d, -1.0f, 1.0f)) / v;
  return Join(logD, p.x * k, p.y * k, p.z * k);
}

Quaternion QuaternionExpPureFast(const Quaternion &q) {
  const float theta2 = QuaternionDot(q, q);
  if (theta2 < kExpFastThreshold) {
    return kIdentityQuaternion;
  }
  const float inverseTheta = FastInverseSqrt(theta2);
  const Vector4 cs = SinCosReduced(theta2 * inverseTheta);
  const float k = cs.y * inverseTheta;
  const Parts p = Split(q);
  return Join(cs.x, p.x * k, p.y * k, p.z * k);
}

Quaternion QuaternionExpFast(const Quaternion &q) {
  const Parts p = Split(q);
  const float scale = static_cast<float>(std::exp(static_cast<double>(p.w)));
  return Scaled(QuaternionExpPureFast(Join(0.0f, p.x, p.y, p.z)), scale);
}

Quaternion QuaternionNlerp(const Quaternion &a, const Quaternion &b, float t) {
  const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.0f - t), Simd::Load(a)),
                              _mm_mul_ps(_mm_set1_ps(t), Simd::Load(b)));
  const float n = Simd::Lane0(Simd::Dot4Splat(c, c));
  if (n < kNlerpThreshold) {
    return kIdentityQuaternion;
  }
  return Simd::Store(_mm_mul_ps(c, _mm_set1_ps(FastInverseSqrt(n))));
}

Quaternion QuaternionSlerp(const Quaternion &a, const Quaternion &b, float t) {
  float d = QuaternionDot(a, b);
  if (d >= kSlerpThreshold) {
    return QuaternionNlerp(a, b, t);
  }
  d = std::clamp(d, -1.0f, 1.0f);
  const float theta = std::acos(d);
  const __m128 weightedA = _mm_mul_ps(_mm_set1_ps(Sin((1.0f - t) * theta)), Simd::Load(a));
  const __m128 weightedB = _mm_mul_ps(_mm_set1_ps(Sin(t * theta)), Simd::Load(b));
  const __m128 r = _mm_div_ps(_mm_add_ps(weightedA, weightedB), _mm_set1_ps(Sin(theta)));
  const float length = std::sqrt(Simd::Lane0(Simd::Dot4Splat(r, r)));
  return Simd::Store(_mm_div_ps(r, _mm_set1_ps(length)));
}

bool QuaternionEqual(const Quaternion &a, const Quaternion &b) {
  const __m128 d = _mm_sub_ps(Simd::Load(a), Simd::Load(b));
  return std::sqrt(Simd::Lane0(Simd::Dot4Splat(d, d))) < kEqualDistance;
}

} // namespace Qelvane
