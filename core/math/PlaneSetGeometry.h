// The plane-set record: up to three cascades of six planes (eighteen in all) selected by a bit
// mask, with the cascades' transforms, boxes and world corners. Shadow cascades, polygonal
// visibility zones and cone-shaped lights all become plane sets, and the bounding volumes test
// boxes and other plane sets against them. Cascade k owns planes (and mask bits) 6k to 6k + 5 in
// the frustum order left, right, bottom, top, near, far.
#pragma once

#include "core/math/Box.h"
#include "core/math/FrustumGeometry.h"
#include "core/math/Plane.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// Planes a set can hold: three cascades of six.
constexpr int kPlaneSetCapacity = 18;
// The mask bits of all eighteen planes and of each cascade.
constexpr std::uint32_t kPlaneSetAllPlanes = 0x3FFFF;
constexpr std::uint32_t kCascadePlanes = 0x3F;

struct alignas(16) PlaneSetGeometry {
  Matrix3x4 transforms[3];
  PlainBox plainBoxes[3];
  std::uint32_t mask;
  PlanePair planes[kPlaneSetCapacity];
  Box unionBox;
  Box cascadeBoxes[3];
  Vector4 corners[3][8];
};

// The plane test of a box against a set: visible, and bit i set for each selected plane it crosses.
struct PlaneSetBoxResult {
  bool visible;
  std::uint32_t crossingMask;
};

// Plain boxes, union and cascade boxes empty, mask 0.
void ResetPlaneSet(PlaneSetGeometry &s);
// The eighteen plane pairs set to zero.
void ClearPlanes(PlaneSetGeometry &s);
// The three cascade boxes made empty.
void ResetCascadeBoxes(PlaneSetGeometry &s);
// Sets cascade k (0 to 2) from a world → clip transform T, its inverse and a clip box: planes 6k
// to 6k + 5, the cascade's mask bits, its corners and boxes.
void SetCascade(PlaneSetGeometry &s, int k, const Matrix3x4 &t, const Matrix4x4 &inverse,
                const Box &clipBox);
// The same with the inverse computed by InvertAffineMatrix.
void SetCascade(PlaneSetGeometry &s, int k, const Matrix3x4 &t, const Box &clipBox);
// Resets the set and sets cascade 0 from a 4x4 transform (inverse by InvertMatrix).
void ResetAndSetCascade0(PlaneSetGeometry &s, const Matrix4x4 &m, const Box &clipBox);
// Divides cascade k's homogeneous corners by w, sets its box and grows the union (reset for k = 0).
void SetCascadeBoxes(PlaneSetGeometry &s, int k, const Vector4 homogeneousCorners[8]);
// Cascade 0 between two rectangles (x0, y0, x1, y1) at depths z0 and z1.
void PlaneSetFromRects(PlaneSetGeometry &s, const Vector4 &near, float z0, const Vector4 &far,
                       float z1);
// Vertical planes along the edges of a closed polygon, and the sides of the clip box the
// polygon reaches beyond; at most eighteen planes.
void PlaneSetFromPolygon(PlaneSetGeometry &s, const Vector3 *points, int count, const Box &clipBox);
// N side planes of a cone of elliptic section around the frame's z axis (at most eighteen).
void PlaneSetFromCone(PlaneSetGeometry &s, const Matrix4x4 &frame, const PlainBox &box, int sides);
// The first six planes carried through an affine transform in the compact form (each plane
// becomes Σk plane_k·T[k], with T[3] = (0, 0, 0, 1)), renormalised; boxes emptied, mask kept.
void TransformPlaneSet(const PlaneSetGeometry &from, const Matrix3x4 &t, PlaneSetGeometry &to);

// The box against the selected planes; no selected plane answers not visible with an empty mask.
PlaneSetBoxResult PlaneSetTestBox(const PlaneSetGeometry &s, const Box &box, std::uint32_t mask);
// The box first against each selected cascade's box (strict overlap), then PlaneSetTestBox; a
// box outside (or no selected plane) answers (false, true).
CullResult PlaneSetTestBoxPretested(const PlaneSetGeometry &s, const Box &box, std::uint32_t mask);
// The cube [−1, 1]³ against the selected planes; `rejectByUnionBox` false skips the union test.
PlaneSetBoxResult PlaneSetTestUnitCube(const PlaneSetGeometry &s, std::uint32_t mask,
                                       bool rejectByUnionBox = true);
// The plane set b against the set a (its planes selected by the mask), cascade by cascade.
CullResult PlaneSetTestFrustum(const PlaneSetGeometry &a, const PlaneSetGeometry &b,
                               std::uint32_t mask);

} // namespace Qelvane
