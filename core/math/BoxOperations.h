// Operations on the SIMD boxes and rectangles that culling, the bounding volumes and the scenery
// builders share: containment, corners, growing and combining, transforming, and the oriented box
// record (`Obb`) with its world extent. Boxes carry w = 1 in both corners so that four-lane
// comparisons can be used on them directly.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// A 4x4 transform (rows 0 to 3) and a box in its local frame.
struct Obb {
  Matrix4x4 transform;
  Box box;
};

// The empty box: min = (+FLT_MAX ×3, 1), max = (−FLT_MAX ×3, 1); growing it by a point gives that
// point.
Box MakeEmptyBox();
// The empty rectangle: (+FLT_MAX, +FLT_MAX, 0, 1) / (−FLT_MAX, −FLT_MAX, 0, 1).
Rect MakeEmptyRect();
// The cube [−1, 1]³ (w = 1).
Box MakeUnitCube();
// min ≤ p ≤ max in x, y and z (w ignored).
bool BoxContainsPoint(const Box &box, const Vector4 &p);
// Corner i takes max.x when bit 2 of i is set, max.y for bit 1, max.z for bit 0, min otherwise;
// w from the same source as x.
void BoxCorners(const Box &box, Vector4 corners[8]);
// Grows the box to include p (taken with w = 1).
void ExtendBox(Box &box, const Vector4 &p);
// Grows the plain box to include p.
void ExtendPlainBox(PlainBox &box, const Vector3 &p);
// Lane-wise min of the mins, max of the maxes.
Box UnionBox(const Box &a, const Box &b);
// Lane-wise max of the mins, min of the maxes; the result may be invalid (empty).
Box IntersectBox(const Box &a, const Box &b);
// Both corners equal in all four lanes (float equality).
bool BoxEqual(const Box &a, const Box &b);
// a.min ≤ b.min and b.max ≤ a.max in x and y.
bool RectContainsRect(const Rect &a, const Rect &b);
// The exact axis-aligned box of the eight corners carried through M (row vectors).
Box TransformBox(const Box &box, const Matrix4x4 &m);
Box TransformBox(const Box &box, const Matrix3x4 &m);
// The record of a transform and a local box.
Obb MakeObb(const Matrix4x4 &m, const Box &box);
// World box of a local box under M: centre carried through M, half extent through |M|'s 3x3.
Box ObbToWorldBox(const Box &box, const Matrix4x4 &m);
Box ObbToWorldBox(const Box &box, const Matrix3x4 &m);
// The oriented box overlaps the other box in x and y: both its world extent and the other box
// seen in the oriented box's frame overlap (touching counts).
bool ObbOverlapsRectXY(const Obb &obb, const Box &other);
// The oriented box after M, reduced to the x/y extent of its box: identity transform, box = Rect.
Obb TransformObbToAxisAligned(const Obb &obb, const Matrix4x4 &m);
// The lower (max lane `axis` = x) or upper (min lane `axis` = x) part, as the Rect of its x and y.
Rect SplitBoxLower(const Box &box, int axis, float x);
Rect SplitBoxUpper(const Box &box, int axis, float x);
// min[axis] < x < max[axis].
bool StrictlyInsideOnAxis(const Box &box, int axis, float x);
// Squared distance from p to the box (0 inside), summed in double.
double DistanceSquaredPointBox(const Vector3 &p, const Vector3 &a, const Vector3 &b);
// (min.x, min.y, 0, 1), (max.x, max.y, 0, 1).
Rect RectOfBox(const Box &box);
// outer.min ≤ inner.min and inner.max ≤ outer.max in all four lanes.
bool BoxInsideBox(const Box &outer, const Box &inner);
// min ≤ max in every lane.
bool IsValidBox(const Box &box);

} // namespace Qelvane
