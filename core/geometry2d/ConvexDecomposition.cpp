#include "core/geometry2d/ConvexDecomposition.h"

#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/SegmentGrid.h"
#include "core/geometry2d/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <set>
#include <unordered_set>

namespace Qelvane {

namespace {

using TDecompositionEdge = TPolygon2DGraph_Edge;
using TDecompositionVertex = TPolygon2DGraph_Vertex;

// The y of an edge at x; a vertical edge gives its larger end when upper, else its smaller one.
double DecompositionYAt(const TDecompositionEdge *e, double x, bool upper) {
  const Double2 a = e->Start->Position(), b = e->End->Position();
  if (a.x == b.x) {
    return upper ? std::fmax(a.y, b.y) : std::fmin(a.y, b.y);
  }
  return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

// The right side of the edge as a half-plane with a unit normal.
THalfPlane2D DecompositionHalfPlane(const TDecompositionEdge *e) {
  const Double2 d = e->Direction();
  const double length = std::sqrt(Double2Math::LengthSquared(d));
  const Double2 n{-d.y / length, d.x / length};
  return {n.x, n.y, -(n.x * e->Start->x + n.y * e->Start->y)};
}

bool DecompositionInside(const THalfPlane2D &h, const Double2 &p) {
  return h.hx * p.x + h.hy * p.y + h.hc <= TConvexDecomposition::ConvexityTolerance;
}

// Passes over one vertex: each diagonal adds a pair of edges there, and a vertex rarely needs
// more than two.
constexpr int DecompositionPassLimit = 16;

// Relative difference between the swept pieces' area and the graph's below which they cover it.
constexpr double DecompositionAreaTolerance = 1e-9;

// The area of a clockwise ring (positive).
double DecompositionArea(const TPolygon2D &ring) {
  double twice = 0;
  const std::uint32_t n = ring.Points.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Double2 &a = ring.Points[i], &b = ring.Points[(i + 1) % n];
    twice += b.x * a.y - a.x * b.y;
  }
  return twice / 2;
}

// A side of a ring from one point to the next.
using TDecompositionSide = std::array<double, 4>;
using TDecompositionSides = std::map<TDecompositionSide, std::int32_t>;
TDecompositionSide DecompositionSide(const Double2 &a, const Double2 &b) {
  return {a.x, a.y, b.x, b.y};
}

// The pieces tile the rings: each side of a ring is a side of exactly one piece, and every other
// side of a piece is matched by the opposite side of another (a diagonal). Together with
// convexity and the area this rules out pieces that cross or leave the rings.
bool DecompositionTiles(TDecompositionSides boundary, const TPolygon2DGraph::TPolygonList &pieces) {
  TDecompositionSides inner;
  for (const TPolygon2D &piece : pieces) {
    const std::uint32_t n = piece.Points.size();
    for (std::uint32_t i = 0; i < n; ++i) {
      const TDecompositionSide side = DecompositionSide(piece.Points[i], piece.Points[(i + 1) % n]);
      const auto found = boundary.find(side);
      if (found != boundary.end() && found->second > 0) {
        --found->second;
      } else {
        ++inner[side];
      }
    }
  }
  for (const auto &[side, count] : boundary) {
    if (count != 0) {
      return false;
    }
  }
  for (const auto &[side, count] : inner) {
    const auto opposite = inner.find({side[2], side[3], side[0], side[1]});
    if (opposite == inner.end() || opposite->second != count) {
      return false;
    }
  }
  return true;
}

template <class T> void DecompositionErase(evector<TGeometryRef<T>> &list, const T *item) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list[i].Get() == item) {
      list.EraseAt(i);
      return;
    }
  }
}

} // namespace

