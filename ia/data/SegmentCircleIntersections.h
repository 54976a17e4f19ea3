// Single-precision crossings of segments, lines and circles on the ground plane, as the
// simulation's path, formation and placement code uses them. They feed the lockstep simulation,
// so every formula keeps one order of operations and every returned point is taken from the
// nearer end of its segment: all machines compute the same bits.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane::IA {

// Four floats: a segment {ax, ay, bx, by}; also read as a point and a normal {ox, oy, nx, ny} or
// as two vectors {ux, uy, vx, vy} by the functions that say so.
struct TPlaneSegment {
  float ax, ay, bx, by;
};

struct TPlaneCircle {
  float cx, cy, r;
};

// Answers of the crossing functions.
enum TPlaneCrossing : int {
  kPlaneNoCrossing = 0,
  kPlaneParallel = 1,
  kPlaneCollinear = 2,
  kPlaneOnePoint = 3,
  kPlaneTwoPoints = 4,
};

// {p.x, p.y, q.x, q.y}.
TPlaneSegment MakeSegment(const Vector2 &p, const Vector2 &q);
TPlaneSegment MakeSegment(float px, float py, float qx, float qy);
// The point at parameter t of the segment, computed from A when t < 0.5, else from B.
Vector2 PointAtParameter(const TPlaneSegment &s, float t);
// (p − o)·n ≥ 0 for the segment read as {o, n}.
bool IsOnPositiveSide(const TPlaneSegment &originNormal, const Vector2 &p);
// With cu = p·u and cv = p·v each clamped to [0, 1]: true unless cu's rank exceeds cv's.
bool CompareClampedProjections(const TPlaneSegment &twoVectors, const Vector2 &p);
// The point of the segment nearest to p; A for a degenerate segment or a NaN parameter.
Vector2 ClosestPointOnSegment(const Vector2 &p, const TPlaneSegment &s);

// 3 when the segments cross (point at t on s1 written when out is not null), 2 collinear, 1
// parallel, 0 when they would meet beyond an end.
int IntersectSegments(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out);
// s2 taken as the half-line that ends at its B and runs back through its A without end.
int IntersectSegmentWithHalfLine(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out);
// s2 taken as its whole line; the point is on s1.
int IntersectSegmentWithLine(const TPlaneSegment &s1, const TPlaneSegment &s2, Vector2 *out);

// The parameters of the segment's line where it meets the circle, t1 ≤ t2; false when it misses
// (or, for a degenerate segment, when A is off the circle).
bool CircleLineParameters(const TPlaneCircle &circle, const TPlaneSegment &s, float &t1, float &t2);
// 4 entering and leaving (entry first), 3 one point within the segment (in both outputs), 0 none
// (a segment wholly inside included). Outputs may be null.
int IntersectCircleWithSegment(const TPlaneCircle &circle, const TPlaneSegment &s, Vector2 *first,
                               Vector2 *second);
// As IntersectCircleWithSegment, but two roots answer 4 wherever they lie on the line.
int IntersectCircleWithLine(const TPlaneCircle &circle, const TPlaneSegment &s, Vector2 *first,
                            Vector2 *second);

} // namespace Qelvane::IA
