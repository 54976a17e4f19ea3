// A convex obstacle outline that ground units may not drive into: buildings register one with the
// collision world while they stand, and use loose ones for temporary outlines. The points are kept
// clockwise (y up) whatever order they were given in, with their bounding box, so that inside and
// edge tests reject by box first. A point on an edge counts as inside.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

namespace Qelvane::IA {

class TObstacleStaticPolygonal {
public:
  // A hit of a segment on the outline: the point and the edge's outward normal.
  struct THit {
    Vector2 Point;
    Vector2 Normal;
  };

  // Takes the points (reversed when they run counter-clockwise or are empty) and their box.
  void Build(const Vector2 *points, std::uint32_t count);
  // No points left, storage freed.
  void Clear();

  // True when the point lies outside the box or outside the outline.
  bool IsOutside(const Vector2 &point) const;
  // True when the segment neither starts nor ends inside nor properly crosses an edge.
  bool IsSegmentClear(const Vector2 &from, const Vector2 &to) const;
  // Whether the two outlines overlap (boxes first, then edges, then containment of first points).
  static bool Overlaps(const TObstacleStaticPolygonal &a, const TObstacleStaticPolygonal &b);
  // The hit of the segment from origin along the unit direction between the two parameters: a
  // start inside leaves 1 unit beyond the nearest edge; else the crossing nearest the start.
  bool FindSegmentHit(const Vector2 &origin, const Vector2 &direction, float start, float end,
                      const Vector2 &segmentMin, const Vector2 &segmentMax, THit &hit) const;
  // Whether the boxes overlap or touch.
  bool BoxOverlaps(const Vector2 &min, const Vector2 &max) const;
  // The outward normal of the edge that ends at vertex index.
  Vector2 EdgeNormal(std::uint32_t index) const;

  const evector<Vector2> &GetPoints() const { return Points; }
  const Vector2 &GetMin() const { return Min; }
  const Vector2 &GetMax() const { return Max; }

private:
  bool IsInsideConvexPolygon(const Vector2 &point) const;

  Vector2 Min{3.402823466e+38f, 3.402823466e+38f};
  Vector2 Max{-3.402823466e+38f, -3.402823466e+38f};
  evector<Vector2> Points;
};

} // namespace Qelvane::IA