bool TConvexDecomposition::ChordIsClear(const TPolygon2DGraph &graph, const TVertex *a,
                                        const TVertex *b) const {
  const TDoubleSegment2D chord{a->x, a->y, b->x, b->y};
  const auto meets = [&](const TEdge *e) {
    Double2 point;
    return !e->Touches(a) && !e->Touches(b) &&
           IntersectSegments(chord, {e->Start->x, e->Start->y, e->End->x, e->End->y}, point);
  };
  if (ChordGrid) {
    return !ChordGrid->Any(chord, [&](std::uint32_t id) { return meets(ChordEdges[id]); });
  }
  for (const TPolygon2DGraph::TEdgeRef &e : graph.Edges) {
    if (meets(e.Get())) {
      return false;
    }
  }
  return true;
}

void TConvexDecomposition::IndexChords(const TPolygon2DGraph &graph) {
  // Room for the diagonals too, about one per edge.
  ChordGrid.emplace(graph.GetBoundingBox(), 2 * static_cast<std::uint32_t>(graph.Edges.size()));
  ChordEdges.Clear();
  for (const TPolygon2DGraph::TEdgeRef &e : graph.Edges) {
    FileChord(e.Get());
  }
}

void TConvexDecomposition::FileChord(const TEdge *edge) {
  if (ChordGrid) {
    ChordGrid->Add({edge->Start->x, edge->Start->y, edge->End->x, edge->End->y}, ChordEdges.size());
    ChordEdges.push_back(edge);
  }
}

std::pair<TPolygon2DGraph_Edge *, TPolygon2DGraph_Edge *>
TConvexDecomposition::InsertChord(TPolygon2DGraph &graph, TVertex *a, TVertex *b) {
  const auto pair = AddDiagonal(graph, a, b);
  // One of the pair covers the segment for the chord tests.
  FileChord(pair.first);
  return pair;
}

bool TConvexDecomposition::SlabContains(const TVertex *vertex, const TEdge *upper,
                                        const TEdge *lower) {
  const double low = DecompositionYAt(lower, vertex->x, false);
  const double up = DecompositionYAt(upper, vertex->x, true);
  return low <= vertex->y && vertex->y <= up;
}

TRegionSlab *TConvexDecomposition::FindSlabContaining(const TVertex *vertex) const {
  if (Slabs.empty() || !SlabContains(vertex, Slabs.back()->Upper.Get(), Slabs.front()->Lower.Get())) {
    return nullptr;
  }
  for (const TSlabRef &slab : Slabs) {
    if (SlabContains(vertex, slab->Upper.Get(), slab->Lower.Get())) {
      return slab.Get();
    }
  }
  return nullptr;
}

TRegionSlab *TConvexDecomposition::FindSlabClosingAt(const TVertex *vertex) const {
  for (const TSlabRef &slab : Slabs) {
    if (slab->Upper->UpperEndpoint() == vertex && slab->Lower->UpperEndpoint() == vertex) {
      return slab.Get();
    }
  }
  return nullptr;
}

TRegionSlab *TConvexDecomposition::FindSlabWithEdge(const TEdge *edge) const {
  for (const TSlabRef &slab : Slabs) {
    if (slab->Upper.Get() == edge || slab->Lower.Get() == edge) {
      return slab.Get();
    }
  }
  return nullptr;
}

TRegionSlab *TConvexDecomposition::FindSlabEndingAt(const TVertex *vertex) const {
  if (Slabs.empty() || !SlabContains(vertex, Slabs.back()->Upper.Get(), Slabs.front()->Lower.Get())) {
    return nullptr;
  }
  for (const TSlabRef &slab : Slabs) {
    if (slab->Upper->UpperEndpoint() == vertex || slab->Lower->UpperEndpoint() == vertex) {
      return slab.Get();
    }
  }
  return nullptr;
}

