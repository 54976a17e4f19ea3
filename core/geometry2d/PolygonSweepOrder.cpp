#include "core/geometry2d/PolygonBooleans.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qelvane::PolygonBooleans {

namespace {

// The largest float: the slope of a vertical segment in the cross-multiplied comparison.
constexpr double SweepVerticalSlope = 3.4028234663852886e38;
// Below this relative difference two y values count as a near-tie, broken at the crossing.
constexpr double SweepRelativeTie = 1e-5;

// Run and rise of a segment from its left (lower) end to its right end.
struct TSweepSlope {
  double run;
  double rise;
  bool vertical;
};

TSweepSlope SweepSlopeOf(const TDoubleSegment2D &s) {
  const Double2 start = s.Start(), end = s.End();
  const bool forward = Double2Math::LessXY(start, end);
  const Double2 low = forward ? start : end;
  const Double2 high = forward ? end : start;
  return {std::fabs(high.x - low.x), high.y - low.y, s.x0 == s.x1};
}

bool SweepSlopeLess(const TSweepSlope &s, const TSweepSlope &t) {
  const double left = s.vertical ? SweepVerticalSlope : t.run * s.rise;
  const double right = t.vertical ? SweepVerticalSlope : s.run * t.rise;
  return left < right;
}

double SweepYAt(const TDoubleSegment2D &s, const Double2 &p) {
  if (s.x0 == s.x1) {
    return p.y;
  }
  if (p.x == s.x0) {
    return s.y0;
  }
  if (p.x == s.x1) {
    return s.y1;
  }
  return s.y0 + (p.x - s.x0) * (s.y1 - s.y0) / (s.x1 - s.x0);
}

// Bound on the rounding of SweepYAt within a segment's x range, relative to the sum of its end
// magnitudes: a few operations of 2^-53 each, taken a hundredfold.
constexpr double SweepRoundingBound = 1e-13;
// The near-tie band widened by 1%, so that the rounding of the tie ratio itself cannot decide.
constexpr double SweepTieMargin = SweepRelativeTie * 1.01;
// A stable interval stops this little short of where its margin could first run out.
constexpr double SweepReachShare = 0.999999;

TDoubleSegment2D SweepSegmentOf(const TPolygon2DGraph_Edge *e) {
  return {e->Start->x, e->Start->y, e->End->x, e->End->y};
}

} // namespace

Double2 SnapPoint(const Double2 &point, double step) {
  return {std::floor(point.x / step + 0.5) * step, std::floor(point.y / step + 0.5) * step};
}

void RoundToGrid(TPolygon2DGraph &graph) {
  for (const TPolygon2DGraph::TEdgeRef &edge : graph.Edges) {
    TPolygon2DGraph_Vertex &v = *edge->Start;
    v.x = std::floor(v.x * 1000.0 + 0.5) * GridStep;
    v.y = std::floor(v.y * 1000.0 + 0.5) * GridStep;
  }
}

double StatusYAt(const TDoubleSegment2D &s, const Double2 &p) { return SweepYAt(s, p); }

bool StatusOrderAt(const TDoubleSegment2D &a, double ya, const TDoubleSegment2D &b, double yb,
                   const Double2 &p) {
  if (a == b) {
    return false;
  }
  if (ya == yb) {
    return ya <= p.y ? SweepSlopeLess(SweepSlopeOf(a), SweepSlopeOf(b))
                     : SweepSlopeLess(SweepSlopeOf(b), SweepSlopeOf(a));
  }
  const double gap = std::fabs(ya - yb), size = std::fabs(ya) + std::fabs(yb);
  // A gap of twice the relative tie is no near-tie whatever the rounding of the quotient, which
  // is then not needed.
  if (!(gap > 2 * SweepRelativeTie * size) && gap / size < SweepRelativeTie) {
    Double2 crossing;
    if (IntersectSegments(a, b, crossing)) {
      crossing = SnapPoint(crossing, GridStep);
      const bool behind = crossing.x < p.x || (crossing.x == p.x && crossing.y <= p.y);
      return behind ? SweepSlopeLess(SweepSlopeOf(a), SweepSlopeOf(b))
                    : SweepSlopeLess(SweepSlopeOf(b), SweepSlopeOf(a));
    }
  }
  return ya < yb;
}

bool StatusOrder(const TDoubleSegment2D &a, const TDoubleSegment2D &b, const Double2 &p) {
  return StatusOrderAt(a, SweepYAt(a, p), b, SweepYAt(b, p), p);
}

