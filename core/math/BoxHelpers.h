// Box and rectangle helpers that the 3D core, the interface and the vertex formats share: point
// containment with inclusive bounds, corners in a fixed order, empty and unit boxes.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// −n·c with c the box's centre: the d of the plane with normal n through the centre.
float PlaneOffsetThroughBoxCentre(const Vector3 &n, const PlainBox &box);
// Writes the eight corners into the x, y, z of eight rows, leaving each w as it was: corner i
// takes max.x when bit 2 of i is set, max.y for bit 1, max.z for bit 0, min otherwise.
void BoxCornersAsPoints(const PlainBox &box, Vector4 corners[8]);
// min ≤ p ≤ max in x and y, both bounds inclusive; a NaN coordinate gives false.
bool Box2Contains(const Box2 &box, const Vector2 &p);
// min ≤ p ≤ max in x, y and z, both bounds inclusive; a NaN coordinate gives false.
bool Box3Contains(const PlainBox &box, const Vector3 &p);
// The box with min = a and max = b as given (not ordered).
Box2 Box2FromPoints(const Vector2 &a, const Vector2 &b);
// min = (+FLT_MAX, +FLT_MAX), max = (−FLT_MAX, −FLT_MAX): the first point grown into it becomes
// the box.
void SetEmptyBox2(Box2 &box);
// min = (0, 0, 0, 1), max = (1, 1, 0, 1).
void SetUnitRectangle(Rect &rect);

} // namespace Qelvane
