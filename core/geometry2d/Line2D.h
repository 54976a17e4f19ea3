// Lines of the plane in the single-precision form the path-geometry code uses: (nx, ny, d) with a
// point p on the line when n·p = d and on its negative side when n·p − d < 0. Segments are
// classified against a line and cut by it.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

struct Line2D {
  float nx, ny, d;
};

// The line through A and B, its normal (u.y, −u.x) for the direction u from A to B.
Line2D LineThroughPoints(const Vector2 &a, const Vector2 &b);
// The coordinate of p along the line's direction: ny·p.x − nx·p.y.
float LineParameter(const Line2D &line, const Vector2 &p);
void LineParameters(const Line2D &line, const Vector2 &a, const Vector2 &b, float &ta, float &tb);
// A and B lie on different sides (the negative side against the rest).
bool SegmentCrossesLine(const Line2D &line, const Vector2 &a, const Vector2 &b);
// 0 on the line, 1 both on the non-negative side, 2 both on the negative side, else the crossing
// point and 3 when A is on the negative side, 4 when it is not.
int ClassifySegmentAgainstLine(const Line2D &line, const Vector2 &a, const Vector2 &b,
                               Vector2 &crossing);
// The same, with 0 when both |n·(B − A)| and |n·A − d| are below the tolerance.
int ClassifySegmentAgainstLineWithin(const Line2D &line, const Vector2 &a, const Vector2 &b,
                                     float tolerance, Vector2 &crossing);
// The crossing point of a segment that crosses the line; false otherwise.
bool SegmentCrossingPoint(const Line2D &line, const Vector2 &a, const Vector2 &b, Vector2 &crossing);

} // namespace Qelvane
