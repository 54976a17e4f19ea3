// Ray probes of picking, projectile and line-of-sight code: a ray against an axis-aligned box, an
// oriented box given by its frame, and the x/y slabs of a rectangle.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// The ray o + t·v, 0 ≤ t < m (m = 0: unlimited), against the box; the entry parameter is written
// when the ray hits and an output is given.
bool RayBox(const PlainBox &box, const Vector3 &o, const Vector3 &v, float m, float *entry = nullptr);
// The ray against a box given in the local frame of a 3x4 transform; the direction is normalised
// in that frame, so the entry parameter is a local distance.
bool RayObb(const Matrix3x4 &frame, const PlainBox &box, const Vector3 &o, const Vector3 &v, float m,
            float *entry = nullptr);
// The frame's first three columns as its rows, then RayObb.
bool RayObb(const Matrix4x4 &frame, const PlainBox &box, const Vector3 &o, const Vector3 &v, float m,
            float *entry = nullptr);
// Entry = max over x, y of the nearer slab parameter, exit = min of the farther; true when
// entry ≤ exit (false when either is NaN).
bool RayRectSlabs(const Vector2 &o, const Vector2 &v, const Vector2 &min, const Vector2 &max,
                  float &entry, float &exit);

} // namespace Qelvane
