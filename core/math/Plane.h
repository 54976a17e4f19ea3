// Planes of the culling code: (nx, ny, nz, d) with a point p (w = 1) inside when n·p + d ≥ 0.
// Frustums and plane sets keep each plane next to its lane-wise absolute value, so that a box's
// projected radius |n|·extent needs no sign selection; `PlanePair` is that stored form.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

using Plane = Vector4;

// A plane and its lane-wise absolute value.
struct PlanePair {
  Plane plane;
  Vector4 abs;
};

// The six planes of a frustum in their fixed order.
enum FrustumPlaneIndex { kLeftPlane, kRightPlane, kBottomPlane, kTopPlane, kNearPlane, kFarPlane };

// n = normalise((p1 − p0) × (p2 − p0)) with the refined estimate, d = −n·p0.
Plane PlaneFromPoints(const Vector4 &p0, const Vector4 &p1, const Vector4 &p2);
// The same with the exact square root and a division.
Plane PlaneFromPointsExact(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2);
// normalise((p1 − p0) × (p2 − p0)) with the exact root; (1, 0, 0) when the cross product is zero.
Vector3 TriangleNormal(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2);
// (n, +n·p0) with n from TriangleNormal: this form stores n·p = d; (1, 0, 0, p0.x) when degenerate.
Vector4 TrianglePlane(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2);
// (plane, |plane|).
PlanePair MakePlaneWithAbs(const Plane &plane);
// The plane carried through M (row vectors) by two of its tangents; the orientation of n is not
// kept when its largest component is negative.
Plane TransformPlane(const Plane &plane, const Matrix4x4 &m);
// TransformPlane with the tangents ordered so that the normal keeps its orientation.
Plane TransformPlaneOriented(const Plane &plane, const Matrix4x4 &m);
// The six frustum planes (left, right, bottom, top, near, far) of M and a clip box (lo, hi), from
// M's columns: left = c0 − lo.x·c3, right = hi.x·c3 − c0, and likewise for y and z. Unnormalised.
void PlanesFromClipTransform(const Matrix4x4 &m, const Box &clipBox, Plane planes[6]);
// Signed distance of a point (w = 1) to a plane: the four-lane dot product.
inline float PlaneDistance(const Plane &plane, const Vector4 &p) {
  return ((plane.x * p.x + plane.y * p.y) + plane.z * p.z) + plane.w * p.w;
}

// The core of every box-against-plane test: s = n·c + d, r = |n|·e for a box of centre c and half
// extent e.
struct BoxPlaneSpan {
  float s, r;
};
inline BoxPlaneSpan BoxAgainstPlane(const PlanePair &plane, const Vector4 &centre,
                                    const Vector4 &extent) {
  const float s = PlaneDistance(plane.plane, centre);
  const float r = (plane.abs.x * extent.x + plane.abs.y * extent.y) + plane.abs.z * extent.z;
  return {s, r};
}

} // namespace Qelvane
