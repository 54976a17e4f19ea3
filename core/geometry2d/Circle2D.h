// Circles of the plane and how two of them meet, for the path-geometry code that rounds corners
// and keeps units apart.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

struct Circle2D {
  float x, y, r;
};

// 0 apart (touching from outside included), 1 crossing at p and q, 2 the first inside the
// second, 3 the same circle, 4 the second inside the first. p lies on the side of (dy, −dx) from
// the chord's middle, q on the other; points are written only for 1.
int ClassifyCircles(const Vector2 &c1, float r1, const Vector2 &c2, float r2, Vector2 &p, Vector2 &q);
int ClassifyCircleRecords(const Circle2D &a, const Circle2D &b, Vector2 &p, Vector2 &q);

} // namespace Qelvane