bool TConvexDecomposition::KeepsConvex(const TConvexRegion &region, const TEdge *edge) const {
  // The swept part of a piece (the corners at or before the sweep vertex) stays convex when the
  // new edge keeps those corners on its inner side and its own swept ends are inside every edge.
  // Corners still ahead are judged when the sweep reaches them: a diagonal may yet cut them off.
  const auto swept = [this](const TVertex *v) {
    return !Double2Math::LessXY(SweepPosition, v->Position());
  };
  const THalfPlane2D h = DecompositionHalfPlane(edge);
  for (const TPolygon2DGraph::TEdgeRef &other : region.Edges) {
    // Consecutive borders must turn right (clockwise) or run straight on, wherever they are.
    if ((other->End.Get() == edge->Start.Get() &&
         Double2Math::Cross(other->Direction(), edge->Direction()) > 0.0) ||
        (edge->End.Get() == other->Start.Get() &&
         Double2Math::Cross(edge->Direction(), other->Direction()) > 0.0)) {
      return false;
    }
    const THalfPlane2D g = DecompositionHalfPlane(other.Get());
    for (const TVertex *v : {other->Start.Get(), other->End.Get()}) {
      if (swept(v) && !DecompositionInside(h, v->Position())) {
        return false;
      }
    }
    for (const TVertex *v : {edge->Start.Get(), edge->End.Get()}) {
      if (swept(v) && !DecompositionInside(g, v->Position())) {
        return false;
      }
    }
  }
  return true;
}

bool TConvexDecomposition::AddEdgeToRegion(TConvexRegion &region, TEdge *edge) {
  std::optional<TConvexRegion2D> clipped = region.Lines.ClipByHalfPlane(DecompositionHalfPlane(edge));
  if (!clipped || !KeepsConvex(region, edge)) {
    return false;
  }
  region.Lines = std::move(*clipped);
  region.Edges.insert(TPolygon2DGraph::TEdgeRef(edge));
  return true;
}

TConvexRegion *TConvexDecomposition::CreateRegion() {
  TRegionRef region(new TConvexRegion);
  region->Owner = this;
  OpenRegions.push_back(region);
  return region.Get();
}

void TConvexDecomposition::InsertSlab(TRegionSlab *slab) {
  std::uint32_t at = 0;
  while (at < Slabs.size() &&
         !PolygonBooleans::SharedVertexOrder(slab->Lower.Get(), Slabs[at]->Lower.Get())) {
    ++at;
  }
  Slabs.Insert(Slabs.begin() + at, TSlabRef(slab));
}

void TConvexDecomposition::EraseSlab(TRegionSlab *slab) {
  TSlabRef hold(slab);
  DecompositionErase(Slabs, slab);
  if (slab->Region != nullptr) {
    DecompositionErase(slab->Region->Slabs, slab);
  }
}

TRegionSlab *TConvexDecomposition::CreateSlab(TConvexRegion &region, TEdge *upper, TEdge *lower) {
  TSlabRef slab(new TRegionSlab);
  slab->Region = &region;
  slab->Upper = upper;
  slab->Lower = lower;
  AddEdgeToRegion(region, upper);
  AddEdgeToRegion(region, lower);
  region.Slabs.push_back(slab);
  InsertSlab(slab.Get());
  return slab.Get();
}

void TConvexDecomposition::ReplaceSlabEdge(TRegionSlab &slab, const TEdge *oldEdge,
                                           TEdge *newEdge) {
  TSlabRef hold(&slab);
  // The slab's place in the sweep follows its lower edge.
  DecompositionErase(Slabs, &slab);
  if (slab.Upper.Get() == oldEdge) {
    slab.Upper = newEdge;
  } else {
    slab.Lower = newEdge;
  }
  InsertSlab(&slab);
}

void TConvexDecomposition::FinishRegion(TConvexRegion &region) {
  TRegionRef hold(&region);
  FinishedRegions.push_back(hold);
  for (const TSlabRef &slab : region.Slabs) {
    DecompositionErase(Slabs, slab.Get());
  }
  DecompositionErase(OpenRegions, &region);
}

std::pair<TPolygon2DGraph_Edge *, TPolygon2DGraph_Edge *>
TConvexDecomposition::AddDiagonal(TPolygon2DGraph &graph, TVertex *a, TVertex *b) {
  const auto identifier = static_cast<std::int32_t>(graph.GetEdgeCount());
  TEdge *there = graph.AddEdge(a, b);
  TEdge *back = graph.AddEdge(b, a);
  there->Identifier = identifier;
  back->Identifier = identifier;
  return {there, back};
}

