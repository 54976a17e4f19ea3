#include "core/geometry2d/PolygonBooleans.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace Qelvane::PolygonBooleans {

namespace {

using TArrangementEdgeRef = TPolygon2DGraph::TEdgeRef;
using TArrangementVertexRef = TGeometryRef<TPolygon2DGraph_Vertex>;

// A crossing closer than this to the sweep point in both coordinates lands on it: just under the
// grid step, so that a crossing one grid step away stays where it is.
constexpr double ArrangementSweepPointReach = 0.00099;
// A crossing that rounding puts behind the sweep point moves forward by a little more than one
// grid step.
constexpr double ArrangementForwardPush = 0.0011;
// Length of the horizontal probe that finds the status entries around a vertex.
constexpr double ArrangementProbeLength = 100.0;
// Restarts of one vertex's outgoing-edge step; every restart follows a split or a merge, which
// converge long before this in any real input.
constexpr int ArrangementRestartLimit = 10000;

TDoubleSegment2D ArrangementSegmentOf(const TPolygon2DGraph_Edge *e) {
  return {e->Start->x, e->Start->y, e->End->x, e->End->y};
}

bool ArrangementAlive(const TPolygon2DGraph_Edge *e) { return e->Start && e->End; }

struct TArrangementStatusLess {
  const Double2 *SweepPoint;
  bool operator()(const TDoubleSegment2D &a, const TDoubleSegment2D &b) const {
    return StatusOrder(a, b, *SweepPoint);
  }
};

struct TArrangementQueueLess {
  using is_transparent = void;
  static Double2 Key(const TArrangementVertexRef &v) { return v->Position(); }
  static Double2 Key(const Double2 &p) { return p; }
  template <class A, class B> bool operator()(const A &a, const B &b) const {
    return Double2Math::LessXY(Key(a), Key(b));
  }
};

class TArrangementSweep {
public:
  TArrangementSweep(TPolygon2DGraph &graph, TPolygon2D *collector)
      : Graph(graph), Collector(collector), Status(TArrangementStatusLess{&SweepPoint}) {}

  void Run();

private:
  using TStatus = std::multimap<TDoubleSegment2D, TArrangementEdgeRef, TArrangementStatusLess,
                                small_block_allocator<std::pair<const TDoubleSegment2D, TArrangementEdgeRef>>>;
  using TQueue = std::set<TArrangementVertexRef, TArrangementQueueLess,
                          small_block_allocator<TArrangementVertexRef>>;

  void Collect(const Double2 &p) {
    if (Collector != nullptr) {
      Collector->Points.push_back(p);
    }
  }

  // Status bookkeeping; entries are found through their edge, since the order of the keys
  // depends on the sweep point.
  TStatus::iterator StatusFind(const TPolygon2DGraph_Edge *e) {
    const auto found = StatusEntries.find(e);
    return found == StatusEntries.end() ? Status.end() : found->second;
  }
  bool StatusRemove(const TPolygon2DGraph_Edge *e) {
    const auto found = StatusEntries.find(e);
    if (found == StatusEntries.end()) {
      return false;
    }
    Status.erase(found->second);
    StatusEntries.erase(found);
    return true;
  }
  void StatusInsert(TPolygon2DGraph_Edge *e) {
    StatusEntries[e] = Status.emplace(ArrangementSegmentOf(e), e);
  }
  void RebuildStatusIfUnordered();
  void MoveSweepPoint(const Double2 &p) {
    RebuildStatusIfUnordered();
    SweepPoint = p;
    RebuildStatusIfUnordered();
  }
  // The entries just below and just above a point, and those level with it.
  void Around(const TDoubleSegment2D &probe, evector<TPolygon2DGraph_Edge *> &found,
              TPolygon2DGraph_Edge **below, TPolygon2DGraph_Edge **above);

  void RemoveEverywhere(TPolygon2DGraph_Edge *e) {
    TArrangementEdgeRef hold(e);
    StatusRemove(e);
    Graph.RemoveEdge(e);
  }

