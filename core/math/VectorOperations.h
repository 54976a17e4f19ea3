// Four-lane vector operations of the 3D code on SIMD operands (Vector4, 16-byte aligned). A point
// carries w = 1 and a direction w = 0. Lengths use the deterministic reciprocal-square-root
// estimate refined by one Newton step (about 22 bits), not an exact division.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// v / ‖v.xyz‖ (estimate refined once); all four lanes are scaled. A zero vector gives NaN.
Vector4 Normalise(const Vector4 &v);
// v / ‖v‖ over all four lanes, or (0, 0, 0, 0) when all four lanes are exactly zero.
Vector4 NormaliseOrZero(const Vector4 &v);
// (a.y·b.z − a.z·b.y, a.z·b.x − a.x·b.z, a.x·b.y − a.y·b.x, 0).
Vector4 Cross(const Vector4 &a, const Vector4 &b);
// x·x' + y·y' + z·z'.
float Dot3(const Vector4 &a, const Vector4 &b);
// The four-lane dot product.
float Dot4(const Vector4 &a, const Vector4 &b);
// max(min(p, box.max), box.min) lane by lane.
Vector4 Clamp(const Vector4 &p, const Box &box);
// |x² + y² + z² + w² − 1| ≤ 2ε.
bool IsUnitLength(const Vector4 &v, float epsilon);
// 0, 1 or 2: the largest of x, y, z; a later component wins only when strictly greater.
int LargestComponentIndex(const Vector4 &v);
// LargestComponentIndex of the pair's second vector (a box's extent).
int LargestComponentIndex(const QelPair<Vector4, Vector4> &pair);
// The row vector p times M: p' = p·M.
Vector4 Transform(const Vector4 &p, const Matrix4x4 &m);

} // namespace Qelvane