bool TConvexDecomposition::InsertDiagonal(TRegionSlab *slab, TVertex *vertex,
                                          TPolygon2DGraph &output) {
  TSlabRef holdSlab(slab);
  TRegionRef region(slab->Region);
  const bool nearIsUpper = slab->Upper->Touches(vertex);
  TPolygon2DGraph::TEdgeRef upper = slab->Upper, lower = slab->Lower;
  TPolygon2DGraph::TEdgeRef far = nearIsUpper ? lower : upper;
  TVertex *target = far->LowerEndpoint();
  if (target == vertex || upper->Joins(vertex, target) || lower->Joins(vertex, target)) {
    // The diagonal would double a border of the slab (a wedge whose two borders start at one
    // vertex): no vertex behind can split it. The chord to the far border's upper end closes
    // the wedge as a triangle instead; the next pass over the vertex's edge pairs takes it in.
    target = far->UpperEndpoint();
    if (target == vertex || vertex->EdgeBetween(target) != nullptr ||
        !ChordIsClear(output, vertex, target)) {
      Stuck = true;
      return false;
    }
    InsertChord(output, vertex, target);
    return true;
  }
  EraseSlab(slab);
  const auto [toTarget, fromTarget] = InsertChord(output, vertex, target);
  TConvexRegion *created = CreateRegion();
  // The far edge goes to the new piece; what stays has the diagonal as its border.
  TPolygon2DGraph::EraseFromSet(region->Edges, far.Get());
  TSlabRef kept(new TRegionSlab);
  kept->Region = region.Get();
  if (!nearIsUpper) {
    kept->Upper = fromTarget;
    kept->Lower = lower;
    AddEdgeToRegion(*region, fromTarget);
    CreateSlab(*created, upper.Get(), toTarget);
  } else {
    kept->Upper = upper;
    kept->Lower = toTarget;
    AddEdgeToRegion(*region, toTarget);
    CreateSlab(*created, fromTarget, lower.Get());
  }
  region->Slabs.push_back(kept);
  InsertSlab(kept.Get());
  return true;
}

