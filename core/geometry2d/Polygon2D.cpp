#include "core/geometry2d/Polygon2D.h"

#include "core/geometry2d/SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <locale>

namespace Qelvane {

TPolygon2D::TPolygon2D(std::uint32_t count) { Points.Resize(count); }

bool TPolygon2D::AppendDistinct(const Double2 &point) {
  if (!Points.empty() && Points.back() == point) {
    return false;
  }
  Points.push_back(point);
  return true;
}

double TPolygon2D::GetAngleSum() const {
  const std::uint32_t n = Points.size();
  double sum = 0.0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const Double2 &p = Points[i - 1];
    const Double2 &a = Points[i % n];
    const Double2 &b = Points[(i + 1) % n];
    sum += SignedAngleBetween(Double2Math::Subtract(a, p), Double2Math::Subtract(b, a));
  }
  return sum;
}

bool TPolygon2D::IsConvex() const {
  const std::uint32_t n = Points.size();
  if (n <= 3) {
    return true;
  }
  const auto turn = [this, n](std::uint32_t i) {
    const Double2 &p = Points[(i + n - 1) % n];
    const Double2 &a = Points[i % n];
    const Double2 &b = Points[(i + 1) % n];
    return (a.x - p.x) * (b.y - a.y) - (a.y - p.y) * (b.x - a.x);
  };
  const bool reference = turn(1) > 0.0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    if ((turn(i) > 0.0) != reference) {
      return false;
    }
  }
  return true;
}

void TPolygon2D::UpdateConvexity() {
  Convex = IsConvex();
  ConvexityStale = false;
}

bool TPolygon2D::IsConvexCached() {
  if (ConvexityStale) {
    UpdateConvexity();
  }
  return Convex;
}

namespace {

// Crossing count along the horizontal ray from q towards +x; stops after maxCounted counted edges.
bool PolygonRayCrossings(const TPolygon2D::TPointList &points, const Double2 &q,
                         std::uint32_t maxCounted) {
  const std::uint32_t n = points.size();
  bool inside = false;
  std::uint32_t counted = 0;
  for (std::uint32_t i = 0; i < n && counted < maxCounted; ++i) {
    const Double2 &r = points[i == 0 ? n - 1 : i - 1];
    const Double2 &c = points[i];
    if (r.y > q.y && q.y >= c.y) {
      ++counted;
      if ((r.x - c.x) * (q.y - c.y) > (q.x - c.x) * (r.y - c.y)) {
        inside = !inside;
      }
    } else if (c.y > q.y && q.y >= r.y) {
      ++counted;
      if ((q.x - c.x) * (r.y - c.y) > (r.x - c.x) * (q.y - c.y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

} // namespace

bool TPolygon2D::ContainsPoint(const Double2 &point) const {
  return PolygonRayCrossings(Points, point, 0xFFFFFFFFu);
}

bool TPolygon2D::ContainsPointConvex(const Double2 &point) const {
  // A horizontal line meets a convex ring at most twice.
  return PolygonRayCrossings(Points, point, 2);
}

void TPolygon2D::TransformAffine(TPolygon2D &out, const double m[6]) const {
  TPointList transformed;
  transformed.Reserve(Points.size());
  for (const Double2 &p : Points) {
    transformed.push_back({m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]});
  }
  out.Points = std::move(transformed);
  out.UpdateConvexity();
}

void TPolygon2D::TransformSimilarity(TPolygon2D &out, const Double2 &offset, double scale,
                                     double angle) const {
  const double c = scale * std::cos(angle);
  const double s = scale * std::sin(angle);
  const double matrix[6] = {c, s, -s, c, offset.x, offset.y};
  TransformAffine(out, matrix);
}

std::istream &operator>>(std::istream &stream, TPolygon2D &polygon) {
  // Outside files are written with '.' decimals whatever the user's locale.
  const std::locale previous = stream.imbue(std::locale::classic());
  unsigned long count = 0;
  stream >> count;
  if (!stream.fail()) {
    // The points grow as pairs arrive: the announced count is never trusted for a reservation.
    for (unsigned long i = 0; i < count; ++i) {
      double x;
      double y;
      if (!(stream >> x) || !(stream >> y)) {
        break;
      }
      polygon.AppendDistinct({x, y});
    }
    if (!stream.fail()) {
      if (polygon.GetAngleSum() > 0.0) {
        std::reverse(polygon.Points.begin(), polygon.Points.end());
      }
      polygon.UpdateConvexity();
    }
  }
  stream.imbue(previous);
  return stream;
}

} // namespace Qelvane
