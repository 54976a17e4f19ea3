#include "core/geometry2d/ConvexDecomposition.h"

#include "core/geometry2d/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace Qelvane {

namespace {

// Turn at b of a -> b -> c: negative for a right (clockwise) turn, the convex turn of a ring whose
// inside lies on the right.
double EarTurn(const Double2 &a, const Double2 &b, const Double2 &c) {
  return Double2Math::Cross(Double2Math::Subtract(b, a), Double2Math::Subtract(c, b));
}

// p inside or on the clockwise triangle a, b, c.
bool EarContains(const Double2 &a, const Double2 &b, const Double2 &c, const Double2 &p) {
  return EarTurn(a, b, p) <= 0 && EarTurn(b, c, p) <= 0 && EarTurn(c, a, p) <= 0;
}

// p inside or on the triangle a, b, c of either orientation.
bool EarTriangleHolds(const Double2 &a, const Double2 &b, const Double2 &c, const Double2 &p) {
  const double ab = EarTurn(a, b, p), bc = EarTurn(b, c, p), ca = EarTurn(c, a, p);
  return (ab <= 0 && bc <= 0 && ca <= 0) || (ab >= 0 && bc >= 0 && ca >= 0);
}

constexpr std::uint32_t EarNone = std::numeric_limits<std::uint32_t>::max();

// Rings as circular lists of corners over one point array, so that holes can be spliced in and
// ears cut off without moving points. Corners with equal points stay distinct (the two ends of a
// bridge).
struct TEarRings {
  evector<Double2> Points;
  evector<std::uint32_t> Next;
  evector<std::uint32_t> Prev;

  std::uint32_t NewCorner(const Double2 &p) {
    Points.push_back(p);
    Next.push_back(EarNone);
    Prev.push_back(EarNone);
    return Points.size() - 1;
  }
  void Link(std::uint32_t a, std::uint32_t b) {
    Next[a] = b;
    Prev[b] = a;
  }
  // Appends a closed ring; returns its first corner.
  std::uint32_t AddRing(const TPolygon2D::TPointList &points) {
    const std::uint32_t first = Points.size();
    for (const Double2 &p : points) {
      NewCorner(p);
    }
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      Link(first + i, first + (i + 1) % points.size());
    }
    return first;
  }
  double Turn(std::uint32_t i) const {
    return EarTurn(Points[Prev[i]], Points[i], Points[Next[i]]);
  }
  // A chord from corner i towards q starts on the inside of the ring.
  bool LocallyInside(std::uint32_t i, const Double2 &q) const {
    const Double2 &a = Points[Prev[i]], &p = Points[i], &b = Points[Next[i]];
    const bool rightOfIn = EarTurn(a, p, q) <= 0, rightOfOut = EarTurn(p, b, q) <= 0;
    return Turn(i) < 0 ? rightOfIn && rightOfOut : rightOfIn || rightOfOut;
  }
  // The segment between corners a and b meets no edge of their ring away from both.
  bool ChordClear(std::uint32_t a, std::uint32_t b) const {
    const TDoubleSegment2D chord{Points[a].x, Points[a].y, Points[b].x, Points[b].y};
    std::uint32_t i = a;
    do {
      const std::uint32_t j = Next[i];
      const Double2 &p = Points[i], &q = Points[j];
      const bool touches = p == Points[a] || p == Points[b] || q == Points[a] || q == Points[b];
      Double2 point;
      if (!touches && IntersectSegments(chord, {p.x, p.y, q.x, q.y}, point)) {
        return false;
      }
      i = j;
    } while (i != a);
    return true;
  }
};

// The corner that a hole's leftmost corner can see to its left: the nearer end of the closest
// upward edge (an edge with the inside on its right, facing the hole) met by a ray towards -x,
// or the reflex corner inside the triangle between them that is closest in angle to the ray.
std::uint32_t EarBridgeTarget(const TEarRings &rings, std::uint32_t start, std::uint32_t hole) {
  const Double2 h = rings.Points[hole];
  double nearest = -std::numeric_limits<double>::infinity();
  std::uint32_t target = EarNone;
  std::uint32_t i = start;
  do {
    const Double2 &p = rings.Points[i], &q = rings.Points[rings.Next[i]];
    if (p.y <= h.y && h.y <= q.y && p.y != q.y) {
      const double x = p.x + (h.y - p.y) * (q.x - p.x) / (q.y - p.y);
      if (x <= h.x && x > nearest) {
        nearest = x;
        target = p.x < q.x ? i : rings.Next[i];
        if (x == h.x) {
          return target;
        }
      }
    }
    i = rings.Next[i];
  } while (i != start);
  if (target == EarNone) {
    return EarNone;
  }
  const Double2 m = rings.Points[target];
  const Double2 crossing{nearest, h.y};
  double bestTangent = std::numeric_limits<double>::infinity();
  const std::uint32_t stop = target;
  i = target;
  do {
    const Double2 &p = rings.Points[i];
    if (h.x >= p.x && p.x >= m.x && h.x != p.x && EarTriangleHolds(h, crossing, m, p) &&
        rings.LocallyInside(i, h)) {
      const double tangent = std::fabs(h.y - p.y) / (h.x - p.x);
      if (tangent < bestTangent || (tangent == bestTangent && p.x > rings.Points[target].x)) {
        bestTangent = tangent;
        target = i;
      }
    }
    i = rings.Next[i];
  } while (i != stop);
  return target;
}