bool TConvexDecomposition::ProcessVertex(TVertex *vertex, TEdge *first, TEdge *second,
                                         TPolygon2DGraph &output) {
  SweepPosition = vertex->Position();
  const Double2 d1 = first->Direction(), d2 = second->Direction();
  const double c = d1.x * d2.y - d2.x * d1.y;
  const bool firstStarts = first->LowerEndpoint() == vertex;
  const bool secondStarts = second->LowerEndpoint() == vertex;
  if (firstStarts && secondStarts) {
    if (c < 0.0) {
      TConvexRegion *region = CreateRegion();
      CreateSlab(*region, second, first);
      return false;
    }
    TRegionSlab *slab = FindSlabContaining(vertex);
    if (slab == nullptr) {
      Stuck = true;
      return false;
    }
    TSlabRef hold(slab);
    TConvexRegion &region = *slab->Region;
    // Both edges join the piece, or neither does.
    const TConvexRegion2D linesBefore = region.Lines;
    const TPolygon2DGraph::TEdgeSet edgesBefore = region.Edges;
    if (!AddEdgeToRegion(region, second) || !AddEdgeToRegion(region, first)) {
      region.Lines = linesBefore;
      region.Edges = edgesBefore;
      return InsertDiagonal(slab, vertex, output);
    }
    EraseSlab(slab);
    TSlabRef below(new TRegionSlab), above(new TRegionSlab);
    below->Region = above->Region = &region;
    below->Upper = second;
    below->Lower = slab->Lower;
    above->Upper = slab->Upper;
    above->Lower = first;
    for (const TSlabRef &added : {below, above}) {
      region.Slabs.push_back(added);
      InsertSlab(added.Get());
    }
    return false;
  }
  if (!firstStarts && !secondStarts) {
    if (c < 0.0) {
      TRegionSlab *slab = FindSlabClosingAt(vertex);
      if (slab == nullptr) {
        Stuck = true;
        return false;
      }
      TRegionRef region(slab->Region);
      EraseSlab(slab);
      if (region->Slabs.empty()) {
        FinishRegion(*region);
      }
      return false;
    }
    TRegionSlab *upperSlab = FindSlabWithEdge(second);
    TRegionSlab *lowerSlab = FindSlabWithEdge(first);
    if (upperSlab == nullptr || lowerSlab == nullptr) {
      Stuck = true;
      return false;
    }
    TSlabRef holdUpper(upperSlab), holdLower(lowerSlab);
    TRegionRef upperRegion(upperSlab->Region), lowerRegion(lowerSlab->Region);
    std::optional<TConvexRegion2D> joined = lowerRegion->Lines.Intersect(upperRegion->Lines);
    bool convex = joined.has_value();
    for (const TPolygon2DGraph::TEdgeRef &e : upperRegion->Edges) {
      convex = convex && KeepsConvex(*lowerRegion, e.Get());
    }
    if (!convex) {
      return InsertDiagonal(lowerSlab, vertex, output);
    }
    TConvexRegion *merged = CreateRegion();
    merged->Lines = std::move(*joined);
    EraseSlab(upperSlab);
    EraseSlab(lowerSlab);
    TSlabRef bridge(new TRegionSlab);
    bridge->Region = merged;
    bridge->Upper = upperSlab->Upper;
    bridge->Lower = lowerSlab->Lower;
    merged->Slabs.push_back(bridge);
    InsertSlab(bridge.Get());
    for (TConvexRegion *source : {upperRegion.Get(), lowerRegion.Get()}) {
      for (const TSlabRef &moved : source->Slabs) {
        moved->Region = merged;
        merged->Slabs.push_back(moved);
      }
      source->Slabs.Clear();
      merged->Edges.insert(source->Edges.begin(), source->Edges.end());
      DecompositionErase(OpenRegions, source);
    }
    return false;
  }
  TEdge *ending = firstStarts ? second : first;
  TEdge *starting = firstStarts ? first : second;
  TRegionSlab *slab = FindSlabWithEdge(ending);
  if (slab == nullptr) {
    Stuck = true;
    return false;
  }
  if (!AddEdgeToRegion(*slab->Region, starting)) {
    return InsertDiagonal(slab, vertex, output);
  }
  ReplaceSlabEdge(*slab, ending, starting);
  return false;
}

