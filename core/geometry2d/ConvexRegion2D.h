// A convex region of the plane in double precision, kept as its boundary: bounded lines walked in
// order, each line's end being the next line's start, the region on the right of every line. An
// empty list is the whole plane; lines of an unbounded region may have open ends. The convex
// decomposition narrows one such region per cell edge by edge, and a convex polygon turns into one
// as the intersection of the inner sides of its edges.
#pragma once

#include "core/geometry2d/BoundedLine2D.h"
#include "core/memory/ElementArrays.h"
#include "core/runtime/Vector.h"

#include <optional>

namespace Qelvane {

class TConvexRegion2D {
public:
  using TLineList = evector<TBoundedLine2D, fixed_element_allocator<TBoundedLine2D>>;

  // The region bounded only by the half-plane's border, both ends open.
  static TConvexRegion2D FromLine(const THalfPlane2D &h);

  // This region cut to the half-plane, or none when nothing is left.
  std::optional<TConvexRegion2D> ClipByHalfPlane(const THalfPlane2D &h) const;
  // This region cut by the half-plane of every line of the other region, or none when empty.
  std::optional<TConvexRegion2D> Intersect(const TConvexRegion2D &other) const;

  TLineList Lines;
};

} // namespace Qelvane