// Splices each hole into the outer ring with a bridge there and back, leftmost holes first, so
// that the ray of a hole never meets a hole not spliced yet.
void EarSpliceHoles(TEarRings &rings, std::uint32_t outer, const evector<std::uint32_t> &holes) {
  evector<std::uint32_t> leftmost;
  for (std::uint32_t start : holes) {
    std::uint32_t best = start;
    for (std::uint32_t i = rings.Next[start]; i != start; i = rings.Next[i]) {
      if (Double2Math::LessXY(rings.Points[i], rings.Points[best])) {
        best = i;
      }
    }
    leftmost.push_back(best);
  }
  std::stable_sort(leftmost.begin(), leftmost.end(), [&rings](std::uint32_t a, std::uint32_t b) {
    return Double2Math::LessXY(rings.Points[a], rings.Points[b]);
  });
  for (std::uint32_t hole : leftmost) {
    const std::uint32_t target = EarBridgeTarget(rings, outer, hole);
    if (target == EarNone) {
      // Not inside this ring after all: nothing to cut around.
      continue;
    }
    // target -> hole -> ... -> before hole -> hole' -> target' -> after target.
    const std::uint32_t afterTarget = rings.Next[target], beforeHole = rings.Prev[hole];
    const std::uint32_t holeCopy = rings.NewCorner(rings.Points[hole]);
    const std::uint32_t targetCopy = rings.NewCorner(rings.Points[target]);
    rings.Link(target, hole);
    rings.Link(beforeHole, holeCopy);
    rings.Link(holeCopy, targetCopy);
    rings.Link(targetCopy, afterTarget);
  }
}

// The corners of the rings filed by a uniform grid of cells, so that the corners that might lie
// in an ear are found without a walk around the ring. Corners cut off stay filed and are skipped.
struct TEarGrid {
  // About this many corners share a cell when the corners spread evenly.
  static constexpr double CornersPerCell = 2;

  double MinX = 0, MinY = 0, CellWidth = 1, CellHeight = 1;
  std::uint32_t Columns = 1, Rows = 1;
  evector<evector<std::uint32_t>> Cells;