TPolygon2DGraph::TPolygonList TConvexDecomposition::RegionRings(const evector<TRegionRef> &regions) {
  TPolygon2DGraph::TPolygonList rings;
  for (const TRegionRef &region : regions) {
    if (region->Edges.empty()) {
      continue;
    }
    const TEdge *first = region->Edges.begin()->Get();
    TPolygon2D ring;
    const TEdge *e = first;
    // A walk never needs more steps than there are edges at its vertices.
    std::size_t limit = 0;
    for (const auto &edge : region->Edges) {
      limit += edge->Start->Degree() + edge->End->Degree();
    }
    bool closed = false;
    for (std::size_t steps = 0; e != nullptr && steps <= limit; ++steps) {
      ring.Points.push_back(e->Start->Position());
      e = e->NextEdge();
      if (e == first) {
        closed = true;
        break;
      }
    }
    if (closed) {
      ring.UpdateConvexity();
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

bool TConvexDecomposition::DecomposeBySweep(TPolygon2DGraph &graph,
                                            TPolygon2DGraph::TPolygonList &pieces) {
  const evector<TGeometryRef<TVertex>> vertices = graph.VerticesInSweepOrder();
  // The covered area from every edge, holes (counter-clockwise rings) counting negative.
  double area = 0;
  TDecompositionSides boundary;
  for (const TPolygon2DGraph::TEdgeRef &e : graph.Edges) {
    area += (e->End->x * e->Start->y - e->Start->x * e->End->y) / 2;
    ++boundary[DecompositionSide(e->Start->Position(), e->End->Position())];
  }
  TConvexDecomposition decomposition;
  decomposition.IndexChords(graph);
  for (const TGeometryRef<TVertex> &v : vertices) {
    // After a step that inserted a diagonal the vertex is processed again with its new edge
    // pairs; pairs already handled are not handled twice.
    evector<std::pair<TEdge *, TEdge *>> handled;
    for (int pass = 0; pass < DecompositionPassLimit; ++pass) {
      bool diagonal = false;
      for (const std::pair<TEdge *, TEdge *> &pair : v->EdgePairsAround()) {
        if (handled.Contains(pair)) {
          continue;
        }
        if (decomposition.ProcessVertex(v.Get(), pair.first, pair.second, graph)) {
          diagonal = true;
          break;
        }
        if (decomposition.Stuck) {
          // A step that found nothing to work on has left the pieces short of the graph.
          return false;
        }
        handled.push_back(pair);
      }
      if (!diagonal) {
        break;
      }
    }
  }
  pieces = RegionRings(decomposition.FinishedRegions);
  double covered = 0;
  bool convex = decomposition.OpenRegions.empty();
  for (const TPolygon2D &piece : pieces) {
    covered += DecompositionArea(piece);
    convex = convex && piece.IsConvex();
  }
  return convex && std::fabs(covered - area) <= DecompositionAreaTolerance * std::fabs(area) &&
         DecompositionTiles(boundary, pieces);
}

TPolygon2DGraph::TPolygonList TConvexDecomposition::BoundaryRings(const TPolygon2DGraph &graph) {
  TPolygonList rings;
  std::unordered_set<const TEdge *> walked;
  for (const TPolygon2DGraph::TEdgeRef &first : graph.Edges) {
    if (walked.count(first.Get()) != 0) {
      continue;
    }
    TPolygon2D ring;
    const TEdge *e = first.Get();
    // A walk never takes more steps than the graph has edges.
    for (std::size_t steps = 0; e != nullptr && steps < graph.Edges.size(); ++steps) {
      if (!walked.insert(e).second) {
        break;
      }
      ring.Points.push_back(e->Start->Position());
      e = e->NextEdge();
    }
    if (e == first.Get() && ring.Points.size() >= 3) {
      ring.UpdateConvexity();
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

TPolygon2DGraph::TPolygonList TConvexDecomposition::Decompose(TPolygon2DGraph &graph) {
  // The rings before the sweep adds its diagonals to the graph.
  const TPolygonList rings = BoundaryRings(graph);
  TPolygonList pieces;
  if (DecomposeBySweep(graph, pieces)) {
    return pieces;
  }
  pieces.Clear();
  // Clockwise rings are outlines, counter-clockwise ones holes; a hole belongs to the smallest
  // outline around it.
  evector<std::uint32_t> outlines;
  evector<TPolygonList> holes;
  for (std::uint32_t i = 0; i < rings.size(); ++i) {
    if (DecompositionArea(rings[i]) > 0) {
      outlines.push_back(i);
      holes.push_back({});
    }
  }
  for (const TPolygon2D &ring : rings) {
    const double area = DecompositionArea(ring);
    if (!(area < 0)) {
      continue;
    }
    std::uint32_t owner = outlines.size();
    for (std::uint32_t k = 0; k < outlines.size(); ++k) {
      const TPolygon2D &outline = rings[outlines[k]];
      if (outline.ContainsPoint(ring.Points[0]) &&
          (owner == outlines.size() ||
           DecompositionArea(outline) < DecompositionArea(rings[outlines[owner]]))) {
        owner = k;
      }
    }
    if (owner != outlines.size()) {
      holes[owner].push_back(ring);
    }
  }
  for (std::uint32_t k = 0; k < outlines.size(); ++k) {
    for (TPolygon2D &piece : DecomposeByEars(rings[outlines[k]], holes[k])) {
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

} // namespace Qelvane
