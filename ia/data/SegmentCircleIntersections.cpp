#include "ia/data/SegmentCircleIntersections.h"

#include <cmath>

namespace Qelvane::IA {

namespace {

// The segment-against-segment terms shared by the three crossing forms.
struct TSegmentCrossTerms {
  float Den, Nt, Nu;
};

TSegmentCrossTerms SegmentCrossTerms(const TPlaneSegment &s1, const TPlaneSegment &s2) {
  const float d1x = s1.bx - s1.ax;
  const float d1y = s1.by - s1.ay;
  const float d2x = s2.bx - s2.ax;
  const float d2y = s2.by - s2.ay;
  const float wy = s1.ay - s2.ay;
  const float wx = s1.ax - s2.ax;
  return {d1x * d2y - d2x * d1y, wy * d2x - wx * d2y, wy * d1x - wx * d1y};
}

bool InUnitRange(float t) {
  return t >= 0.0f && t <= 1.0f;
}

// The circle-against-line terms shared by the parameter and crossing forms.
struct TCircleLineTerms {
  float Dx, Dy, Dd, B, C, Disc;
};

TCircleLineTerms CircleLineTerms(const TPlaneCircle &circle, const TPlaneSegment &s) {
  TCircleLineTerms terms{};
  terms.Dx = s.bx - s.ax;
  terms.Dy = s.by - s.ay;
  const float wx = s.ax - circle.cx;
  const float wy = s.ay - circle.cy;
  terms.Dd = terms.Dx * terms.Dx + terms.Dy * terms.Dy;
  terms.B = wy * terms.Dy + wx * terms.Dx;
  terms.C = wx * wx + wy * wy - circle.r * circle.r;
  terms.Disc = terms.B * terms.B - terms.C * terms.Dd;
  return terms;
}

void WritePoint(Vector2 *out, const Vector2 &point) {
  if (out != nullptr) {
    *out = point;
  }
}

// The degenerate and tangent answers, common to the segment and line forms; true when answered.
bool CircleSpecialCases(const TPlaneSegment &s, const TCircleLineTerms &terms, Vector2 *first,
                        Vector2 *second, int &answer) {
  if (terms.Dd == 0.0f) {
    answer = terms.C == 0.0f ? kPlaneOnePoint : kPlaneNoCrossing;
    if (answer == kPlaneOnePoint) {
      WritePoint(first, {s.ax, s.ay});
      WritePoint(second, {s.ax, s.ay});
    }
    return true;
  }
  if (terms.Disc < 0.0f) {
    answer = kPlaneNoCrossing;
    return true;
  }
  if (terms.Disc == 0.0f) {
    const float t = (-1.0f / terms.Dd) * terms.B;
    if (!InUnitRange(t)) {
      answer = kPlaneNoCrossing;
      return true;
    }
    answer = kPlaneOnePoint;
    if (first != nullptr || second != nullptr) {
      const Vector2 point = PointAtParameter(s, t);
      WritePoint(first, point);
      WritePoint(second, point);
    }
    return true;
  }
  return false;
}

} // namespace

TPlaneSegment MakeSegment(const Vector2 &p, const Vector2 &q) {
  return {p.x, p.y, q.x, q.y};
}

TPlaneSegment MakeSegment(float px, float py, float qx, float qy) {
  return {px, py, qx, qy};
}

Vector2 PointAtParameter(const TPlaneSegment &s, float t) {
  if (t < 0.5f) {
    return {s.ax + t * (s.bx - s.ax), s.ay + t * (s.by - s.ay)};
  }
  const float back = 1.0f - t;
  return {s.bx + back * (s.ax - s.bx), s.by + back * (s.ay - s.by)};
}

bool IsOnPositiveSide(const TPlaneSegment &originNormal, const Vector2 &p) {
  return (p.x - originNormal.ax) * originNormal.bx + (p.y - originNormal.ay) * originNormal.by >=
         0.0f;
}

bool CompareClampedProjections(const TPlaneSegment &twoVectors, const Vector2 &p) {
  const float cu = std::fmin(std::fmax(p.x * twoVectors.ax + p.y * twoVectors.ay, 0.0f), 1.0f);
  const float cv = std::fmin(std::fmax(p.x * twoVectors.bx + p.y * twoVectors.by, 0.0f), 1.0f);
  return !(1.0f - (cu + 1.0f) / 2.0f < 1.0f - (cv + 1.0f) / 2.0f);
}

Vector2 ClosestPointOnSegment(const Vector2 &p, const TPlaneSegment &s) {
  const float dx = s.bx - s.ax;
  const float dy = s.by - s.ay;
  if (dx == 0.0f && dy == 0.0f) {
    return {s.ax, s.ay};
  }
  const float t = ((p.y - s.ay) * dy + (p.x - s.ax) * dx) / (dy * dy + dx * dx);
  if (!(t > 0.0f)) {
    return {s.ax, s.ay};
  }
  if (t >= 1.0f) {
    return {s.bx, s.by};
  }
  return PointAtParameter(s, t);
}

int IntersectSegments(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out) {
  const TSegmentCrossTerms terms = SegmentCrossTerms(s1, s2);
  if (terms.Den == 0.0f) {
    return terms.Nt == 0.0f && terms.Nu == 0.0f ? kPlaneCollinear : kPlaneParallel;
  }
  const float inverse = 1.0f / terms.Den;
  const float t = inverse * terms.Nt;
  const float u = inverse * terms.Nu;
  if (!InUnitRange(t) || !InUnitRange(u)) {
    return kPlaneNoCrossing;
  }
  if (out != nullptr) {
    *out = PointAtParameter(s1, t);
  }
  return kPlaneOnePoint;
}

int IntersectSegmentWithHalfLine(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out) {
  const TSegmentCrossTerms terms = SegmentCrossTerms(s1, s2);
  if (terms.Den == 0.0f) {
    return terms.Nt == 0.0f && terms.Nu == 0.0f ? kPlaneCollinear : kPlaneParallel;
  }
  const float inverse = 1.0f / terms.Den;
  const float t = inverse * terms.Nt;
  const float u = inverse * terms.Nu;
  if (!InUnitRange(t) || !(u <= 1.0f)) {
    return kPlaneNoCrossing;
  }
  if (out != nullptr) {
    *out = PointAtParameter(s2, u);
  }
  return kPlaneOnePoint;
}

int IntersectSegmentWithLine(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out) {
  const TSegmentCrossTerms terms = SegmentCrossTerms(s1, s2);
  if (terms.Den == 0.0f) {
    return terms.Nt == 0.0f && terms.Nu == 0.0f ? kPlaneCollinear : kPlaneParallel;
  }
  const float t = (1.0f / terms.Den) * terms.Nt;
  if (!InUnitRange(t)) {
    return kPlaneNoCrossing;
  }
  if (out != nullptr) {
    *out = PointAtParameter(s1, t);
  }
  return kPlaneOnePoint;
}

bool CircleLineParameters(const TPlaneCircle &circle, const TPlaneSegment &s, float &t1,
                          float &t2) {
  const TCircleLineTerms terms = CircleLineTerms(circle, s);
  if (terms.Dd != 0.0f) {
    if (terms.Disc < 0.0f) {
      return false;
    }
    const float root = std::sqrt(terms.Disc);
    const float inverse = 1.0f / terms.Dd;
    t1 = (-terms.B - root) * inverse;
    t2 = (root - terms.B) * inverse;
    return true;
  }
  if (terms.C == 0.0f) {
    t1 = 0.0f;
    t2 = 0.0f;
    return true;
  }
  return false;
}

int IntersectCircleWithSegment(const TPlaneCircle &circle, const TPlaneSegment &s, Vector2 *first,
                               Vector2 *second) {
  const TCircleLineTerms terms = CircleLineTerms(circle, s);
  int answer = kPlaneNoCrossing;
  if (CircleSpecialCases(s, terms, first, second, answer)) {
    return answer;
  }
  const float root = std::sqrt(terms.Disc);
  const float inverse = 1.0f / terms.Dd;
  const float t1 = (-terms.B - root) * inverse;
  const float t2 = (root - terms.B) * inverse;
  const bool firstIn = InUnitRange(t1);
  const bool secondIn = InUnitRange(t2);
  const bool wantPoints = first != nullptr || second != nullptr;
  if (firstIn && secondIn) {
    if (wantPoints) {
      WritePoint(first, PointAtParameter(s, t1));
      WritePoint(second, PointAtParameter(s, t2));
    }
    return kPlaneTwoPoints;
  }
  if (firstIn || secondIn) {
    if (wantPoints) {
      const Vector2 point = PointAtParameter(s, firstIn ? t1 : t2);
      WritePoint(first, point);
      WritePoint(second, point);
    }
    return kPlaneOnePoint;
  }
  return kPlaneNoCrossing;
}

int IntersectCircleWithLine(const TPlaneCircle &circle, const TPlaneSegment &s, Vector2 *first,
                            Vector2 *second) {
  const TCircleLineTerms terms = CircleLineTerms(circle, s);
  int answer = kPlaneNoCrossing;
  if (CircleSpecialCases(s, terms, first, second, answer)) {
    return answer;
  }
  if (first != nullptr || second != nullptr) {
    const float root = std::sqrt(terms.Disc);
    const float inverse = 1.0f / terms.Dd;
    WritePoint(first, PointAtParameter(s, (-terms.B - root) * inverse));
    WritePoint(second, PointAtParameter(s, (root - terms.B) * inverse));
  }
  return kPlaneTwoPoints;
}

} // namespace Qelvane::IA