  TEarGrid(const TEarRings &rings, std::uint32_t start) {
    double maxX = rings.Points[start].x, maxY = rings.Points[start].y;
    MinX = maxX;
    MinY = maxY;
    std::uint32_t count = 0;
    std::uint32_t i = start;
    do {
      const Double2 &p = rings.Points[i];
      MinX = std::min(MinX, p.x);
      MinY = std::min(MinY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
      ++count;
      i = rings.Next[i];
    } while (i != start);
    const auto side = static_cast<std::uint32_t>(std::sqrt(count / CornersPerCell)) + 1;
    Columns = Rows = side;
    CellWidth = (maxX - MinX) / side;
    CellHeight = (maxY - MinY) / side;
    if (!(CellWidth > 0)) {
      CellWidth = 1;
    }
    if (!(CellHeight > 0)) {
      CellHeight = 1;
    }
    Cells.Resize(Columns * Rows);
    i = start;
    do {
      File(rings.Points[i], i);
      i = rings.Next[i];
    } while (i != start);
  }
  std::uint32_t Column(double x) const {
    const double at = (x - MinX) / CellWidth;
    return at <= 0 ? 0 : std::min(Columns - 1, static_cast<std::uint32_t>(at));
  }
  std::uint32_t Row(double y) const {
    const double at = (y - MinY) / CellHeight;
    return at <= 0 ? 0 : std::min(Rows - 1, static_cast<std::uint32_t>(at));
  }
  void File(const Double2 &p, std::uint32_t corner) {
    Cells[Row(p.y) * Columns + Column(p.x)].push_back(corner);
  }
  // Calls visit with every corner filed in the cells that the box touches, until it says stop.
  template <class TVisit>
  bool Any(double x0, double y0, double x1, double y1, const TVisit &visit) const {
    for (std::uint32_t row = Row(y0); row <= Row(y1); ++row) {
      for (std::uint32_t column = Column(x0); column <= Column(x1); ++column) {
        for (std::uint32_t corner : Cells[row * Columns + column]) {
          if (visit(corner)) {
            return true;
          }
        }
      }
    }
    return false;
  }
};

// Cuts the ring starting at start into triangles (clockwise corner triples). Straight corners go
// without a triangle; when no ear is left (rounding, touching corners) the ring is split along a
// clear inner chord and both parts go on.
void EarTriangulate(TEarRings &rings, std::uint32_t start,
                    evector<std::array<std::uint32_t, 3>> &triangles) {
  TEarGrid grid(rings, start);
  evector<bool> removed;
  removed.Resize(rings.Points.size(), false);
  evector<std::uint32_t> pending;
  pending.push_back(start);
  while (!pending.empty()) {
    std::uint32_t at = pending.back();
    pending.pop_back();
    std::uint32_t size = 1;
    for (std::uint32_t i = rings.Next[at]; i != at; i = rings.Next[i]) {
      ++size;
    }
    // Corners looked at since the last cut: a full round without one means no ear is left.
    std::uint32_t idle = 0;
    while (size > 3 && idle < size) {
      const std::uint32_t a = rings.Prev[at], c = rings.Next[at];
      const double turn = rings.Turn(at);
      bool ear = false;
      if (turn == 0) {
        // A straight corner (or a spike) holds no area.
        rings.Link(a, c);
        removed[at] = true;
        --size;
        at = c;
        idle = 0;
        continue;
      }
      if (turn < 0) {
        const Double2 &pa = rings.Points[a], &pb = rings.Points[at], &pc = rings.Points[c];
        // Only reflex corners can lie in an ear; corners on its own points are its copies.
        ear = !grid.Any(std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y}),
                        std::max({pa.x, pb.x, pc.x}), std::max({pa.y, pb.y, pc.y}),
                        [&](std::uint32_t i) {
                          const Double2 &p = rings.Points[i];
                          return !removed[i] && !(p == pa) && !(p == pb) && !(p == pc) &&
                                 rings.Turn(i) >= 0 && EarContains(pa, pb, pc, p);
                        });
      }
      if (ear) {
        triangles.push_back({a, at, c});
        rings.Link(a, c);
        removed[at] = true;
        --size;
        at = c;
        idle = 0;
      } else {
        at = rings.Next[at];
        ++idle;
      }
    }
    if (size == 3) {
      if (rings.Turn(at) < 0) {
        triangles.push_back({rings.Prev[at], at, rings.Next[at]});
      }
      continue;
    }
    if (size < 3) {
      continue;
    }
    // No ear: split along the first clear chord that starts and ends on the inside.
    for (std::uint32_t a = at, steps = 0; steps < size; a = rings.Next[a], ++steps) {
      std::uint32_t b = rings.Next[rings.Next[a]];
      for (; b != rings.Prev[a]; b = rings.Next[b]) {
        if (!(rings.Points[a] == rings.Points[b]) && rings.LocallyInside(a, rings.Points[b]) &&
            rings.LocallyInside(b, rings.Points[a]) && rings.ChordClear(a, b)) {
          break;
        }
      }
      if (b == rings.Prev[a]) {
        continue;
      }
      // a -> b -> ... -> a, and a' -> what followed a -> ... -> b' -> a'.
      const std::uint32_t afterA = rings.Next[a], beforeB = rings.Prev[b];
      const std::uint32_t aCopy = rings.NewCorner(rings.Points[a]);
      const std::uint32_t bCopy = rings.NewCorner(rings.Points[b]);
      removed.push_back(false);
      removed.push_back(false);
      grid.File(rings.Points[aCopy], aCopy);
      grid.File(rings.Points[bCopy], bCopy);
      rings.Link(a, b);
      rings.Link(aCopy, afterA);
      rings.Link(beforeB, bCopy);
      rings.Link(bCopy, aCopy);
      pending.push_back(a);
      pending.push_back(aCopy);
      break;
    }
  }
}