TSweepInterval StatusOrderStableInterval(const TDoubleSegment2D &lower,
                                         const TDoubleSegment2D &upper, const Double2 &p) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const TSweepInterval none{{infinity, infinity}, {-infinity, -infinity}};
  // Every sweep point whose x lies in [from, to].
  const auto columns = [](double from, double to) {
    return TSweepInterval{{from, -infinity}, {to, infinity}};
  };
  if (lower == upper) {
    // Equal segments are never before each other.
    return columns(-infinity, infinity);
  }
  // A vertical segment's y follows the sweep point's y.
  if (lower.x0 == lower.x1 || upper.x0 == upper.x1) {
    return none;
  }
  const double from = std::max(std::min(lower.x0, lower.x1), std::min(upper.x0, upper.x1));
  const double to = std::min(std::max(lower.x0, lower.x1), std::max(upper.x0, upper.x1));
  if (!(from <= p.x && p.x <= to)) {
    return none;
  }
  const double ya = SweepYAt(lower, p), yb = SweepYAt(upper, p);
  const TSweepSlope slopeLower = SweepSlopeOf(lower), slopeUpper = SweepSlopeOf(upper);
  if (ya == yb) {
    // Level at this x (a shared end, typically): every sweep point of this x sees the same y
    // values, and the slopes decide on each side of their y.
    const TSweepInterval below{{p.x, -infinity}, {p.x, std::nextafter(ya, -infinity)}};
    const TSweepInterval above{{p.x, ya}, {p.x, infinity}};
    const bool belowSafe = !SweepSlopeLess(slopeLower, slopeUpper);
    const bool aboveSafe = !SweepSlopeLess(slopeUpper, slopeLower);
    if (belowSafe && aboveSafe) {
      return columns(p.x, p.x);
    }
    if (belowSafe && below.Holds(p)) {
      return below;
    }
    if (aboveSafe && above.Holds(p)) {
      return above;
    }
    return none;
  }
  const double sa = (lower.y1 - lower.y0) / (lower.x1 - lower.x0);
  const double sb = (upper.y1 - upper.y0) / (upper.x1 - upper.x0);
  const double steepness = std::fabs(sa) + std::fabs(sb);
  const double error =
      SweepRoundingBound * (std::fabs(lower.y0) + std::fabs(lower.y1) + std::fabs(upper.y0) +
                            std::fabs(upper.y1));
  // The gap left at p once both y values may be off by their rounding: while it stays positive
  // the computed y values are neither equal nor reversed.
  const double clear = (yb - ya) - 4 * error * (1 + SweepTieMargin);
  if (!(clear > 0)) {
    return none;
  }
  // The gap changes by sb - sa per unit of x (known up to the rounding of the slopes); a margin
  // lasts, on each side, until it could have closed at the fastest rate it shrinks there.
  const double opening = sb - sa, slack = SweepRoundingBound * steepness;
  const auto interval = [&](double margin, double growth, double limitFrom, double limitTo) {
    const double shrinkAhead = slack + growth - opening, shrinkBehind = slack + growth + opening;
    const double ahead = shrinkAhead > 0 ? SweepReachShare * margin / shrinkAhead : infinity;
    const double behind = shrinkBehind > 0 ? SweepReachShare * margin / shrinkBehind : infinity;
    return columns(std::max(std::max(p.x - behind, from), limitFrom),
                   std::min(std::min(p.x + ahead, to), limitTo));
  };
  // Near-ties are broken at the segments' snapped crossing, which does not depend on the sweep
  // point: on the side of it where p lies, the tie answer is fixed. When it does not put upper
  // first, only the gap matters, up to the crossing.
  Double2 crossing;
  if (!IntersectSegments(upper, lower, crossing)) {
    return interval(clear, 0, -infinity, infinity);
  }
  crossing = SnapPoint(crossing, GridStep);
  if (crossing.x > p.x && !SweepSlopeLess(slopeLower, slopeUpper)) {
    return interval(clear, 0, -infinity, std::nextafter(crossing.x, -infinity));
  }
  if (crossing.x < p.x && !SweepSlopeLess(slopeUpper, slopeLower)) {
    return interval(clear, 0, std::nextafter(crossing.x, infinity), infinity);
  }
  // Otherwise the gap must stay clear of the near-tie band as well, which widens at most by the
  // band's share of both slopes.
  const double band = clear - SweepTieMargin * (std::fabs(ya) + std::fabs(yb));
  if (!(band > 0)) {
    return none;
  }
  return interval(band, SweepTieMargin * steepness * (1 + SweepRoundingBound), -infinity, infinity);
}

bool SharedVertexOrder(const TPolygon2DGraph_Edge *a, const TPolygon2DGraph_Edge *b) {
  const TPolygon2DGraph_Vertex *t = a->CommonVertex(b);
  const TDoubleSegment2D sa = SweepSegmentOf(a), sb = SweepSegmentOf(b);
  if (t == nullptr) {
    const double lowA = std::fmin(sa.x0, sa.x1), highA = std::fmax(sa.x0, sa.x1);
    const double lowB = std::fmin(sb.x0, sb.x1), highB = std::fmax(sb.x0, sb.x1);
    const double u = (std::fmax(lowA, lowB) + std::fmin(highA, highB)) / 2.0;
    const auto yAt = [u](const TDoubleSegment2D &s) {
      if (s.x0 == s.x1) {
        return (s.y0 + s.y1) / 2.0;
      }
      return s.y0 + (u - s.x0) * (s.y1 - s.y0) / (s.x1 - s.x0);
    };
    return yAt(sb) > yAt(sa);
  }
  const bool lowerOfA = a->LowerEndpoint() == t, lowerOfB = b->LowerEndpoint() == t;
  if (lowerOfA && lowerOfB) {
    return SweepSlopeLess(SweepSlopeOf(sa), SweepSlopeOf(sb));
  }
  if (!lowerOfA && !lowerOfB) {
    return SweepSlopeLess(SweepSlopeOf(sb), SweepSlopeOf(sa));
  }
  if (sa.x0 != sa.x1) {
    return !a->Touches(b->UpperEndpoint());
  }
  return b->Touches(a->UpperEndpoint());
}

} // namespace Qelvane::PolygonBooleans
