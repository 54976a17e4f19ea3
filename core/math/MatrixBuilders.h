// Builders of transforms in the 4x4 row-vector form (translation in row 3) and in the compact 3x4
// form. Angles are radians; a positive rotation about an axis turns the next axis towards the one
// after it (about Z: X towards Y). Rotations take the exact sine and cosine, except the builders
// ending in Fast, which use SinCosApprox after reducing the angle.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// The 3x4 identity.
Matrix3x4 MakeIdentity3x4();
// diag(v.x, v.y, v.z, v.w).
Matrix4x4 MakeDiagonalMatrix(const Vector4 &v);
// Rows 0 to 2 set to diag(v.x, v.y, v.z) with w = 0; row 3 untouched.
void MakeDiagonal3(Matrix4x4 &m, const Vector4 &v);
// diag(x, y, z, 1).
Matrix4x4 MakeScalingMatrix(float x, float y, float z);
// The 3x4 form of diag(x, y, z).
Matrix3x4 MakeScaling3x4(float x, float y, float z);
// The identity with row 3 = (t.x, t.y, t.z, 1).
Matrix4x4 MakeTranslationMatrix(const Vector3 &t);
// The identity with row 3 = t, w included.
Matrix4x4 MakeTranslationRowMatrix(const Vector4 &t);
// The 3x4 translation by t.
Matrix3x4 MakeTranslation3x4(const Vector3 &t);
// diag(s.x, s.y, s.z) in rows 0 to 2, row 3 = t.
Matrix4x4 MakeDiagonalTranslation(const Vector4 &s, const Vector4 &t);
// The 3x4 scale by s then translation by t.
Matrix3x4 MakeScaleTranslation3x4(const Vector4 &s, const Vector4 &t);
// Rotations about X, Y and Z.
Matrix4x4 MakeRotationX(float angle);
Matrix4x4 MakeRotationY(float angle);
Matrix4x4 MakeRotationZ(float angle);
// The rotation about Z of a given sine and cosine.
Matrix4x4 MakeRotationZFromSinCos(float sine, float cosine);
// MakeRotationZ with SinCosReduced.
Matrix4x4 MakeRotationZFast(float angle);
// The 3x4 forms of the axis rotations.
Matrix3x4 MakeRotationX3x4(float angle);
Matrix3x4 MakeRotationY3x4(float angle);
Matrix3x4 MakeRotationZ3x4(float angle);
// The rotation about a unit axis (x, y, z; w ignored); about Z it is MakeRotationZ.
Matrix4x4 MakeAxisAngleRotation(const Vector4 &axis, float angle);
Matrix4x4 MakeAxisAngleRotation(const Vector4 &axis, float cosine, float sine);
// The 3x4 form of MakeAxisAngleRotation.
Matrix3x4 MakeAxisAngleRotation3x4(const Vector4 &axis, float angle);
// Rows 0 to 2 of a rotation scaled by s.x, s.y, s.z; row 3 = t.
Matrix4x4 MakeScaledRotationTranslation(const Matrix4x4 &rotation, const Vector4 &s,
                                        const Vector4 &t);
// MakeScaledRotationTranslation of MakeRotationZ(angle).
Matrix4x4 MakeScaledRotationZTranslation(float angle, const Vector4 &s, const Vector4 &t);
Matrix4x4 MakeScaledRotationZTranslationFast(float angle, const Vector4 &s, const Vector4 &t);
Matrix3x4 MakeScaledRotationZTranslation3x4(float angle, const Vector4 &s, const Vector4 &t);
// Row i = (s.x·R[i][0], s.y·R[i][1], s.z·R[i][2], t_i) from a 3x4 rotation R.
Matrix3x4 MakeScaleRotationTranslation3x4(const Vector4 &s, const Matrix3x4 &rotation,
                                          const Vector4 &t);
// Rows 0 to 2 of the quaternion's rotation scaled by s.x, s.y, s.z; row 3 = t.
Matrix4x4 MakeTransformFromQuaternion(const Quaternion &q, const Vector4 &s, const Vector4 &t);
Matrix3x4 MakeTransformFromQuaternion3x4(const Quaternion &q, const Vector4 &s, const Vector4 &t);
// MakeRotationZ(z)·MakeRotationY(y)·MakeRotationX(x) of the angles (x, y, z, ·) (SinCos4).
Matrix4x4 MakeRotationFromEuler(const Vector4 &angles);
Matrix4x4 MakeRotationFromEuler(float x, float y, float z);
// The transpose (inverse) of MakeRotationFromEuler; forms with a translation row.
Matrix4x4 MakeInverseRotationFromEuler(const Vector4 &angles);
Matrix4x4 MakeInverseRotationFromEuler(float x, float y, float z);
Matrix4x4 MakeInverseRotationFromEuler(const Vector4 &angles, const Vector4 &translation);
// Rows 0 to 2 zero, row 3 copied from m.
Matrix4x4 KeepTranslationRow(const Matrix4x4 &m);
// Only the translation column of a 3x4.
Matrix3x4 MakeTranslationOnly3x4(const Matrix3x4 &m);

} // namespace Qelvane
