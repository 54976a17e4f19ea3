// Angles between 2D vectors and the intersection of two segments in double precision: the
// primitives of the polygon graph's sweep and of its ring walks. Numbers compare exactly unless a
// step says otherwise; degenerate input gives not-a-number rather than an error.
#pragma once

#include "core/geometry2d/Double2.h"

namespace Qelvane {

// A segment from (x0, y0) to (x1, y1).
struct TDoubleSegment2D {
  double x0, y0, x1, y1;
  Double2 Start() const { return {x0, y0}; }
  Double2 End() const { return {x1, y1}; }
  bool operator==(const TDoubleSegment2D &) const = default;
};

// Where a point lies against a segment in (x, then y) order of its two ends.
struct TSegmentClassification {
  bool AtOrBeforeLower;
  bool BetweenEnds;
  bool AtOrAfterUpper;
  bool operator==(const TSegmentClassification &) const = default;
};

// The angle in [-π, π] that turns u onto v, counter-clockwise positive; opposite vectors give +π.
double SignedAngleBetween(const Double2 &u, const Double2 &v);
// min(b, c) ≤ a ≤ max(b, c).
bool IsBetween(double a, double b, double c);
// The common point of two segments (ends included); collinear segments answer one shared point
// only when their lines' offsets agree in each segment's own direction.
bool IntersectSegments(const TDoubleSegment2D &s1, const TDoubleSegment2D &s2, Double2 &out);
// IntersectSegments that also answers false when the segments share an end exactly; out is
// rounded to multiples of step when step > 0, whatever the answer.
bool CrossSegments(const TDoubleSegment2D &s1, const TDoubleSegment2D &s2, Double2 &out,
                   double step);
// The point against the segment's ends ordered by (x, then y).
TSegmentClassification ClassifyAgainstSegment(const Double2 &point,
                                              const TDoubleSegment2D &segment);

} // namespace Qelvane
