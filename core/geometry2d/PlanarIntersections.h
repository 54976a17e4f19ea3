// Single-precision intersections on the plane (x, y): lines, segments and circles, a triangle or
// quadrilateral against an axis-aligned rectangle, and rectangle overlap. Movement code crosses
// segments, the terrain-zone queries sort triangles into grid cells, and the interface overlaps
// rectangles. Segment membership is half-open (the larger end of each axis is excluded), so that a
// point on a shared end belongs to one segment only.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// On each axis where a and b differ, min(a, b) ≤ p < max(a, b); equal axes are not tested.
bool InSegmentBox(const Vector2 &p, const Vector2 &a, const Vector2 &b);
// The crossing of the lines (p, q) and (r, s): 1 with the point, 0 when parallel (or collinear).
int IntersectLines2D(const Vector2 &p, const Vector2 &q, const Vector2 &r, const Vector2 &s,
                     Vector2 &point);
// The crossing of the line (p, q) with the segment (r, s): 1 or 0.
int IntersectLineSegment2D(const Vector2 &p, const Vector2 &q, const Vector2 &r, const Vector2 &s,
                           Vector2 &point);
// The crossing of two segments.
bool IntersectSegments2D(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0, const Vector2 &b1,
                         Vector2 &point);
// 2 with the two crossing points, 0 apart (touching outside included), −1 the first inside the
// second, −2 the second inside the first, 255 the same circle.
int IntersectCircles2D(const Vector2 &c1, float r1, const Vector2 &c2, float r2, Vector2 &p,
                       Vector2 &q);
// 2 with both points where the line (a, b) crosses the circle; 0 otherwise (tangents included).
int IntersectLineCircle2D(const Vector2 &c, float r, const Vector2 &a, const Vector2 &b, Vector2 &p,
                          Vector2 &q);
// The crossings of the line that lie on the segment (a, b): 2, 1 (in p) or 0.
int IntersectSegmentCircle2D(const Vector2 &c, float r, const Vector2 &a, const Vector2 &b,
                             Vector2 &p, Vector2 &q);
// The part of the segment inside the circle: 3 with entry and exit, −3 when the whole segment is
// inside, 0 when it misses the circle.
int ClipSegmentToCircle(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                        Vector2 &entry, Vector2 &exit);
// ClipSegmentToCircle with entry and exit exchanged when the answer is 3.
int ClipSegmentToCircleSwapped(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                               Vector2 &entry, Vector2 &exit);
// The parts of the segment outside the circle (1 or 2, the first found in `first`); 0 when the
// segment misses the circle and −3 when it lies inside, as ClipSegmentToCircle.
int SegmentOutsideCircle(const Vector2 &p0, const Vector2 &p1, const Vector2 &c, float r,
                         Vector2 first[2], Vector2 second[2]);
// An end of one segment equals an end of the other exactly.
bool SegmentsShareEndpoint(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0, const Vector2 &b1);
// Separating-axis test of a triangle and a rectangle; touching intersects.
bool TriangleIntersectsRect(const Vector2 &a, const Vector2 &b, const Vector2 &c, const Box2 &rect);
// The quadrilateral as the triangles (a, b, c) and (a, c, d).
bool QuadIntersectsRect(const Vector2 &a, const Vector2 &b, const Vector2 &c, const Vector2 &d,
                        const Box2 &rect);
// Overlap on x and y; touching rectangles overlap.
bool RectsOverlap(const Box2 &a, const Box2 &b);
float Min3(float a, float b, float c);
float Max3(float a, float b, float c);

} // namespace Qelvane
