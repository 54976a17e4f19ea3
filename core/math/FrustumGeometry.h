// The frustum record of the culling code and its tests. A frustum keeps its six planes twice: as
// (plane, |plane|) pairs for the scalar tests and transposed four planes to a register (all x, all
// y, all z, all d) so that the box test runs four planes per instruction. The record also keeps
// the clip box the planes came from, the world box that bounds the frustum and the clip transform,
// so that the bounding volumes and the shadow renderer can reject boxes before any plane is
// looked at. Tests answer (visible, crossing): outside = (false, true), fully inside = (true,
// false), crossing a boundary = (true, true).
#pragma once

#include "core/math/Box.h"
#include "core/math/Plane.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

struct alignas(16) FrustumGeometry {
  PlanePair planes[6];      // left, right, bottom, top, near, far
  Box clipBox;              // the clip box the planes were built from
  Box worldBox;             // bounds of the frustum in world space
  Matrix4x4 clipTransform;  // world → clip (row vectors)
  Vector4 sidePlanes[4];    // left, right, bottom, top transposed: x, y, z, d
  Vector4 capPlanes[4];     // near, far, 0, 0 transposed: x, y, z, d
  Vector4 clipCorners[8];   // corners of the last non-standard clip box
};
static_assert(sizeof(FrustumGeometry) == 36 * 16);

// The answer of a culling test.
struct CullResult {
  bool visible;
  bool crossing;
  bool operator==(const CullResult &) const = default;
};

// The clip box (−1, −1, −1, 1) to (1, 1, 1, 1).
Box MakeStandardClipBox();

// Builds the whole record from M, its inverse and a clip box; `inverseIsAffine` lets the world box
// skip the perspective division.
void BuildFrustum(FrustumGeometry &f, const Matrix4x4 &m, const Matrix4x4 &inverse,
                  const Box &clipBox, bool inverseIsAffine);
// The same with the inverse computed here (InvertMatrix, which also tells whether it is affine).
void BuildFrustum(FrustumGeometry &f, const Matrix4x4 &m, const Box &clipBox);
// The same from the compact forms of an affine M and its inverse.
void BuildFrustum(FrustumGeometry &f, const Matrix3x4 &m, const Matrix3x4 &inverse,
                  const Box &clipBox);
// The same with the inverse as the primary input.
void BuildFrustumFromInverse(FrustumGeometry &f, const Matrix4x4 &inverse, const Box &clipBox);
// Only the planes (pairs and transposed groups), from M and the standard clip box.
void BuildFrustumPlanes(FrustumGeometry &f, const Matrix4x4 &m);

// Divides four homogeneous corners by their w (refined reciprocal) and sets w = 1.
void FrustumCorners(Vector4 corners[4]);
// The box of eight homogeneous corners after the division by w.
Box FrustumWorldBox(const Vector4 corners[8]);
// The eight world corners of the frustum, in the corner order of BoxCorners on its clip box.
void FrustumWorldCorners(const FrustumGeometry &f, Vector4 corners[8]);

// Copies every slot.
void CopyFrustum(FrustumGeometry &to, const FrustumGeometry &from);
// Empties the clip box and the world box.
void ResetFrustumBoxes(FrustumGeometry &f);
// The six planes without their absolute copies.
void GetFrustumPlanes(const FrustumGeometry &f, Plane planes[6]);
Plane GetNearPlane(const FrustumGeometry &f);
const Box &FrustumWorldBoxOf(const FrustumGeometry &f);
const Matrix4x4 &FrustumTransformOf(const FrustumGeometry &f);

// Extrudes the frustum along v: every plane but the far one that faces away from v moves out by
// the sweep; the world box grows by itself moved by v. v = 0 changes nothing.
void SweepFrustum(FrustumGeometry &f, const Vector4 &v);

// The box against the six planes.
CullResult FrustumTestBox(const FrustumGeometry &f, const Box &box);
bool FrustumTestBoxVisible(const FrustumGeometry &f, const Box &box);
// The box against the four side planes only.
CullResult FrustumTestBox4(const FrustumGeometry &f, const Box &box);
// Visible, and bit i of crossingMask set when the box crosses plane i or plane i + 4; boxes not
// overlapping the world box strictly are rejected first.
bool FrustumTestBoxMask(const FrustumGeometry &f, const Box &box, std::uint32_t &crossingMask);
// The tests above after a strict overlap test against the world box (x and y only for the form
// with four planes); a box that fails it is (false, true).
CullResult FrustumTestBoxPretested(const FrustumGeometry &f, const Box &box);
CullResult FrustumTestBox4Pretested(const FrustumGeometry &f, const Box &box);
bool FrustumTestBoxVisiblePretested(const FrustumGeometry &f, const Box &box);
// FrustumTestBoxPretested of the degenerate box (p, p).
CullResult FrustumTestPoint(const FrustumGeometry &f, const Vector4 &p);
// The frustum against the cube [−1, 1]³; `rejectByWorldBox` false skips the world-box test.
CullResult FrustumTestUnitCube(const FrustumGeometry &f, bool rejectByWorldBox = true);

} // namespace Qelvane
