#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/SweepStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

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
// Restarts of one vertex's outgoing-edge step and probe: every restart follows a split or a merge
// at the vertex, and real input needs at most a few for each edge there. Rounding at coordinates
// far from the origin can make two long, nearly parallel edges cross again after every split;
// the budget ends such a chain instead of creating a vertex per grid step along them.
constexpr int ArrangementRestartsBase = 16;
constexpr int ArrangementRestartsPerEdge = 4;
// Depth of one overlap's resolution, which splits each of the two edges at most twice.
constexpr int ArrangementOverlapDepthLimit = 64;

int ArrangementRestartBudget(const TPolygon2DGraph_Vertex *v) {
  return ArrangementRestartsBase + ArrangementRestartsPerEdge * static_cast<int>(v->Degree());
}

TDoubleSegment2D ArrangementSegmentOf(const TPolygon2DGraph_Edge *e) {
  return {e->Start->x, e->Start->y, e->End->x, e->End->y};
}

bool ArrangementAlive(const TPolygon2DGraph_Edge *e) { return e->Start && e->End; }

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
      : Graph(graph), Collector(collector), Status(SweepPoint) {}

  void Run();

private:
  using TQueue = std::set<TArrangementVertexRef, TArrangementQueueLess,
                          small_block_allocator<TArrangementVertexRef>>;

  void Collect(const Double2 &p) {
    if (Collector != nullptr) {
      Collector->Points.push_back(p);
    }
  }

  bool StatusRemove(const TPolygon2DGraph_Edge *e) { return Status.Remove(e); }
  void StatusInsert(TPolygon2DGraph_Edge *e) { Status.Insert(e); }
  // The order is checked at the old point and again at the new one.
  void MoveSweepPoint(const Double2 &p) {
    Status.RestoreOrder();
    SweepPoint = p;
    Status.RestoreOrder();
  }
  // The entries just below and just above a point, and those level with it.
  void Around(const TDoubleSegment2D &probe, evector<TPolygon2DGraph_Edge *> &found,
              TPolygon2DGraph_Edge **below, TPolygon2DGraph_Edge **above) {
    Status.Around(probe, found, below, above);
  }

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
  void ComputeWindings(const Double2 &q, const evector<TArrangementEdgeRef> &ending);
  void ProcessEvent(TPolygon2DGraph_Vertex *v);
  bool ProcessOutgoing(TPolygon2DGraph_Vertex *v);
  void SplitAtProbe(TPolygon2DGraph_Vertex *v);

  TPolygon2DGraph &Graph;
  TPolygon2D *Collector;
  Double2 SweepPoint{0, 0};
  TPolygon2DGraph_Vertex *Current = nullptr;
  TArrangementVertexRef Previous;
  TSweepStatus Status;
  TQueue Queue;
};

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
  // The piece that goes back lies where the edge lay: it is tried above the same entry first.
  const TPolygon2DGraph_Edge *below = Status.Below(e);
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
      Status.InsertNear(piece, below);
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
  Status.RefreshStep(k);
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
    for (auto it = Queue.lower_bound(x); it != Queue.end();) {
      const Double2 q = (*it)->Position();
      if (std::fabs(x.x - q.x) >= GridStep) {
        break;
      }
      // Vertices of one x lie in y order (and y distances grow with them): past the y band that
      // could beat the best so far the column holds nothing nearer, and below the band a search
      // goes to its foot (within two bands, so that rounding cannot make it skip a vertex).
      if (q.y > x.y && q.y - x.y >= best) {
        it = Queue.upper_bound(Double2{q.x, std::numeric_limits<double>::infinity()});
        continue;
      }
      if (q.y < x.y - 2 * best) {
        it = Queue.lower_bound(Double2{q.x, x.y - 2 * best});
        continue;
      }
      const double distance = std::fmax(std::fabs(x.x - q.x), std::fabs(x.y - q.y));
      if (distance < best) {
        best = distance;
        target = *it;
      }
      ++it;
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
  if (!ArrangementAlive(e1) || !ArrangementAlive(e2) || depth > ArrangementOverlapDepthLimit) {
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

void TArrangementSweep::ComputeWindings(const Double2 &q,
                                        const evector<TArrangementEdgeRef> &ending) {
  // The ending edges are placed where the status would put them inserted one after the other
  // (each after every entry it is not before), without inserting them: the counts below one are
  // the steps of the entries before its place and of the ending edges placed before it.
  const std::uint32_t count = ending.size();
  evector<TDoubleSegment2D> segments;
  evector<TSweepStatus::TGap> gaps;
  for (const TArrangementEdgeRef &e : ending) {
    segments.push_back(ArrangementSegmentOf(e.Get()));
    gaps.push_back(Status.GapOf(segments.back()));
  }
  // Whether ending edge j ends up before ending edge i: by their places, or when both fall into
  // one place, by the comparison the later one meets on its way in.
  const auto placedBefore = [&](std::uint32_t j, std::uint32_t i) {
    if (gaps[j].rank != gaps[i].rank) {
      return gaps[j].rank < gaps[i].rank;
    }
    return j < i ? !StatusOrder(segments[i], segments[j], SweepPoint)
                 : StatusOrder(segments[j], segments[i], SweepPoint);
  };
  const TPolygon2DGraph_Edge *lowest = Status.Lowest();
  for (std::uint32_t i = 0; i < count; ++i) {
    bool first = gaps[i].rank == 0;
    for (std::uint32_t j = 0; j < count && first; ++j) {
      first = j == i || !placedBefore(j, i);
    }
    if (first) {
      lowest = ending[i].Get();
      break;
    }
  }
  if (lowest == nullptr) {
    return;
  }
  // Below the lowest entry: -m when it runs backward with m < 0, m when forward with m > 0.
  const auto [firstStepA, firstStepB] = TSweepStatus::WindingStep(*lowest);
  const std::int64_t startA = std::max(-firstStepA, 0), startB = std::max(-firstStepB, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    TPolygon2DGraph_Edge *e = ending[i].Get();
    std::int64_t countA = startA + gaps[i].stepsA, countB = startB + gaps[i].stepsB;
    for (std::uint32_t j = 0; j < count; ++j) {
      if (j != i && placedBefore(j, i)) {
        const auto [stepA, stepB] = TSweepStatus::WindingStep(*ending[j]);
        countA += stepA;
        countB += stepB;
      }
    }
    const bool backward = Double2Math::LessXY(e->End->Position(), e->Start->Position());
    // Only edges whose upper end is the probe get windings.
    if ((backward ? e->Start : e->End)->Position() != q) {
      continue;
    }
    const auto [stepA, stepB] = TSweepStatus::WindingStep(*e);
    std::int32_t *lower[2] = {backward ? &e->LeftWindingA : &e->RightWindingA,
                              backward ? &e->LeftWindingB : &e->RightWindingB};
    std::int32_t *upper[2] = {backward ? &e->RightWindingA : &e->LeftWindingA,
                              backward ? &e->RightWindingB : &e->LeftWindingB};
    *lower[0] = static_cast<std::int32_t>(countA);
    *lower[1] = static_cast<std::int32_t>(countB);
    *upper[0] = static_cast<std::int32_t>(countA + stepA);
    *upper[1] = static_cast<std::int32_t>(countB + stepB);
  }
}

void TArrangementSweep::SplitAtProbe(TPolygon2DGraph_Vertex *v) {
  const Double2 p = v->Position();
  const TDoubleSegment2D probe{p.x, p.y, p.x + ArrangementProbeLength, p.y};
  const int budget = ArrangementRestartBudget(v);
  for (int round = 0; round < budget; ++round) {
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
  TPolygon2DGraph_Edge *below = Status.JustBelow(ArrangementSegmentOf(outgoing.front()));
  if (below != nullptr && ProcessCrossing(below, outgoing.front())) {
    return true;
  }
  TPolygon2DGraph_Edge *above = Status.JustAbove(ArrangementSegmentOf(outgoing.back()));
  if (above != nullptr && ProcessCrossing(outgoing.back(), above)) {
    return true;
  }
  // In their order, each tried first right above the one before it (the lowest above the entry
  // below them all).
  const TPolygon2DGraph_Edge *previous = below;
  for (TPolygon2DGraph_Edge *e : outgoing) {
    if (!Status.Contains(e)) {
      Status.InsertNear(e, previous);
    }
    previous = e;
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
    const int budget = ArrangementRestartBudget(v);
    for (int round = 0; round < budget && ProcessOutgoing(v); ++round) {
    }
  }
  // f. Windings of the edges ending here, counted just before the vertex, where the edges
  // starting here do not exist yet.
  evector<TArrangementEdgeRef> ending, outgoing;
  for (TPolygon2DGraph_Edge *e : v->IncidentEdges) {
    if (e->UpperEndpoint() == v && e->LowerEndpoint() != v) {
      ending.push_back(e);
    } else if (e->LowerEndpoint() == v && e->UpperEndpoint() != v && Status.Contains(e)) {
      outgoing.push_back(e);
    }
  }
  // Each goes back above the entry it sits on now, unless that is an edge put back after it.
  evector<TPolygon2DGraph_Edge *> below;
  for (std::uint32_t i = 0; i < outgoing.size(); ++i) {
    TPolygon2DGraph_Edge *under = Status.Below(outgoing[i].Get());
    for (std::uint32_t j = i + 1; j < outgoing.size() && under != nullptr; ++j) {
      if (under == outgoing[j].Get()) {
        under = Status.Below(under);
        j = i;
      }
    }
    below.push_back(under);
  }
  for (const TArrangementEdgeRef &e : outgoing) {
    StatusRemove(e.Get());
  }
  if (!ending.empty()) {
    MoveSweepPoint(Previous ? Previous->Position() : v->Position());
    for (const TArrangementEdgeRef &e : ending) {
      StatusRemove(e.Get());
    }
    ComputeWindings(v->Position(), ending);
    MoveSweepPoint(v->Position());
  }
  for (std::uint32_t i = 0; i < outgoing.size(); ++i) {
    Status.InsertNear(outgoing[i].Get(), below[i]);
  }
  // g. From here on the sweep point goes back no further than this vertex.
  Previous = v;
  Status.SetFloor(v->Position());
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
  Status.Clear();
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
