// The growable list of four-float points that box clipping and shadow-volume builders append
// corners and clipped vertices to. The in-place room covers the usual output of one clipping pass
// (48 boxes' corners) without touching the heap.
#pragma once

#include "core/math/Box.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

using PointList = TVectorWithInSituStorage<Vector4, 384>;

// Appends the eight corners (a = min, b = max) with opposite corners in pairs: a, b, (a.x, a.y,
// b.z), (b.x, b.y, a.z), (b.x, a.y, b.z), (a.x, b.y, a.z), (b.x, a.y, a.z), (a.x, b.y, b.z).
void AppendBoxCorners(const Box &box, PointList &points);

} // namespace Qelvane
