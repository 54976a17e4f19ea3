// The double-precision 2D point of the plane geometry (polygons, regions, the polygon graph) and
// the few vector operations its algorithms share. The operations live in their own namespace so
// that they never meet the float helpers of the 3D library.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

using Double2 = QelVector<double, 2>;

namespace Double2Math {

inline Double2 Subtract(const Double2 &a, const Double2 &b) { return {a.x - b.x, a.y - b.y}; }
inline Double2 Add(const Double2 &a, const Double2 &b) { return {a.x + b.x, a.y + b.y}; }
inline Double2 Scale(const Double2 &a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(const Double2 &a, const Double2 &b) { return a.x * b.x + a.y * b.y; }
// The z of the 3D cross product: positive when b turns counter-clockwise from a.
inline double Cross(const Double2 &a, const Double2 &b) { return a.x * b.y - a.y * b.x; }
inline double LengthSquared(const Double2 &a) { return a.x * a.x + a.y * a.y; }
inline double DistanceSquared(const Double2 &a, const Double2 &b) {
  return LengthSquared(Subtract(a, b));
}
// Lexicographic (x, then y) order, the order of every sweep.
inline bool LessXY(const Double2 &a, const Double2 &b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

} // namespace Double2Math

} // namespace Qelvane
