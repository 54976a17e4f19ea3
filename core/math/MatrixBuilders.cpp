#include "core/math/MatrixBuilders.h"

#include "core/math/MatrixProducts.h"
#include "core/math/Quaternion.h"
#include "core/math/SimdLanes.h"
#include "core/math/Trigonometry.h"

#include <cmath>

namespace Qelvane {
namespace {

struct SinCos {
  float s, c;
};

SinCos Exact(float angle) {
  const double a = angle;
  return {static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))};
}

Matrix4x4 RotationX(SinCos a) {
  Matrix4x4 r = kIdentityMatrix<float, 4>;
  r.m[1][1] = a.c;
  r.m[1][2] = a.s;
  r.m[2][1] = -a.s;
  r.m[2][2] = a.c;
  return r;
}

Matrix4x4 RotationY(SinCos a) {
  Matrix4x4 r = kIdentityMatrix<float, 4>;
  r.m[0][0] = a.c;
  r.m[0][2] = -a.s;
  r.m[2][0] = a.s;
  r.m[2][2] = a.c;
  return r;
}

// Rows 0 to 2 of m each scaled by a component of s; row 3 = t.
Matrix4x4 ScaleRowsSetTranslation(const Matrix4x4 &m, const Vector4 &s, const Vector4 &t) {
  const float f[3] = {s.x, s.y, s.z};
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, _mm_mul_ps(Simd::Row(m, i), _mm_set1_ps(f[i])));
  }
  Simd::SetRow(r, 3, Simd::Load(t));
  return r;
}

} // namespace

Matrix3x4 MakeIdentity3x4() {
  return kIdentity3x4;
}

Matrix4x4 MakeDiagonalMatrix(const Vector4 &v) {
  Matrix4x4 r{};
  r.m[0][0] = v.x;
  r.m[1][1] = v.y;
  r.m[2][2] = v.z;
  r.m[3][3] = v.w;
  return r;
}

void MakeDiagonal3(Matrix4x4 &m, const Vector4 &v) {
  const float d[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      m.m[i][j] = i == j ? d[i] : 0.0f;
    }
  }
}

Matrix4x4 MakeScalingMatrix(float x, float y, float z) {
  return MakeDiagonalMatrix({x, y, z, 1.0f});
}

