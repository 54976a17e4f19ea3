#include "core/geometry2d/SegmentIntersection.h"

#include <cmath>
#include <utility>

namespace Qelvane {

double SignedAngleBetween(const Double2 &u, const Double2 &v) {
  const double ru = 1.0 / std::sqrt(u.x * u.x + u.y * u.y);
  const double rv = 1.0 / std::sqrt(v.x * v.x + v.y * v.y);
  const Double2 a{u.x * ru, u.y * ru};
  const Double2 b{v.x * rv, v.y * rv};
  double dot = a.x * b.x + a.y * b.y;
  if (dot < -1.0) {
    dot = -1.0;
  }
  if (dot > 1.0) {
    dot = 1.0;
  }
  const double angle = std::acos(dot);
  const double cross = a.x * b.y - a.y * b.x;
  return cross >= 0.0 ? angle : -angle;
}

bool IsBetween(double a, double b, double c) {
  const double low = b < c ? b : c;
  const double high = b < c ? c : b;
  return low <= a && a <= high;
}

namespace {

// The coordinate of a point on axis 0 (x) or 1 (y).
double SegmentAxisValue(const Double2 &p, int axis) { return axis == 0 ? p.x : p.y; }

} // namespace

bool IntersectSegments(const TDoubleSegment2D &s1, const TDoubleSegment2D &s2, Double2 &out) {
  const double a1 = s1.y0 - s1.y1;
  const double b1 = s1.x1 - s1.x0;
  const double c1 = -(s1.x0 * a1 + s1.y0 * b1);
  const double a2 = s2.y0 - s2.y1;
  const double b2 = s2.x1 - s2.x0;
  const double c2 = -(s2.x0 * a2 + s2.y0 * b2);
  const double det = a1 * b2 - a2 * b1;
  if (det != 0.0) {
    const double r = 1.0 / det;
    double x = (c2 * b1 - c1 * b2) * r;
    double y = (c1 * a2 - c2 * a1) * r;
    // Horizontal and vertical segments give their exact coordinate; the second segment wins.
    if (s1.x0 == s1.x1) {
      x = s1.x0;
    }
    if (s1.y0 == s1.y1) {
      y = s1.y0;
    }
    if (s2.x0 == s2.x1) {
      x = s2.x0;
    }
    if (s2.y0 == s2.y1) {
      y = s2.y0;
    }
    const bool firstVertical = std::fabs(a1) > std::fabs(b1);
    if (firstVertical ? !IsBetween(y, s1.y0, s1.y1) : !IsBetween(x, s1.x0, s1.x1)) {
      return false;
    }
    const bool secondVertical = std::fabs(a2) > std::fabs(b2);
    if (secondVertical ? !IsBetween(y, s2.y0, s2.y1) : !IsBetween(x, s2.x0, s2.x1)) {
      return false;
    }
    out = {x, y};
    return true;
  }
  // Parallel: each line normalised with the normal of its own direction, so that collinear
  // segments of opposite direction agree only when their line passes through the origin.
  const double length1 = std::sqrt(b1 * b1 + a1 * a1);
  const Double2 n1{-(s1.y1 - s1.y0) / length1, (s1.x1 - s1.x0) / length1};
  const double d1 = -(n1.x * s1.x0 + n1.y * s1.y0);
  const double length2 = std::sqrt(b2 * b2 + a2 * a2);
  const Double2 n2{-(s2.y1 - s2.y0) / length2, (s2.x1 - s2.x0) / length2};
  const double d2 = -(n2.x * s2.x0 + n2.y * s2.y0);
  if (d1 != d2) {
    return false;
  }
  // Opposite normals with equal offsets describe two lines mirrored through the origin, which
  // are one line only when both pass through it.
  if (n1.x * n2.x + n1.y * n2.y < 0.0 && d1 != 0.0) {
    return false;
  }
  const int axis = std::fabs(n1.x) > std::fabs(n1.y) ? 1 : 0;
  const Double2 a0 = s1.Start(), a1p = s1.End(), b0 = s2.Start(), b1p = s2.End();
  const double low2 = SegmentAxisValue(b0, axis), high2 = SegmentAxisValue(b1p, axis);
  if (IsBetween(SegmentAxisValue(a0, axis), low2, high2)) {
    out = a0;
    return true;
  }
  if (IsBetween(SegmentAxisValue(a1p, axis), low2, high2)) {
    out = a1p;
    return true;
  }
  const double low1 = SegmentAxisValue(a0, axis), high1 = SegmentAxisValue(a1p, axis);
  if (IsBetween(SegmentAxisValue(b0, axis), low1, high1)) {
    out = b0;
    return true;
  }
  if (IsBetween(SegmentAxisValue(b1p, axis), low1, high1)) {
    out = b1p;
    return true;
  }
  return false;
}

bool CrossSegments(const TDoubleSegment2D &s1, const TDoubleSegment2D &s2, Double2 &out,
                   double step) {
  const bool intersect = IntersectSegments(s1, s2, out);
  const Double2 a0 = s1.Start(), a1 = s1.End(), b0 = s2.Start(), b1 = s2.End();
  const bool sharedEnd = a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1;
  if (step > 0.0) {
    const double inverse = 1.0 / step;
    out.x = std::floor(out.x * inverse + 0.5) * step;
    out.y = std::floor(out.y * inverse + 0.5) * step;
  }
  return intersect && !sharedEnd;
}

TSegmentClassification ClassifyAgainstSegment(const Double2 &point,
                                              const TDoubleSegment2D &segment) {
  Double2 low = segment.Start();
  Double2 high = segment.End();
  if (Double2Math::LessXY(high, low)) {
    std::swap(low, high);
  }
  const auto atOrBefore = [](const Double2 &a, const Double2 &b) {
    return !Double2Math::LessXY(b, a);
  };
  return {atOrBefore(point, low), atOrBefore(low, point) && atOrBefore(point, high),
          atOrBefore(high, point)};
}

} // namespace Qelvane
