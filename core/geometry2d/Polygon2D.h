// One closed ring of points in double precision: the point list behind the polygon graph's rings,
// the convex regions built from polygons and the polygon text files. The last point connects back
// to the first (the closing point is not repeated). Rings read from text are stored clockwise
// (angle sum 0 or less, the inside on the right of every edge); the cached convexity spares the
// graph code a recomputation per query.
#pragma once

#include "core/geometry2d/Double2.h"
#include "core/memory/ElementArrays.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace Qelvane {

class TConvexRegion2D;

class TPolygon2D {
public:
  using TPointList = evector<Double2, fixed_element_allocator<Double2>>;

  TPolygon2D() = default;
  // n points at (0, 0) for the caller to fill in; convexity stale.
  explicit TPolygon2D(std::uint32_t count);

  // Appends the point unless it equals the last point exactly; true when appended.
  bool AppendDistinct(const Double2 &point);

  // Sum of the signed turns at every corner: +2π for a simple counter-clockwise ring, -2π for a
  // clockwise one, 0 when empty.
  double GetAngleSum() const;
  // True when every corner turns the way the corner at the second point does (a straight corner
  // counting as a right turn); always true up to three points.
  bool IsConvex() const;
  // Computes the convexity cache and marks it fresh.
  void UpdateConvexity();
  // The cached convexity, computed first when stale.
  bool IsConvexCached();

  // Crossing-count test along the ray towards +x; the left and bottom edges count as inside, the
  // right and top edges as outside.
  bool ContainsPoint(const Double2 &point) const;
  // The same test stopping after two counted edges; only for rings known to be convex.
  bool ContainsPointConvex(const Double2 &point) const;

  // out = this ring through x' = m0·x + m2·y + m4, y' = m1·x + m3·y + m5; out's convexity is
  // computed.
  void TransformAffine(TPolygon2D &out, const double matrix[6]) const;
  // Rotation by angle (counter-clockwise), uniform scale, then the offset.
  void TransformSimilarity(TPolygon2D &out, const Double2 &offset, double scale,
                           double angle) const;

  // The intersection of the inner sides of all edges, or none when it is empty; with three points
  // or fewer and no out requested, true at once.
  bool GetConvexRegion(std::optional<TConvexRegion2D> *out) const;

  TPointList Points;
  bool ConvexityStale = true;
  bool Convex = false;
};

// Reads one ring (a count, then that many x y pairs) in the classic "C" number format and appends
// it, reversed when counter-clockwise; on a failed read the points read so far stay and the flags
// are not touched.
std::istream &operator>>(std::istream &stream, TPolygon2D &polygon);

} // namespace Qelvane
