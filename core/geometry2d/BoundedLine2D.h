// A piece of a 2D line in double precision: the line n·X + c = 0 with the parameter interval
// [t0, t1] along its direction D = (ny, -nx). Convex regions are walked as lists of such pieces,
// each bounding the region on its right-hand side (n·X + c ≤ 0); an open end is the largest
// double.
#pragma once

#include "core/geometry2d/Double2.h"

#include <limits>

namespace Qelvane {

// A half-plane: the points X with hx·X.x + hy·X.y + hc ≤ 0.
struct THalfPlane2D {
  double hx, hy, hc;
};

struct TBoundedLine2D {
  // The parameter of an open end: no start is -OpenEnd, no end +OpenEnd.
  static constexpr double OpenEnd = std::numeric_limits<double>::max();
  // Below this |cross product| of two unit normals the lines count as parallel.
  static constexpr double ParallelTolerance = 1e-5;

  enum EKind : int { Line = 0, RayFrom = 1, RayTo = 2 };
  enum EClipResult : int { Outside = 0, Inside = 1, StartClipped = 3, EndClipped = 4 };

  double nx, ny, c, t0, t1;

  // The line through P along the unit direction d; Line: both ends open; RayFrom: starts at P;
  // RayTo: ends at P; another kind leaves t0 and t1 zero.
  static TBoundedLine2D FromPointAndDirection(const Double2 &point, const Double2 &direction,
                                              int kind);

  // Both ends open.
  bool IsUnbounded() const;
  // The two end points when neither end is open; false otherwise.
  bool GetEndPoints(Double2 &start, Double2 &end) const;
  // The point at parameter t: (ny·t - nx·c, -ny·c - nx·t).
  Double2 PointAt(double t) const;
  Double2 GetStartPoint() const { return PointAt(t0); }
  Double2 GetEndPoint() const { return PointAt(t1); }

  // Cuts the piece to the half-plane; the piece is changed only when the code says so.
  EClipResult ClipByHalfPlane(const THalfPlane2D &h, TBoundedLine2D &clipped) const;
};

} // namespace Qelvane
