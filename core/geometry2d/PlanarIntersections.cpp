#include "core/geometry2d/PlanarIntersections.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace Qelvane {

namespace {

bool PlanarAxisInHalfOpenRange(float p, float a, float b) {
  if (a == b) {
    return true;
  }
  return std::min(a, b) <= p && p < std::max(a, b);
}

// Parameters of the segment p0 + t·(p1 − p0) where it meets the circle, ordered; false when the
// discriminant is not positive.
bool PlanarSegmentCircleRoots(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                              float &t1, float &t2) {
  const Vector2 d{p1.x - p0.x, p1.y - p0.y};
  const float e = 2.0f * ((p0.x - c.x) * d.x + (p0.y - c.y) * d.y);
  const float f = d.x * d.x + d.y * d.y;
  const float g = ((p0.x * p0.x + p0.y * p0.y) + (c.x * c.x + c.y * c.y)) -
                  2.0f * (p0.x * c.x + p0.y * c.y) - r * r;
  const float discriminant = e * e - 4.0f * f * g;
  if (!(discriminant > 0.0f)) {
    return false;
  }
  const float root = std::sqrt(discriminant);
  t1 = (-e - root) / (2.0f * f);
  t2 = (root - e) / (2.0f * f);
  if (t2 < t1) {
    std::swap(t1, t2);
  }
  return true;
}

bool PlanarStrictlyInside(float t) {
  return 0.0f < t && t < 1.0f;
}

Vector2 PlanarAlong(const Vector2 &p0, const Vector2 &p1, float t) {
  return {p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
}

// 0 when the segment misses the circle, −3 when it lies inside, 1 when a root (t1 ≤ t2) lies
// strictly on the segment.
int PlanarSegmentAgainstCircle(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                               float &t1, float &t2) {
  if (!PlanarSegmentCircleRoots(p0, p1, c, r, t1, t2)) {
    return 0;
  }
  if (PlanarStrictlyInside(t1) || PlanarStrictlyInside(t2)) {
    return 1;
  }
  if ((t1 <= 0.0f && t2 <= 0.0f) || (t1 >= 1.0f && t2 >= 1.0f)) {
    return 0;
  }
  return -3;
}

} // namespace

bool InSegmentBox(const Vector2 &p, const Vector2 &a, const Vector2 &b) {
  return PlanarAxisInHalfOpenRange(p.x, a.x, b.x) && PlanarAxisInHalfOpenRange(p.y, a.y, b.y);
}

int IntersectLines2D(const Vector2 &p, const Vector2 &q, const Vector2 &r, const Vector2 &s,
                     Vector2 &point) {
  const float den = (q.y - p.y) * (s.x - r.x) - (s.y - r.y) * (q.x - p.x);
  if (den == 0.0f) {
    return 0;
  }
  const float m = s.x * r.y - s.y * r.x;
  const float o = q.x * p.y - q.y * p.x;
  const float inverse = 1.0f / den;
  point = {(m * (q.x - p.x) - (s.x - r.x) * o) * inverse,
           inverse * ((q.y - p.y) * m - (s.y - r.y) * o)};
  return 1;
}

int IntersectLineSegment2D(const Vector2 &p, const Vector2 &q, const Vector2 &r, const Vector2 &s,
                           Vector2 &point) {
  Vector2 x;
  if (IntersectLines2D(p, q, r, s, x) == 0 || !InSegmentBox(x, r, s)) {
    return 0;
  }
  point = x;
  return 1;
}

bool IntersectSegments2D(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0, const Vector2 &b1,
                         Vector2 &point) {
  Vector2 x;
  if (IntersectLines2D(a0, a1, b0, b1, x) == 0 || !InSegmentBox(x, a0, a1) ||
      !InSegmentBox(x, b0, b1)) {
    return false;
  }
  point = x;
  return true;
}

int IntersectCircles2D(const Vector2 &c1, float r1, const Vector2 &c2, float r2, Vector2 &p,
                       Vector2 &q) {
  if (c1.x == c2.x && c1.y == c2.y) {
    return r1 == r2 ? 255 : (r1 < r2 ? -1 : -2);
  }
  const Vector2 v{c2.x - c1.x, c2.y - c1.y};
  const float d2 = v.x * v.x + v.y * v.y;
  const float sum = r1 + r2, difference = r1 - r2;
  if (d2 >= sum * sum) {
    return 0;
  }
  if (d2 - difference * difference <= 0.0f) {
    return r1 < r2 ? -1 : -2;
  }
  const float k = std::sqrt((sum * sum - d2) * (d2 - difference * difference));
  const float e = r1 * r1 - r2 * r2;
  const float scale = 0.5f / d2;
  const Vector2 m{(c1.x + c2.x) * 0.5f, (c1.y + c2.y) * 0.5f};
  p = {m.x + (e * v.x + k * v.y) * scale, m.y + (e * v.y - k * v.x) * scale};
  q = {m.x + (e * v.x - k * v.y) * scale, m.y + (e * v.y + k * v.x) * scale};
  return 2;
}

int IntersectLineCircle2D(const Vector2 &c, float r, const Vector2 &a, const Vector2 &b, Vector2 &p,
                          Vector2 &q) {
  if (a.x == b.x) {
    const float dx = a.x - c.x;
    const float discriminant = r * r - dx * dx;
    if (!(discriminant > 0.0f)) {
      return 0;
    }
    const float root = std::sqrt(discriminant);
    p = {a.x, c.y - root};
    q = {a.x, c.y + root};
    return 2;
  }
  const float k = (b.y - a.y) / (b.x - a.x);
  const float t = a.y - a.x * k;
  // (1 + k²)x² + 2(k(t − c.y) − c.x)x + c.x² + (t − c.y)² − r² = 0
  const float u = t - c.y;
  const float qa = 1.0f + k * k;
  const float qb = 2.0f * (k * u - c.x);
  const float qc = (c.x * c.x + u * u) - r * r;
  const float discriminant = qb * qb - 4.0f * qa * qc;
  if (!(discriminant > 0.0f)) {
    return 0;
  }
  const float root = std::sqrt(discriminant);
  const float x1 = (-qb - root) / (2.0f * qa), x2 = (root - qb) / (2.0f * qa);
  p = {x1, k * x1 + t};
  q = {x2, k * x2 + t};
  return 2;
}

int IntersectSegmentCircle2D(const Vector2 &c, float r, const Vector2 &a, const Vector2 &b,
                             Vector2 &p, Vector2 &q) {
  Vector2 x1, x2;
  if (IntersectLineCircle2D(c, r, a, b, x1, x2) == 0) {
    return 0;
  }
  const bool first = InSegmentBox(x1, a, b), second = InSegmentBox(x2, a, b);
  if (first && second) {
    p = x1;
    q = x2;
    return 2;
  }
  if (first || second) {
    p = first ? x1 : x2;
    return 1;
  }
  return 0;
}

int ClipSegmentToCircle(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                        Vector2 &entry, Vector2 &exit) {
  float t1, t2;
  const int where = PlanarSegmentAgainstCircle(p0, p1, c, r, t1, t2);
  if (where != 1) {
    return where;
  }
  entry = PlanarStrictlyInside(t1) ? PlanarAlong(p0, p1, t1) : p0;
  exit = PlanarStrictlyInside(t2) ? PlanarAlong(p0, p1, t2) : p1;
  return 3;
}

int ClipSegmentToCircleSwapped(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                               Vector2 &entry, Vector2 &exit) {
  const int code = ClipSegmentToCircle(p0, p1, c, r, entry, exit);
  if (code == 3) {
    std::swap(entry, exit);
  }
  return code;
}

int SegmentOutsideCircle(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                         Vector2 first[2], Vector2 second[2]) {
  float t1, t2;
  const int where = PlanarSegmentAgainstCircle(p0, p1, c, r, t1, t2);
  if (where != 1) {
    return where;
  }
  int parts = 0;
  if (PlanarStrictlyInside(t1)) {
    first[0] = p0;
    first[1] = PlanarAlong(p0, p1, t1);
    ++parts;
  }
  if (PlanarStrictlyInside(t2)) {
    Vector2 *part = parts == 0 ? first : second;
    part[0] = PlanarAlong(p0, p1, t2);
    part[1] = p1;
    ++parts;
  }
  return parts;
}

bool SegmentsShareEndpoint(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                           const Vector2 &b1) {
  return a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1;
}

bool TriangleIntersectsRect(const Vector2 &a, const Vector2 &b, const Vector2 &c, const Box2 &rect) {
  Box2 box{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  for (const Vector2 *v : {&a, &b, &c}) {
    box.min = {std::min(box.min.x, v->x), std::min(box.min.y, v->y)};
    box.max = {std::max(box.max.x, v->x), std::max(box.max.y, v->y)};
  }
  if (rect.min.x > box.max.x || box.min.x > rect.max.x || rect.min.y > box.max.y ||
      box.min.y > rect.max.y) {
    return false;
  }
  const Vector2 centre{(rect.min.x + rect.max.x) * 0.5f, (rect.min.y + rect.max.y) * 0.5f};
  const Vector2 half{(rect.max.x - rect.min.x) * 0.5f, (rect.max.y - rect.min.y) * 0.5f};
  const Vector2 *corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const Vector2 &from = *corners[i];
    const Vector2 &to = *corners[(i + 1) % 3];
    const Vector2 n{-(to.y - from.y), to.x - from.x};
    const float pa = a.x * n.x + a.y * n.y, pb = b.x * n.x + b.y * n.y, pc = c.x * n.x + c.y * n.y;
    const float triangleMin = Min3(pa, pb, pc), triangleMax = Max3(pa, pb, pc);
    const float projected = centre.x * n.x + centre.y * n.y;
    const float spans[4] = {half.x * n.x + half.y * n.y, half.x * n.x - half.y * n.y,
                            -half.x * n.x + half.y * n.y, -half.x * n.x - half.y * n.y};
    const float rectMin = projected + *std::min_element(spans, spans + 4);
    const float rectMax = projected + *std::max_element(spans, spans + 4);
    if (rectMin > triangleMax || triangleMin > rectMax) {
      return false;
    }
  }
  return true;
}

bool QuadIntersectsRect(const Vector2 &a, const Vector2 &b, const Vector2 &c, const Vector2 &d,
                        const Box2 &rect) {
  return TriangleIntersectsRect(a, b, c, rect) || TriangleIntersectsRect(a, c, d, rect);
}

bool RectsOverlap(const Box2 &a, const Box2 &b) {
  return !(b.min.x > a.max.x || a.min.x > b.max.x) && !(b.min.y > a.max.y || a.min.y > b.max.y);
}

float Min3(float a, float b, float c) {
  return std::min(std::min(a, b), c);
}

float Max3(float a, float b, float c) {
  return std::max(std::max(a, b), c);
}

} // namespace Qelvane
