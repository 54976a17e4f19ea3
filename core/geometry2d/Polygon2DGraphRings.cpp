#include "core/geometry2d/Polygon2DGraph.h"

#include <unordered_set>

namespace Qelvane {

namespace {

// The start points of a ring walked from first through the other edge at each end vertex; stops
// after limit steps or at a vertex where the walk cannot go on.
TPolygon2D Polygon2DRingFrom(const TPolygon2DGraph_Edge *first, std::size_t limit) {
  TPolygon2D ring;
  const TPolygon2DGraph_Edge *e = first;
  for (std::size_t steps = 0; e != nullptr && steps < limit; ++steps) {
    ring.Points.push_back(e->Start->Position());
    e = e->End->OtherEdgeAt(e);
    if (e == first) {
      break;
    }
  }
  ring.UpdateConvexity();
  return ring;
}

// Steps of the degree-2 walk from the first edge back to it; 0 when it meets another degree.
std::size_t Polygon2DSingleRingSteps(const TPolygon2DGraph &graph) {
  if (graph.Edges.empty()) {
    return 0;
  }
  const TPolygon2DGraph_Edge *first = graph.Edges.begin()->Get();
  const TPolygon2DGraph_Edge *e = first;
  std::size_t steps = 0;
  do {
    if (e->End->Degree() != 2 || steps > graph.Edges.size()) {
      return 0;
    }
    e = e->End->OtherEdgeAt(e);
    ++steps;
  } while (e != first);
  return steps;
}

} // namespace

TPolygon2D TPolygon2DGraph::RingToPointList() const {
  if (Edges.empty()) {
    TPolygon2D empty;
    empty.UpdateConvexity();
    return empty;
  }
  return Polygon2DRingFrom(Edges.begin()->Get(), Edges.size());
}

bool TPolygon2DGraph::IsSingleRing() const {
  return !Edges.empty() && Polygon2DSingleRingSteps(*this) == Edges.size();
}

bool TPolygon2DGraph::IsConvexRing(double tolerance) const {
  if (Edges.size() <= 3) {
    return true;
  }
  if (!IsSingleRing()) {
    return false;
  }
  const TPolygon2DGraph_Edge *first = Edges.begin()->Get();
  const TPolygon2DGraph_Edge *e = first;
  do {
    const TPolygon2DGraph_Edge *next = e->End->OtherEdgeAt(e);
    const Double2 a = e->Start->Position(), b = e->End->Position();
    const Double2 c = next->Start->Position(), d = next->End->Position();
    if ((d.y - c.y) * (b.x - a.x) - (b.y - a.y) * (d.x - c.x) > tolerance) {
      return false;
    }
    e = next;
  } while (e != first);
  return true;
}

TPolygon2DGraph::TPolygonList TPolygon2DGraph::ExtractRings() const {
  TPolygonList rings;
  TEdgeSet work(Edges);
  while (!work.empty()) {
    const TPolygon2DGraph_Edge *first = work.begin()->Get();
    TPolygon2D ring;
    const TPolygon2DGraph_Edge *e = first;
    bool closed = false;
    // A walk that cannot close (a dangling or tangled graph) gives no ring.
    for (std::size_t steps = 0; e != nullptr && steps <= Edges.size(); ++steps) {
      ring.Points.push_back(e->Start->Position());
      EraseFromSet(work, e);
      e = e->NextEdge();
      if (e == first) {
        closed = true;
        break;
      }
    }
    if (closed && ring.GetAngleSum() <= 0.0) {
      ring.UpdateConvexity();
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

namespace {

// A node of the containment tree of SplitIntoNestedGraphs: a component's ring and edges.
struct TPolygon2DNestNode {
  TPolygon2D Ring;
  evector<TPolygon2DGraph::TEdgeRef> Edges;
  evector<TPolygon2DNestNode *> Children;
  bool HoldsRing = false;
};

bool Polygon2DRingInside(const TPolygon2D &x, TPolygon2D &y) {
  if (x.Points.empty()) {
    return false;
  }
  return y.IsConvexCached() ? y.ContainsPointConvex(x.Points[0]) : y.ContainsPoint(x.Points[0]);
}

bool Polygon2DNestInsert(TPolygon2DNestNode *x, TPolygon2DNestNode *node) {
  if (node->HoldsRing && !Polygon2DRingInside(x->Ring, node->Ring)) {
    return false;
  }
  for (TPolygon2DNestNode *child : node->Children) {
    if (Polygon2DNestInsert(x, child)) {
      return true;
    }
  }
  evector<TPolygon2DNestNode *> kept;
  for (TPolygon2DNestNode *child : node->Children) {
    if (Polygon2DRingInside(child->Ring, x->Ring)) {
      x->Children.push_back(child);
    } else {
      kept.push_back(child);
    }
  }
  kept.push_back(x);
  node->Children = std::move(kept);
  return true;
}

TPolygon2DGraph::TGraphRef Polygon2DNestGraph(const TPolygon2DNestNode &node) {
  TPolygon2DGraph::TGraphRef graph(new TPolygon2DGraph);
  for (const TPolygon2DGraph::TEdgeRef &edge : node.Edges) {
    graph->InsertEdge(edge.Get());
  }
  for (const TPolygon2DNestNode *child : node.Children) {
    graph->Children.push_back(Polygon2DNestGraph(*child));
  }
  return graph;
}

} // namespace

TPolygon2DGraph::TGraphList TPolygon2DGraph::SplitIntoNestedGraphs(const TGraphRef &graph) {
  TGraphList result;
  if (graph->Edges.empty()) {
    return result;
  }
  // Connected components, each from the first edge of the set not yet visited.
  evector<TPolygon2DNestNode> components;
  std::unordered_set<const TPolygon2DGraph_Edge *> visited;
  for (const TEdgeRef &seed : graph->Edges) {
    if (visited.count(seed.Get()) != 0) {
      continue;
    }
    TPolygon2DNestNode &node = components.emplace_back();
    node.HoldsRing = true;
    evector<TPolygon2DGraph_Edge *> stack;
    stack.push_back(seed.Get());
    visited.insert(seed.Get());
    while (!stack.empty()) {
      TPolygon2DGraph_Edge *e = stack.back();
      stack.pop_back();
      node.Edges.push_back(e);
      for (const TPolygon2DGraph_Vertex *v : {e->Start.Get(), e->End.Get()}) {
        for (TPolygon2DGraph_Edge *g : v->IncidentEdges) {
          if (visited.insert(g).second) {
            stack.push_back(g);
          }
        }
      }
    }
    node.Ring = Polygon2DRingFrom(seed.Get(), node.Edges.size());
  }
  if (components.size() == 1) {
    result.push_back(graph);
    return result;
  }
  TPolygon2DNestNode root;
  for (TPolygon2DNestNode &component : components) {
    Polygon2DNestInsert(&component, &root);
  }
  // The edges move to the nested graphs.
  graph->Edges.clear();
  for (const TPolygon2DNestNode *top : root.Children) {
    result.push_back(Polygon2DNestGraph(*top));
  }
  return result;
}

} // namespace Qelvane
