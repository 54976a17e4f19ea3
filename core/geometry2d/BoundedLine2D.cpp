#include "core/geometry2d/BoundedLine2D.h"

#include <cmath>

namespace Qelvane {

TBoundedLine2D TBoundedLine2D::FromPointAndDirection(const Double2 &point,
                                                     const Double2 &direction, int kind) {
  TBoundedLine2D line{-direction.y, direction.x, 0.0, 0.0, 0.0};
  line.c = -(line.nx * point.x + line.ny * point.y);
  const double t = Double2Math::Dot(point, direction);
  switch (kind) {
  case Line:
    line.t0 = -OpenEnd;
    line.t1 = OpenEnd;
    break;
  case RayFrom:
    line.t0 = t;
    line.t1 = OpenEnd;
    break;
  case RayTo:
    line.t0 = -OpenEnd;
    line.t1 = t;
    break;
  default:
    break;
  }
  return line;
}

bool TBoundedLine2D::IsUnbounded() const { return t0 == -OpenEnd && t1 == OpenEnd; }

bool TBoundedLine2D::GetEndPoints(Double2 &start, Double2 &end) const {
  if (t0 == -OpenEnd || t1 == OpenEnd) {
    return false;
  }
  start = PointAt(t0);
  end = PointAt(t1);
  return true;
}

Double2 TBoundedLine2D::PointAt(double t) const { return {ny * t - nx * c, -ny * c - nx * t}; }

TBoundedLine2D::EClipResult TBoundedLine2D::ClipByHalfPlane(const THalfPlane2D &h,
                                                           TBoundedLine2D &clipped) const {
  clipped = *this;
  const double cross = nx * h.hy - ny * h.hx;
  if (std::fabs(cross) > ParallelTolerance) {
    const double r = 1.0 / cross;
    const double ix = (h.hc * ny - c * h.hy) * r;
    const double iy = (c * h.hx - h.hc * nx) * r;
    const double tI = ny * ix - nx * iy;
    EClipResult code = Inside;
    const double k = h.hx * ny - h.hy * nx;
    if (k < 0.0) {
      // The line enters the kept side at tI.
      if (tI > clipped.t0) {
        clipped.t0 = tI;
        code = StartClipped;
      }
    } else if (clipped.t1 > tI) {
      clipped.t1 = tI;
      code = EndClipped;
    }
    if (clipped.t0 >= clipped.t1) {
      code = Outside;
    }
    return code;
  }
  if (h.hx * nx + h.hy * ny > 0.0) {
    return h.hc > c ? Outside : Inside;
  }
  // Opposite orientation: a line lying on the border itself is outside.
  return -h.hc > c ? Inside : Outside;
}

} // namespace Qelvane
