#include "core/geometry2d/Polygon2DGraph.h"

#include "core/geometry2d/SegmentIntersection.h"

#include <atomic>
#include <cmath>

namespace Qelvane {

namespace {

// Creation order of every edge of the process; only the relative order of a graph's edges
// matters, and that is fixed by the order the operations create them in.
std::atomic<std::uint64_t> Polygon2DEdgeSequence{0};

// 2π: larger than any turn, the start value of the smallest-turn search.
constexpr double Polygon2DFullTurn = 6.283185307179586;

} // namespace

TPolygon2DGraph_Edge::TPolygon2DGraph_Edge(TPolygon2DGraph_Vertex *start,
                                           TPolygon2DGraph_Vertex *end)
    : Start(start), End(end),
      Sequence(Polygon2DEdgeSequence.fetch_add(1, std::memory_order_relaxed)) {}

TPolygon2DGraph_Edge::~TPolygon2DGraph_Edge() {
  End.Reset();
  Start.Reset();
}

TPolygon2DGraph_Vertex *TPolygon2DGraph_Edge::CommonVertex(const TPolygon2DGraph_Edge *other) const {
  if (other->Touches(Start.Get())) {
    return Start.Get();
  }
  if (other->Touches(End.Get())) {
    return End.Get();
  }
  return nullptr;
}

TPolygon2DGraph_Vertex *TPolygon2DGraph_Edge::LowerEndpoint() const {
  return Double2Math::LessXY(Start->Position(), End->Position()) ? Start.Get() : End.Get();
}

TPolygon2DGraph_Vertex *TPolygon2DGraph_Edge::UpperEndpoint() const {
  return Double2Math::LessXY(Start->Position(), End->Position()) ? End.Get() : Start.Get();
}

void TPolygon2DGraph_Edge::ReattachEndpoint(TPolygon2DGraph_Vertex *from,
                                            TPolygon2DGraph_Vertex *to) {
  if (from == to) {
    return;
  }
  if (End.Get() == from) {
    End = to;
  } else if (Start.Get() == from) {
    Start = to;
  } else {
    return;
  }
  from->EraseIncident(this);
  to->IncidentEdges.push_back(this);
}

void TPolygon2DGraph_Edge::Reverse() {
  std::swap(Start, End);
  MultiplicityA = -MultiplicityA;
  MultiplicityB = -MultiplicityB;
}

void TPolygon2DGraph_Edge::ResetSideData() {
  LeftMask = RightMask = 0;
  MultiplicityA = MultiplicityB = 0;
  LeftWindingA = LeftWindingB = RightWindingA = RightWindingB = UnknownWinding;
}

void TPolygon2DGraph_Edge::CopySideData(const TPolygon2DGraph_Edge &other) {
  LeftMask = other.LeftMask;
  RightMask = other.RightMask;
  LeftWindingA = other.LeftWindingA;
  LeftWindingB = other.LeftWindingB;
  RightWindingA = other.RightWindingA;
  RightWindingB = other.RightWindingB;
  MultiplicityA = other.MultiplicityA;
  MultiplicityB = other.MultiplicityB;
}

TPolygon2DGraph_Edge *TPolygon2DGraph_Vertex::OtherEdgeAt(const TPolygon2DGraph_Edge *edge) const {
  if (IncidentEdges.size() < 2) {
    return nullptr;
  }
  return IncidentEdges[0] == edge ? IncidentEdges[1] : IncidentEdges[0];
}

TPolygon2DGraph_Edge *TPolygon2DGraph_Vertex::NextEdgeAt(const TPolygon2DGraph_Edge *edge) const {
  if (Degree() == 2) {
    return OtherEdgeAt(edge);
  }
  const Double2 d = edge->Direction();
  const bool arriving = edge->End.Get() == this;
  TPolygon2DGraph_Edge *kept = nullptr;
  double smallest = Polygon2DFullTurn;
  for (TPolygon2DGraph_Edge *g : IncidentEdges) {
    if (g == edge) {
      continue;
    }
    const bool qualifies = arriving ? g->Start.Get() == this && g->End.Get() != edge->Start.Get()
                                    : g->End.Get() == this && g->Start.Get() != edge->End.Get();
    if (!qualifies) {
      continue;
    }
    const double angle = SignedAngleBetween(d, g->Direction());
    if (kept == nullptr || angle < smallest) {
      kept = g;
      smallest = angle;
    }
  }
  return kept;
}

bool TPolygon2DGraph_Vertex::IsSource() const {
  for (const TPolygon2DGraph_Edge *e : IncidentEdges) {
    if (e->UpperEndpoint() == this) {
      return false;
    }
  }
  return true;
}

bool TPolygon2DGraph_Vertex::IsSink() const {
  for (const TPolygon2DGraph_Edge *e : IncidentEdges) {
    if (e->LowerEndpoint() == this) {
      return false;
    }
  }
  return true;
}

bool TPolygon2DGraph_Vertex::ListsEdge(const TPolygon2DGraph_Edge *edge) const {
  for (const TPolygon2DGraph_Edge *e : IncidentEdges) {
    if (e == edge) {
      return true;
    }
  }
  return false;
}

TPolygon2DGraph_Edge *TPolygon2DGraph_Vertex::EdgeBetween(const TPolygon2DGraph_Vertex *other) const {
  for (TPolygon2DGraph_Edge *e : IncidentEdges) {
    if (e->Joins(this, other)) {
      return e;
    }
  }
  return nullptr;
}

std::pair<std::int32_t, std::int32_t> TPolygon2DGraph_Vertex::Balance() const {
  std::pair<std::int32_t, std::int32_t> balance{0, 0};
  for (const TPolygon2DGraph_Edge *e : IncidentEdges) {
    if (e->Start.Get() == this) {
      balance.first += e->MultiplicityA;
      balance.second += e->MultiplicityB;
    }
    if (e->End.Get() == this) {
      balance.first -= e->MultiplicityA;
      balance.second -= e->MultiplicityB;
    }
  }
  return balance;
}

namespace {

// The angle of an incident edge seen from the vertex, counter-clockwise from +x in [0, 2π).
double Polygon2DAngleAround(const TPolygon2DGraph_Vertex *v, const TPolygon2DGraph_Edge *e) {
  const Double2 d = e->End.Get() == v ? Double2Math::Subtract(e->Start->Position(), v->Position())
                                      : Double2Math::Subtract(e->End->Position(), v->Position());
  double angle = std::atan2(d.y, d.x);
  if (angle < 0.0) {
    angle += Polygon2DFullTurn;
  }
  return angle;
}

// Angle order around a vertex; the two halves of one segment order the leaving half first.
bool Polygon2DAngleBefore(const TPolygon2DGraph_Vertex *v, const TPolygon2DGraph_Edge *a,
                          const TPolygon2DGraph_Edge *b) {
  if (a->Start.Get() == b->End.Get() && a->End.Get() == b->Start.Get()) {
    return a->Start.Get() == v && b->Start.Get() != v;
  }
  return Polygon2DAngleAround(v, a) < Polygon2DAngleAround(v, b);
}

} // namespace

evector<std::pair<TPolygon2DGraph_Edge *, TPolygon2DGraph_Edge *>>
TPolygon2DGraph_Vertex::EdgePairsAround() const {
  // Insertion sort: stable, and safe with an order whose ties are not transitive.
  evector<TPolygon2DGraph_Edge *> sorted;
  for (TPolygon2DGraph_Edge *e : IncidentEdges) {
    std::uint32_t at = sorted.size();
    while (at > 0 && Polygon2DAngleBefore(this, e, sorted[at - 1])) {
      --at;
    }
    sorted.Insert(sorted.begin() + at, e);
  }
  evector<std::pair<TPolygon2DGraph_Edge *, TPolygon2DGraph_Edge *>> pairs;
  const std::uint32_t n = sorted.size();
  std::uint32_t start = 0;
  while (start < n && sorted[start]->End.Get() != this) {
    ++start;
  }
  if (start == n) {
    return pairs;
  }
  std::uint32_t i = start;
  do {
    pairs.push_back({sorted[i], sorted[(i + 1) % n]});
    i = (i + 2) % n;
  } while (i != start);
  return pairs;
}

void TPolygon2DGraph_Vertex::EraseIncident(const TPolygon2DGraph_Edge *edge) {
  for (std::uint32_t i = 0; i < IncidentEdges.size(); ++i) {
    if (IncidentEdges[i] == edge) {
      IncidentEdges.EraseAt(i);
      return;
    }
  }
}

void TPolygon2DGraph_Vertex::RemoveIncidentUnordered(const TPolygon2DGraph_Edge *edge) {
  for (std::uint32_t i = 0; i < IncidentEdges.size(); ++i) {
    if (IncidentEdges[i] == edge) {
      IncidentEdges[i] = IncidentEdges.back();
      IncidentEdges.pop_back();
      return;
    }
  }
}

} // namespace Qelvane
