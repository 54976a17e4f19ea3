#include "core/geometry2d/PolygonBooleans.h"

#include <cmath>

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

bool StatusOrder(const TDoubleSegment2D &a, const TDoubleSegment2D &b, const Double2 &p) {
  if (a == b) {
    return false;
  }
  const double ya = SweepYAt(a, p);
  const double yb = SweepYAt(b, p);
  if (ya == yb) {
    return ya <= p.y ? SweepSlopeLess(SweepSlopeOf(a), SweepSlopeOf(b))
                     : SweepSlopeLess(SweepSlopeOf(b), SweepSlopeOf(a));
  }
  if (std::fabs(ya - yb) / (std::fabs(ya) + std::fabs(yb)) < SweepRelativeTie) {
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
