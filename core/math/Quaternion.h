// Rotations as unit quaternions for animation, cameras and the simulation. A quaternion is a
// Vector4 holding (w, x, y, z) with the scalar part FIRST (member x holds w); the identity is
// (1, 0, 0, 0). Matrices built from quaternions are for row vectors (p' = p·M).
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// The identity rotation (1, 0, 0, 0).
inline constexpr Quaternion kIdentityQuaternion{1.0f, 0.0f, 0.0f, 0.0f};

// (cos(θ/2), axis·sin(θ/2)) for a unit axis (x, y, z; w ignored).
Quaternion QuaternionFromAxisAngle(const Vector4 &axis, float angle);
Quaternion QuaternionFromAxisAngle(const Vector3 &axis, float angle);
// (axis.x, axis.y, axis.z, angle) of a unit quaternion; (defaultAxis, 0) when the rotation is too
// small (or w rounds to ±1) for the axis to be defined.
Vector4 QuaternionToAxisAngle(const Quaternion &q, const Vector3 &defaultAxis);
// The rotation matrix for row vectors; row 3 = (0, 0, 0, 1).
Matrix4x4 QuaternionToMatrix(const Quaternion &q);
Matrix3x4 QuaternionToMatrix3x4(const Quaternion &q);
// The quaternion of a rotation matrix, with w ≥ 0 (so −q for a q with w < 0).
Quaternion QuaternionFromMatrix(const Matrix4x4 &m);
Quaternion QuaternionFromMatrix(const Matrix3x4 &m);
// (roll about X, pitch about Y, yaw about Z); the pitch's asin argument is clamped to [−1, 1].
Vector3 QuaternionToEuler(const Quaternion &q);
// The image of the Z axis, w = 0.
Vector4 QuaternionForwardAxis(const Quaternion &q);
// exp of a pure quaternion (0, v): (cos θ, v·sin θ/θ) with θ = ‖v‖; the identity when θ² < 1e-10.
Quaternion QuaternionExpPure(const Quaternion &q);
// e^w times QuaternionExpPure of the vector part.
Quaternion QuaternionExp(const Quaternion &q);
// (ln ‖q‖, v·acos(w/‖q‖)/‖v‖), or (ln ‖q‖, 0, 0, 0) when the vector part is exactly zero.
Quaternion QuaternionLog(const Quaternion &q);
// QuaternionExpPure with the bit-trick 1/θ and SinCosApprox (deterministic, ~1e-3); the identity
// when θ² < 1e-8.
Quaternion QuaternionExpPureFast(const Quaternion &q);
// e^w times QuaternionExpPureFast of the vector part.
Quaternion QuaternionExpFast(const Quaternion &q);
// (1 − t)·a + t·b normalised (bit-trick inverse square root), or the identity when its squared
// length is below 1e-5.
Quaternion QuaternionNlerp(const Quaternion &a, const Quaternion &b, float t);
// Spherical interpolation from a to b (no sign flip for a negative dot); QuaternionNlerp when
// a·b ≥ 0.9995.
Quaternion QuaternionSlerp(const Quaternion &a, const Quaternion &b, float t);
// The Euclidean distance of the four lanes is below 1e-4.
bool QuaternionEqual(const Quaternion &a, const Quaternion &b);

} // namespace Qelvane