  TArrangementEdgeRef SplitEdge(TPolygon2DGraph_Edge *e, TPolygon2DGraph_Vertex *v);
  TArrangementEdgeRef SplitInSweep(TPolygon2DGraph_Edge *e, TPolygon2DGraph_Vertex *v);
  void MergeCoincidentEdges(TPolygon2DGraph_Edge *kept, const TPolygon2DGraph_Edge *other);
  void MergeVertices(TPolygon2DGraph_Vertex *r, TPolygon2DGraph_Vertex *s);
  void MergeCoincidentEdgesAt(TPolygon2DGraph_Vertex *v);
  bool ProcessCrossing(TPolygon2DGraph_Edge *e1, TPolygon2DGraph_Edge *e2);
  void ResolveOverlap(TPolygon2DGraph_Edge *e1, TPolygon2DGraph_Edge *e2, int depth);
  void ComputeWindings(const Double2 &q);
  void ProcessEvent(TPolygon2DGraph_Vertex *v);
  bool ProcessOutgoing(TPolygon2DGraph_Vertex *v);
  void SplitAtProbe(TPolygon2DGraph_Vertex *v);

  TPolygon2DGraph &Graph;
  TPolygon2D *Collector;
  Double2 SweepPoint{0, 0};
  TPolygon2DGraph_Vertex *Current = nullptr;
  TArrangementVertexRef Previous;
  TStatus Status;
  // The status entry of every edge in the status (looked up only, never walked).
  std::unordered_map<const TPolygon2DGraph_Edge *, TStatus::iterator> StatusEntries;
  TQueue Queue;
};

void TArrangementSweep::RebuildStatusIfUnordered() {
  if (Status.size() < 2) {
    return;
  }
  bool ordered = true;
  for (auto it = Status.begin(), next = std::next(it); next != Status.end(); ++it, ++next) {
    // Only entries strictly out of order count: level entries stay as they are.
    if (StatusOrder(ArrangementSegmentOf(next->second.Get()), ArrangementSegmentOf(it->second.Get()),
                    SweepPoint)) {
      ordered = false;
      break;
    }
  }
  if (ordered) {
    return;
  }
  evector<TArrangementEdgeRef> entries;
  for (auto &entry : Status) {
    entries.push_back(entry.second);
  }
  Status.clear();
  StatusEntries.clear();
  for (const TArrangementEdgeRef &e : entries) {
    StatusInsert(e.Get());
  }
}

void TArrangementSweep::Around(const TDoubleSegment2D &probe, evector<TPolygon2DGraph_Edge *> &level,
                               TPolygon2DGraph_Edge **below, TPolygon2DGraph_Edge **above) {
  const auto low = Status.lower_bound(probe);
  const auto high = Status.upper_bound(probe);
  *below = low == Status.begin() ? nullptr : std::prev(low)->second.Get();
  *above = high == Status.end() ? nullptr : high->second.Get();
  for (auto it = low; it != high; ++it) {
    level.push_back(it->second.Get());
  }
}

TArrangementEdgeRef TArrangementSweep::SplitEdge(TPolygon2DGraph_Edge *e,
                                                  TPolygon2DGraph_Vertex *v) {
  TArrangementEdgeRef holdE(e);
  const bool forward = Double2Math::LessXY(e->Start->Position(), e->End->Position());
  TArrangementVertexRef w = e->End;
  auto *n = new TPolygon2DGraph_Edge(v, w.Get());
  TArrangementEdgeRef holdN(n);
  if (Graph.NextEdgeIdentifier == -1) {
    Graph.NextEdgeIdentifier = static_cast<std::int32_t>(Graph.Edges.size()) + 1;
  }
  n->Identifier = Graph.NextEdgeIdentifier++;
  n->CopySideData(*e);
  e->End = v;
  w->EraseIncident(e);
  v->IncidentEdges.push_back(e);
  v->IncidentEdges.push_back(n);
  w->IncidentEdges.push_back(n);
  Graph.InsertEdge(n);
  TPolygon2DGraph_Edge *after = forward ? n : e;
  after->LeftWindingA = after->LeftWindingB = UnknownWinding;
  after->RightWindingA = after->RightWindingB = UnknownWinding;
  // A piece that now doubles another edge at v merges into it.
  for (TPolygon2DGraph_Edge *piece : {e, n}) {
    if (!ArrangementAlive(piece)) {
      continue;
    }
    for (TPolygon2DGraph_Edge *other : v->IncidentEdges) {
      if (other != piece && other->Joins(piece->Start.Get(), piece->End.Get())) {
        TArrangementEdgeRef kept(other);
        MergeCoincidentEdges(other, piece);
        RemoveEverywhere(piece);
        if (kept->MultiplicityA == 0 && kept->MultiplicityB == 0) {
          RemoveEverywhere(kept.Get());
        }
        break;
      }
    }
  }
  return holdN;
}

TArrangementEdgeRef TArrangementSweep::SplitInSweep(TPolygon2DGraph_Edge *e,
                                                     TPolygon2DGraph_Vertex *v) {
  TArrangementEdgeRef holdE(e);
  const bool wasInStatus = StatusRemove(e);
  TArrangementVertexRef lower = e->LowerEndpoint();
  TArrangementEdgeRef n = SplitEdge(e, v);
  if (!wasInStatus) {
    return n;
  }
  // The piece that still crosses the sweep line goes back into the status.
  for (TPolygon2DGraph_Edge *piece : {e, n.Get()}) {
    if (ArrangementAlive(piece) && piece->LowerEndpoint() == lower.Get() &&
        Double2Math::LessXY(SweepPoint, piece->UpperEndpoint()->Position())) {
      StatusInsert(piece);
    }
  }
  return n;
}

void TArrangementSweep::MergeCoincidentEdges(TPolygon2DGraph_Edge *k,
                                              const TPolygon2DGraph_Edge *o) {
  const bool agree = Double2Math::Dot(k->Direction(), o->Direction()) > 0.0;
  const int sign = agree ? 1 : -1;
  k->MultiplicityA += sign * o->MultiplicityA;
  k->MultiplicityB += sign * o->MultiplicityB;
  // o's windings seen in k's direction.
  const std::int32_t oLeftA = agree ? o->LeftWindingA : o->RightWindingA;
  const std::int32_t oLeftB = agree ? o->LeftWindingB : o->RightWindingB;
  const std::int32_t oRightA = agree ? o->RightWindingA : o->LeftWindingA;
  const std::int32_t oRightB = agree ? o->RightWindingB : o->LeftWindingB;
  const bool kRightSet = k->RightWindingA != UnknownWinding || k->RightWindingB != UnknownWinding;
  const bool oRightSet = o->RightWindingA != UnknownWinding || o->RightWindingB != UnknownWinding;
  if (!kRightSet) {
    if (oRightSet) {
      k->LeftWindingA = oLeftA;
      k->LeftWindingB = oLeftB;
      k->RightWindingA = oRightA;
      k->RightWindingB = oRightB;
    }
    return;
  }
  if (!oRightSet) {
    return;
  }
  if (k->RightWindingA == oLeftA && k->RightWindingB == oLeftB) {
    k->RightWindingA = oRightA;
    k->RightWindingB = oRightB;
  } else if (k->LeftWindingA == oRightA && k->LeftWindingB == oRightB) {
    k->LeftWindingA = oLeftA;
    k->LeftWindingB = oLeftB;
  } else {
    k->LeftWindingA = k->LeftWindingB = UnknownWinding;
    k->RightWindingA = k->RightWindingB = UnknownWinding;
  }
}

void TArrangementSweep::MergeVertices(TPolygon2DGraph_Vertex *r, TPolygon2DGraph_Vertex *s) {
  if (r == s) {
    return;
  }
  TArrangementVertexRef holdR(r), holdS(s);
  evector<TArrangementEdgeRef> aside;
  const evector<TPolygon2DGraph_Edge *> listed(s->IncidentEdges);
  for (TPolygon2DGraph_Edge *e : listed) {
    if (!ArrangementAlive(e) || !e->Touches(s)) {
      continue;
    }
    if (e->Joins(r, s)) {
      if (!aside.Contains(TArrangementEdgeRef(e))) {
        aside.push_back(e);
      }
      continue;
    }
    while (e->Touches(s)) {
      e->ReattachEndpoint(s, r);
    }
  }
  for (const TArrangementEdgeRef &e : aside) {
    RemoveEverywhere(e.Get());
  }
  MergeCoincidentEdgesAt(r);
}

void TArrangementSweep::MergeCoincidentEdgesAt(TPolygon2DGraph_Vertex *v) {
  TArrangementVertexRef holdV(v);
  evector<TArrangementEdgeRef> listed;
  for (TPolygon2DGraph_Edge *e : v->IncidentEdges) {
    listed.push_back(e);
  }
  evector<TArrangementEdgeRef> aside;
  bool merged = false;
  for (std::uint32_t i = listed.size(); i-- > 0;) {
    TPolygon2DGraph_Edge *e = listed[i].Get();
    if (!ArrangementAlive(e) || aside.Contains(listed[i])) {
      continue;
    }
    for (std::uint32_t j = listed.size(); j-- > i + 1;) {
      TPolygon2DGraph_Edge *f = listed[j].Get();
      if (f != e && ArrangementAlive(f) && !aside.Contains(listed[j]) &&
          f->Joins(e->Start.Get(), e->End.Get())) {
        MergeCoincidentEdges(e, f);
        aside.push_back(listed[j]);
        merged = true;
        break;
      }
    }
  }
  for (const TArrangementEdgeRef &e : aside) {
    RemoveEverywhere(e.Get());
  }
  if (merged) {
    const evector<TPolygon2DGraph_Edge *> remaining(v->IncidentEdges);
    evector<TArrangementEdgeRef> empty;
    for (TPolygon2DGraph_Edge *e : remaining) {
      if (e->MultiplicityA == 0 && e->MultiplicityB == 0 && !empty.Contains(TArrangementEdgeRef(e))) {
        empty.push_back(e);
      }
    }
    for (const TArrangementEdgeRef &e : empty) {
      RemoveEverywhere(e.Get());
    }
  }
}

bool TArrangementSweep::ProcessCrossing(TPolygon2DGraph_Edge *e1, TPolygon2DGraph_Edge *e2) {
  TArrangementEdgeRef hold1(e1), hold2(e2);
  Double2 x;
  if (!CrossSegments(ArrangementSegmentOf(e1), ArrangementSegmentOf(e2), x, 0.0)) {
    return false;
  }
  const Double2 p = SweepPoint;
  if (!Double2Math::LessXY(p, x)) {
    return false;
  }
  if (std::fabs(x.x - p.x) < ArrangementSweepPointReach &&
      std::fabs(x.y - p.y) < ArrangementSweepPointReach) {
    x = p;
  } else {
    x = {std::floor(x.x * 1000.0 + 0.5) * GridStep, std::floor(x.y * 1000.0 + 0.5) * GridStep};
  }
  if (Double2Math::LessXY(x, p)) {
    if (x.y < p.y) {
      x.x += ArrangementForwardPush;
    } else {
      x.y += ArrangementForwardPush;
    }
    x = SnapPoint(x, GridStep);
  }
  TArrangementVertexRef target;
  for (TPolygon2DGraph_Vertex *candidate :
       {e2->Start.Get(), e2->End.Get(), e1->Start.Get(), e1->End.Get()}) {
    if (candidate->Position() == x) {
      target = candidate;
      break;
    }
  }
  if (!target && Current != nullptr && Current->Position() == x) {
    // A crossing that landed on the sweep point splits at the vertex being processed.
    target = Current;
  }
  if (!target) {
    double best = GridStep;
    for (auto it = Queue.lower_bound(x); it != Queue.end(); ++it) {
      const Double2 q = (*it)->Position();
      if (std::fabs(x.x - q.x) >= GridStep) {
        break;
      }
      const double distance = std::fmax(std::fabs(x.x - q.x), std::fabs(x.y - q.y));
      if (distance < best) {
        best = distance;
        target = *it;
      }
    }
  }
  if (target) {
    bool split = false;
    for (TPolygon2DGraph_Edge *e : {e1, e2}) {
      if (ArrangementAlive(e) && !e->Touches(target.Get())) {
        SplitInSweep(e, target.Get());
        split = true;
      }
    }
    return split;
  }
  TArrangementVertexRef created(new TPolygon2DGraph_Vertex(x.x, x.y));
  created->Flag = 0;
  SplitInSweep(e1, created.Get());
  if (ArrangementAlive(e2)) {
    SplitInSweep(e2, created.Get());
  }
  Queue.insert(created);
  Collect(x);
  return true;
}

void TArrangementSweep::ResolveOverlap(TPolygon2DGraph_Edge *e1, TPolygon2DGraph_Edge *e2,
                                       int depth) {
  TArrangementEdgeRef hold1(e1), hold2(e2);
  if (!ArrangementAlive(e1) || !ArrangementAlive(e2) || depth > ArrangementRestartLimit) {
    return;
  }
  if (Double2Math::LessXY(e2->LowerEndpoint()->Position(), e1->LowerEndpoint()->Position())) {
    std::swap(e1, e2);
  }
  TArrangementVertexRef low1 = e1->LowerEndpoint(), low2 = e2->LowerEndpoint();
  if (low1->Position() != low2->Position()) {
    TArrangementEdgeRef n = SplitInSweep(e1, low2.Get());
    Collect(low2->Position());
    // The piece of e1 that starts at e2's lower end overlaps e2 from there.
    for (TPolygon2DGraph_Edge *piece : {n.Get(), e1}) {
      if (ArrangementAlive(piece) && piece->LowerEndpoint() == low2.Get()) {
        ResolveOverlap(piece, e2, depth + 1);
        break;
      }
    }
    return;
  }
  MergeVertices(low1.Get(), low2.Get());
  if (!ArrangementAlive(e1) || !ArrangementAlive(e2)) {
    return;
  }
  TArrangementVertexRef up1 = e1->UpperEndpoint(), up2 = e2->UpperEndpoint();
  if (up1->Position() != up2->Position()) {
    const bool firstShorter = Double2Math::LessXY(up1->Position(), up2->Position());
    TPolygon2DGraph_Edge *longer = firstShorter ? e2 : e1;
    TPolygon2DGraph_Vertex *at = firstShorter ? up1.Get() : up2.Get();
    SplitInSweep(longer, at);
    Collect(at->Position());
    return;
  }
  if (up1 != up2) {
    MergeVertices(up1.Get(), up2.Get());
  } else {
    MergeCoincidentEdgesAt(up1.Get());
  }
}

void TArrangementSweep::ComputeWindings(const Double2 &q) {
  std::int32_t countA = 0, countB = 0;
  bool first = true;
  for (auto &entry : Status) {
    TPolygon2DGraph_Edge *e = entry.second.Get();
    const std::int32_t mA = e->MultiplicityA, mB = e->MultiplicityB;
    const bool backward = Double2Math::LessXY(e->End->Position(), e->Start->Position());
    if (backward) {
      if (first) {
        countA = mA < 0 ? -mA : 0;
        countB = mB < 0 ? -mB : 0;
      }
      const bool here = e->Start->Position() == q;
      if (here) {
        e->LeftWindingA = countA;
        e->LeftWindingB = countB;
      }
      countA += mA;
      countB += mB;
      if (here) {
        e->RightWindingA = countA;
        e->RightWindingB = countB;
      }
    } else {
      if (first) {
        countA = mA > 0 ? mA : 0;
        countB = mB > 0 ? mB : 0;
      }
      const bool here = e->End->Position() == q;
      if (here) {
        e->RightWindingA = countA;
        e->RightWindingB = countB;
      }
      countA -= mA;
      countB -= mB;
      if (here) {
        e->LeftWindingA = countA;
        e->LeftWindingB = countB;
      }
    }
    first = false;
  }
}

void TArrangementSweep::SplitAtProbe(TPolygon2DGraph_Vertex *v) {
  const Double2 p = v->Position();
  const TDoubleSegment2D probe{p.x, p.y, p.x + ArrangementProbeLength, p.y};
  for (int round = 0; round < ArrangementRestartLimit; ++round) {
    evector<TPolygon2DGraph_Edge *> candidates;
    TPolygon2DGraph_Edge *below = nullptr, *above = nullptr;
    Around(probe, candidates, &below, &above);
    if (above != nullptr) {
      candidates.Insert(candidates.begin(), above);
    }
    if (below != nullptr) {
      candidates.push_back(below);
    }
    bool split = false;
    for (TPolygon2DGraph_Edge *g : candidates) {
      const Double2 a = g->Start->Position(), b = g->End->Position();
      const Double2 d = Double2Math::Subtract(b, a);
      const double distance = std::fabs(Double2Math::Cross(d, Double2Math::Subtract(p, a))) /
                              std::sqrt(Double2Math::LengthSquared(d));
      const bool alongX = std::fabs(d.x) > std::fabs(d.y);
      const double value = alongX ? p.x : p.y;
      const double low = alongX ? std::fmin(a.x, b.x) : std::fmin(a.y, b.y);
      const double high = alongX ? std::fmax(a.x, b.x) : std::fmax(a.y, b.y);
      if (distance < GridStep && low < value && value < high) {
        StatusRemove(g);
        SplitEdge(g, v);
        Collect(p);
        split = true;
        break;
      }
    }
    if (!split) {
      return;
    }
  }
}

bool TArrangementSweep::ProcessOutgoing(TPolygon2DGraph_Vertex *v) {
  evector<TPolygon2DGraph_Edge *> outgoing;
  for (TPolygon2DGraph_Edge *e : v->IncidentEdges) {
    if (e->LowerEndpoint() == v && e->UpperEndpoint() != v && !outgoing.Contains(e)) {
      std::uint32_t at = outgoing.size();
      while (at > 0 && StatusOrder(ArrangementSegmentOf(e), ArrangementSegmentOf(outgoing[at - 1]),
                                   SweepPoint)) {
        --at;
      }
      outgoing.Insert(outgoing.begin() + at, e);
    }
  }
  if (outgoing.empty()) {
    return false;
  }
  for (std::uint32_t i = 0; i + 1 < outgoing.size(); ++i) {
    const TDoubleSegment2D a = ArrangementSegmentOf(outgoing[i]);
    const TDoubleSegment2D b = ArrangementSegmentOf(outgoing[i + 1]);
    if (!StatusOrder(a, b, SweepPoint) && !StatusOrder(b, a, SweepPoint)) {
      ResolveOverlap(outgoing[i], outgoing[i + 1], 0);
      return true;
    }
  }
  evector<TPolygon2DGraph_Edge *> level;
  TPolygon2DGraph_Edge *below = nullptr, *above = nullptr, *unused = nullptr;
  Around(ArrangementSegmentOf(outgoing.front()), level, &below, &unused);
  if (below != nullptr && ProcessCrossing(below, outgoing.front())) {
    return true;
  }
  level.ClearKeepingStorage();
  Around(ArrangementSegmentOf(outgoing.back()), level, &unused, &above);
  if (above != nullptr && ProcessCrossing(outgoing.back(), above)) {
    return true;
  }
  for (TPolygon2DGraph_Edge *e : outgoing) {
    if (StatusFind(e) == Status.end()) {
      StatusInsert(e);
    }
  }
  return false;
}

void TArrangementSweep::ProcessEvent(TPolygon2DGraph_Vertex *v) {
  Current = v;
  // a. Edges ending here leave the status.
  const evector<TPolygon2DGraph_Edge *> incident(v->IncidentEdges);
  for (TPolygon2DGraph_Edge *e : incident) {
    if (e->UpperEndpoint() == v) {
      StatusRemove(e);
    }
  }
  // b.
  MoveSweepPoint(v->Position());
  // c. A vertex on or next to a status edge splits it.
  if (v->Degree() != 0) {
    SplitAtProbe(v);
  }
  // d. At a sink the entries around the vertex become neighbours.
  if (v->IsSink()) {
    const Double2 p = v->Position();
    evector<TPolygon2DGraph_Edge *> level;
    TPolygon2DGraph_Edge *below = nullptr, *above = nullptr;
    Around({p.x, p.y, p.x + ArrangementProbeLength, p.y}, level, &below, &above);
    if (below != nullptr && above != nullptr) {
      ProcessCrossing(below, above);
    }
  }
  // e. Outgoing edges (also those that a crossing on the sweep point gave a sink).
  if (!v->IsSink()) {
    for (int round = 0; round < ArrangementRestartLimit && ProcessOutgoing(v); ++round) {
    }
  }
  // f. Windings of the edges ending here, counted just before the vertex.
  evector<TArrangementEdgeRef> ending, outgoing;
  for (TPolygon2DGraph_Edge *e : v->IncidentEdges) {
    if (e->UpperEndpoint() == v && e->LowerEndpoint() != v) {
      ending.push_back(e);
    } else if (e->LowerEndpoint() == v && e->UpperEndpoint() != v && StatusRemove(e)) {
      // Edges starting here do not exist before the vertex.
      outgoing.push_back(e);
    }
  }
  if (!ending.empty()) {
    MoveSweepPoint(Previous ? Previous->Position() : v->Position());
    for (const TArrangementEdgeRef &e : ending) {
      StatusRemove(e.Get());
      StatusInsert(e.Get());
    }
    ComputeWindings(v->Position());
    for (const TArrangementEdgeRef &e : ending) {
      StatusRemove(e.Get());
    }
    MoveSweepPoint(v->Position());
  }
  for (const TArrangementEdgeRef &e : outgoing) {
    StatusInsert(e.Get());
  }
  // g.
  Previous = v;
  Current = nullptr;
}

void TArrangementSweep::Run() {
  RoundToGrid(Graph);
  // Every vertex once, in (x, y) order; coincident vertices merge into the first of them.
  const evector<TArrangementVertexRef> vertices = Graph.VerticesInSweepOrder();
  TArrangementVertexRef kept;
  bool absorbed = false;
  for (const TArrangementVertexRef &v : vertices) {
    if (kept && kept->Position() == v->Position()) {
      MergeVertices(kept.Get(), v.Get());
      absorbed = true;
      continue;
    }
    if (kept && !absorbed) {
      MergeCoincidentEdgesAt(kept.Get());
    }
    kept = v;
    absorbed = false;
    Queue.insert(v);
  }
  if (kept && !absorbed) {
    MergeCoincidentEdgesAt(kept.Get());
  }
  while (!Queue.empty()) {
    TArrangementVertexRef v = *Queue.begin();
    Queue.erase(Queue.begin());
    // A vertex merged into another on the way has no edges left to process.
    if (v->Degree() != 0) {
      ProcessEvent(v.Get());
    }
  }
  Status.clear();
  StatusEntries.clear();
  for (const TArrangementEdgeRef &edge : Graph.Edges) {
    edge->LeftMask = LeftMaskFromWindings(*edge);
    edge->RightMask = RightMaskFromWindings(*edge);
  }
}

} // namespace

OperandMask LeftMaskFromWindings(const TPolygon2DGraph_Edge &edge) {
  return (edge.LeftWindingA > 0 ? 1u : 0u) | (edge.LeftWindingB > 0 ? 2u : 0u);
}

OperandMask RightMaskFromWindings(const TPolygon2DGraph_Edge &edge) {
  return (edge.RightWindingA > 0 ? 1u : 0u) | (edge.RightWindingB > 0 ? 2u : 0u);
}

void ComputeArrangement(TPolygon2DGraph &graph, TPolygon2D *pointCollector, TPolygon2D *) {
  TArrangementSweep sweep(graph, pointCollector);
  sweep.Run();
}

} // namespace Qelvane::PolygonBooleans
