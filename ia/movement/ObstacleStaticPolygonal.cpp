#include "ia/movement/ObstacleStaticPolygonal.h"

#include "core/math/ReciprocalEstimate.h"
#include "ia/movement/CollisionGeometry.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {
// A start point inside an outline is moved this far beyond its nearest edge.
constexpr float kExitClearance = 1.0f;
constexpr float kLargestFloat = 3.402823466e+38f;
} // namespace

void TObstacleStaticPolygonal::Build(const Vector2 *points, std::uint32_t count) {
  Min = {kLargestFloat, kLargestFloat};
  Max = {-kLargestFloat, -kLargestFloat};
  Points.Clear();
  Points.Append(points, points + count);
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector2 &previous = Points[i == 0 ? count - 1 : i - 1];
    const Vector2 &vertex = Points[i];
    sum += (vertex.x - previous.x) * (vertex.y + previous.y);
  }
  if (count == 0 || sum <= 0.0f) {
    std::reverse(Points.begin(), Points.end());
  }
  for (const Vector2 &point : Points) {
    Min = {std::min(Min.x, point.x), std::min(Min.y, point.y)};
    Max = {std::max(Max.x, point.x), std::max(Max.y, point.y)};
  }
}

void TObstacleStaticPolygonal::Clear() { Points.Clear(); }

bool TObstacleStaticPolygonal::IsInsideConvexPolygon(const Vector2 &x) const {
  const std::uint32_t count = Points.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector2 &p = Points[i == 0 ? count - 1 : i - 1];
    const Vector2 &q = Points[i];
    if ((q.x - p.x) * (x.y - q.y) - (x.x - q.x) * (q.y - p.y) > 0.0f) {
      return false;
    }
  }
  return true;
}

bool TObstacleStaticPolygonal::IsOutside(const Vector2 &point) const {
  if (point.x < Min.x || point.x > Max.x || point.y < Min.y || point.y > Max.y) {
    return true;
  }
  return !IsInsideConvexPolygon(point);
}

bool TObstacleStaticPolygonal::BoxOverlaps(const Vector2 &min, const Vector2 &max) const {
  return !(min.x > Max.x || Min.x > max.x || min.y > Max.y || Min.y > max.y);
}

Vector2 TObstacleStaticPolygonal::EdgeNormal(std::uint32_t index) const {
  const std::uint32_t count = Points.size();
  const Vector2 &p = Points[index == 0 ? count - 1 : index - 1];
  const Vector2 &q = Points[index];
  const Vector2 normal{-(q.y - p.y), q.x - p.x};
  const float lengthSquared = LengthSquared(normal);
  if (!(lengthSquared > 0.0f)) {
    return {0.0f, 0.0f};
  }
  return Scale(normal, FastInverseSqrt(lengthSquared));
}

bool TObstacleStaticPolygonal::IsSegmentClear(const Vector2 &from, const Vector2 &to) const {
  const Vector2 min{std::min(from.x, to.x), std::min(from.y, to.y)};
  const Vector2 max{std::max(from.x, to.x), std::max(from.y, to.y)};
  if (!BoxOverlaps(min, max)) {
    return true;
  }
  if (!IsOutside(from) || !IsOutside(to)) {
    return false;
  }
  const std::uint32_t count = Points.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (IntersectSegmentsProper(from, to, Points[i == 0 ? count - 1 : i - 1], Points[i], nullptr)) {
      return false;
    }
  }
  return true;
}

bool TObstacleStaticPolygonal::Overlaps(const TObstacleStaticPolygonal &a,
                                        const TObstacleStaticPolygonal &b) {
  if (b.Min.x > a.Max.x || a.Min.x > b.Max.x || b.Min.y > a.Max.y || a.Min.y > b.Max.y) {
    return false;
  }
  const std::uint32_t countA = a.Points.size();
  const std::uint32_t countB = b.Points.size();
  for (std::uint32_t i = 0; i < countA; ++i) {
    const Vector2 &a0 = a.Points[i == 0 ? countA - 1 : i - 1];
    for (std::uint32_t j = 0; j < countB; ++j) {
      if (IntersectSegmentsProper(a0, a.Points[i], b.Points[j == 0 ? countB - 1 : j - 1],
                                  b.Points[j], nullptr)) {
        return true;
      }
    }
  }
  if (countA == 0 || countB == 0) {
    return false;
  }
  return !(a.IsOutside(b.Points[0]) && b.IsOutside(a.Points[0]));
}

bool TObstacleStaticPolygonal::FindSegmentHit(const Vector2 &origin, const Vector2 &direction,
                                              float start, float end, const Vector2 &segmentMin,
                                              const Vector2 &segmentMax, THit &hit) const {
  if (!BoxOverlaps(segmentMin, segmentMax) || Points.empty()) {
    return false;
  }
  const Vector2 from = Add(origin, Scale(direction, start));
  const Vector2 to = Add(origin, Scale(direction, end));
  const std::uint32_t count = Points.size();
  if (!IsOutside(from)) {
    float best = kLargestFloat;
    std::uint32_t bestEdge = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const Vector2 &p = Points[i == 0 ? count - 1 : i - 1];
      const Vector2 edge = Sub(Points[i], p);
      const float edgeSquared = LengthSquared(edge);
      if (!(edgeSquared > 0.0f)) {
        continue;
      }
      const float cross = Cross(edge, Sub(from, p));
      const float distanceSquared = cross * cross / edgeSquared;
      if (distanceSquared < best) {
        best = distanceSquared;
        bestEdge = i;
      }
    }
    hit.Normal = EdgeNormal(bestEdge);
    hit.Point = Add(from, Scale(hit.Normal, std::sqrt(best) + kExitClearance));
    return true;
  }
  bool found = false;
  float nearest = kLargestFloat;
  for (std::uint32_t i = 0; i < count; ++i) {
    Vector2 point;
    if (IntersectSegmentsProper(from, to, Points[i == 0 ? count - 1 : i - 1], Points[i], &point)) {
      const float distanceSquared = LengthSquared(Sub(point, from));
      if (distanceSquared < nearest) {
        nearest = distanceSquared;
        hit.Point = point;
        hit.Normal = EdgeNormal(i);
        found = true;
      }
    }
  }
  return found;
}

} // namespace Qelvane::IA