Matrix3x4 MakeScaling3x4(float x, float y, float z) {
  Matrix3x4 r{};
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Matrix4x4 MakeTranslationMatrix(const Vector3 &t) {
  return MakeTranslationRowMatrix({t.x, t.y, t.z, 1.0f});
}

Matrix4x4 MakeTranslationRowMatrix(const Vector4 &t) {
  Matrix4x4 r = kIdentityMatrix<float, 4>;
  Simd::SetRow(r, 3, Simd::Load(t));
  return r;
}

Matrix3x4 MakeTranslation3x4(const Vector3 &t) {
  Matrix3x4 r = kIdentity3x4;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 MakeDiagonalTranslation(const Vector4 &s, const Vector4 &t) {
  Matrix4x4 r{};
  MakeDiagonal3(r, s);
  Simd::SetRow(r, 3, Simd::Load(t));
  return r;
}

Matrix3x4 MakeScaleTranslation3x4(const Vector4 &s, const Vector4 &t) {
  Matrix3x4 r = MakeScaling3x4(s.x, s.y, s.z);
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 MakeRotationX(float angle) {
  return RotationX(Exact(angle));
}

Matrix4x4 MakeRotationY(float angle) {
  return RotationY(Exact(angle));
}

Matrix4x4 MakeRotationZ(float angle) {
  const SinCos a = Exact(angle);
  return MakeRotationZFromSinCos(a.s, a.c);
}

Matrix4x4 MakeRotationZFromSinCos(float sine, float cosine) {
  Matrix4x4 r = kIdentityMatrix<float, 4>;
  r.m[0][0] = cosine;
  r.m[0][1] = sine;
  r.m[1][0] = -sine;
  r.m[1][1] = cosine;
  return r;
}

Matrix4x4 MakeRotationZFast(float angle) {
  const Vector4 cs = SinCosReduced(angle);
  return MakeRotationZFromSinCos(cs.y, cs.x);
}

Matrix3x4 MakeRotationX3x4(float angle) {
  return TransposeMatrix4x4To3x4(MakeRotationX(angle));
}

Matrix3x4 MakeRotationY3x4(float angle) {
  return TransposeMatrix4x4To3x4(MakeRotationY(angle));
}

Matrix3x4 MakeRotationZ3x4(float angle) {
  return TransposeMatrix4x4To3x4(MakeRotationZ(angle));
}

Matrix4x4 MakeAxisAngleRotation(const Vector4 &axis, float angle) {
  const SinCos a = Exact(angle);
  return MakeAxisAngleRotation(axis, a.c, a.s);
}

Matrix4x4 MakeAxisAngleRotation(const Vector4 &axis, float cosine, float sine) {
  const float x = axis.x, y = axis.y, z = axis.z;
  const float k = 1.0f - cosine;
  Matrix4x4 r;
  r.m[0][0] = x * x * k + cosine;
  r.m[0][1] = x * y * k + z * sine;
  r.m[0][2] = x * z * k - y * sine;
  r.m[0][3] = 0.0f;
  r.m[1][0] = x * y * k - z * sine;
  r.m[1][1] = y * y * k + cosine;
  r.m[1][2] = y * z * k + x * sine;
  r.m[1][3] = 0.0f;
  r.m[2][0] = x * z * k + y * sine;
  r.m[2][1] = y * z * k - x * sine;
  r.m[2][2] = z * z * k + cosine;
  r.m[2][3] = 0.0f;
  r.m[3][0] = 0.0f;
  r.m[3][1] = 0.0f;
  r.m[3][2] = 0.0f;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix3x4 MakeAxisAngleRotation3x4(const Vector4 &axis, float angle) {
  return TransposeMatrix4x4To3x4(MakeAxisAngleRotation(axis, angle));
}

Matrix4x4 MakeScaledRotationTranslation(const Matrix4x4 &rotation, const Vector4 &s,
                                        const Vector4 &t) {
  return ScaleRowsSetTranslation(rotation, s, t);
}

Matrix4x4 MakeScaledRotationZTranslation(float angle, const Vector4 &s, const Vector4 &t) {
  return ScaleRowsSetTranslation(MakeRotationZ(angle), s, t);
}

Matrix4x4 MakeScaledRotationZTranslationFast(float angle, const Vector4 &s, const Vector4 &t) {
  return ScaleRowsSetTranslation(MakeRotationZFast(angle), s, t);
}

Matrix3x4 MakeScaledRotationZTranslation3x4(float angle, const Vector4 &s, const Vector4 &t) {
  return TransposeMatrix4x4To3x4(MakeScaledRotationZTranslation(angle, s, t));
}

Matrix3x4 MakeScaleRotationTranslation3x4(const Vector4 &s, const Matrix3x4 &rotation,
                                          const Vector4 &t) {
  const __m128 scale = _mm_set_ps(1.0f, s.z, s.y, s.x);
  const float translation[3] = {t.x, t.y, t.z};
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, _mm_mul_ps(Simd::Row(rotation, i), scale));
    r.m[i][3] = translation[i];
  }
  return r;
}

Matrix4x4 MakeTransformFromQuaternion(const Quaternion &q, const Vector4 &s, const Vector4 &t) {
  return ScaleRowsSetTranslation(QuaternionToMatrix(q), s, t);
}

Matrix3x4 MakeTransformFromQuaternion3x4(const Quaternion &q, const Vector4 &s, const Vector4 &t) {
  return TransposeMatrix4x4To3x4(MakeTransformFromQuaternion(q, s, t));
}

Matrix4x4 MakeRotationFromEuler(const Vector4 &angles) {
  Vector4 s, c;
  SinCos4(angles, s, c);
  const float sx = s.x, sy = s.y, sz = s.z;
  const float cx = c.x, cy = c.y, cz = c.z;
  Matrix4x4 r;
  r.m[0][0] = cz * cy;
  r.m[0][1] = sz * cx + sy * sx * cz;
  r.m[0][2] = sz * sx - sy * cz * cx;
  r.m[0][3] = 0.0f;
  r.m[1][0] = -sz * cy;
  r.m[1][1] = cz * cx - sz * sy * sx;
  r.m[1][2] = sz * sy * cx + sx * cz;
  r.m[1][3] = 0.0f;
  r.m[2][0] = sy;
  r.m[2][1] = -sx * cy;
  r.m[2][2] = cy * cx;
  r.m[2][3] = 0.0f;
  r.m[3][0] = 0.0f;
  r.m[3][1] = 0.0f;
  r.m[3][2] = 0.0f;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4x4 MakeRotationFromEuler(float x, float y, float z) {
  return MakeRotationFromEuler(Vector4{x, y, z, 0.0f});
}

Matrix4x4 MakeInverseRotationFromEuler(const Vector4 &angles) {
  return MakeInverseRotationFromEuler(angles, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
}

Matrix4x4 MakeInverseRotationFromEuler(float x, float y, float z) {
  return MakeInverseRotationFromEuler(Vector4{x, y, z, 0.0f});
}

Matrix4x4 MakeInverseRotationFromEuler(const Vector4 &angles, const Vector4 &translation) {
  const Matrix4x4 f = MakeRotationFromEuler(angles);
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = f.m[j][i];
    }
    r.m[i][3] = 0.0f;
  }
  Simd::SetRow(r, 3, Simd::Load(translation));
  return r;
}

Matrix4x4 KeepTranslationRow(const Matrix4x4 &m) {
  Matrix4x4 r{};
  Simd::SetRow(r, 3, Simd::Row(m, 3));
  return r;
}

Matrix3x4 MakeTranslationOnly3x4(const Matrix3x4 &m) {
  Matrix3x4 r{};
  r.m[0][3] = m.m[0][3];
  r.m[1][3] = m.m[1][3];
  r.m[2][3] = m.m[2][3];
  return r;
}

} // namespace Qelvane