// Half-edges of the triangles, merged across shared sides while the merged piece stays convex:
// each side is looked at once, so pieces grow in time linear in the triangles.
struct TEarMerger {
  struct THalfEdge {
    std::uint32_t from, to, next, prev, twin;
    bool gone;
  };
  const evector<Double2> &Points;
  evector<THalfEdge> Edges;

  explicit TEarMerger(const evector<Double2> &points) : Points(points) {}

  void AddTriangles(const evector<std::array<std::uint32_t, 3>> &triangles) {
    // Sides are matched by their points, so that the two sides of a bridge match too.
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, std::uint32_t> open;
    for (const auto &t : triangles) {
      const std::uint32_t first = Edges.size();
      for (std::uint32_t k = 0; k < 3; ++k) {
        Edges.push_back(
            {t[k], t[(k + 1) % 3], first + (k + 1) % 3, first + (k + 2) % 3, EarNone, false});
      }
      for (std::uint32_t k = 0; k < 3; ++k) {
        THalfEdge &h = Edges[first + k];
        const Double2 &a = Points[h.from], &b = Points[h.to];
        if (!(a == a) || !(b == b)) {
          // Not a number: such a side matches nothing.
          continue;
        }
        const auto twin = open.find({{b.x, b.y}, {a.x, a.y}});
        if (twin != open.end() && Edges[twin->second].twin == EarNone) {
          h.twin = twin->second;
          Edges[twin->second].twin = first + k;
          open.erase(twin);
        } else {
          open.insert({{{a.x, a.y}, {b.x, b.y}}, first + k});
        }
      }
    }
  }

  // Removes every shared side whose two pieces make a convex piece together.
  void Merge() {
    for (std::uint32_t i = 0; i < Edges.size(); ++i) {
      THalfEdge &h = Edges[i];
      if (h.gone || h.twin == EarNone || h.twin < i) {
        continue;
      }
      THalfEdge &t = Edges[h.twin];
      // At h's start the merged piece comes in along h's predecessor and leaves along t's
      // successor; at h's end it comes in along t's predecessor and leaves along h's successor.
      const Double2 &u = Points[h.from], &v = Points[h.to];
      const Double2 &intoU = Points[Edges[h.prev].from], &outOfU = Points[Edges[t.next].to];
      const Double2 &intoV = Points[Edges[t.prev].from], &outOfV = Points[Edges[h.next].to];
      if (EarTurn(intoU, u, outOfU) > 0 || EarTurn(intoV, v, outOfV) > 0) {
        continue;
      }
      Edges[h.prev].next = t.next;
      Edges[t.next].prev = h.prev;
      Edges[t.prev].next = h.next;
      Edges[h.next].prev = t.prev;
      h.gone = t.gone = true;
    }
  }

  // The pieces as clockwise point lists, each from its first half-edge, in half-edge order.
  TPolygon2DGraph::TPolygonList Pieces() const {
    TPolygon2DGraph::TPolygonList pieces;
    evector<bool> seen;
    seen.Resize(Edges.size(), false);
    for (std::uint32_t i = 0; i < Edges.size(); ++i) {
      if (Edges[i].gone || seen[i]) {
        continue;
      }
      TPolygon2D piece;
      std::uint32_t e = i;
      do {
        seen[e] = true;
        const Double2 &p = Points[Edges[e].from];
        // The two ends of a bridge meet as equal points next to each other: one of them.
        if (piece.Points.empty() || !(piece.Points.back() == p)) {
          piece.Points.push_back(p);
        }
        e = Edges[e].next;
      } while (e != i);
      if (piece.Points.size() > 1 && piece.Points.front() == piece.Points.back()) {
        piece.Points.pop_back();
      }
      piece.UpdateConvexity();
      pieces.push_back(std::move(piece));
    }
    return pieces;
  }
};

} // namespace

TPolygon2DGraph::TPolygonList TConvexDecomposition::DecomposeByEars(const TPolygon2D &outline,
                                                                    const TPolygonList &holes) {
  TEarRings rings;
  if (outline.Points.size() < 3) {
    return {};
  }
  const std::uint32_t start = rings.AddRing(outline.Points);
  evector<std::uint32_t> holeStarts;
  for (const TPolygon2D &hole : holes) {
    if (hole.Points.size() >= 3) {
      holeStarts.push_back(rings.AddRing(hole.Points));
    }
  }
  EarSpliceHoles(rings, start, holeStarts);
  evector<std::array<std::uint32_t, 3>> triangles;
  EarTriangulate(rings, start, triangles);
  TEarMerger merger(rings.Points);
  merger.AddTriangles(triangles);
  merger.Merge();
  return merger.Pieces();
}

} // namespace Qelvane
