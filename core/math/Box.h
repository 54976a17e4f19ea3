// Axis-aligned boxes and rectangles of the math library. `Box` and `Rect` are the SIMD records
// (four-float corners with w = 1) that culling and bounding volumes use; `PlainBox` and `Box2`
// are the unaligned forms stored inside other records.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// A 3D box in the SIMD form: min and max with w = 1; empty when some min lane exceeds max.
struct Box {
  Vector4 min, max;
};

// A 2D box in the SIMD form: min = (x, y, 0, 1), max = (x, y, 0, 1).
struct Rect {
  Vector4 min, max;
};

// Six floats: min x, y, z then max x, y, z.
struct PlainBox {
  Vector3 min, max;
};

// A 2D box of two float pairs.
struct Box2 {
  Vector2 min, max;
};

} // namespace Qelvane
