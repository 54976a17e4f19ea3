#include "core/geometry2d/Polygon2DGraph.h"

#include "core/geometry2d/ConvexRegion2D.h"

#include <algorithm>
#include <unordered_map>

namespace Qelvane {

TPolygon2DGraph_Edge *TPolygon2DGraph::AddEdge(TPolygon2DGraph_Vertex *start,
                                               TPolygon2DGraph_Vertex *end) {
  auto *edge = new TPolygon2DGraph_Edge(start, end);
  TEdgeRef hold(edge);
  start->IncidentEdges.push_back(edge);
  end->IncidentEdges.push_back(edge);
  InsertEdge(edge);
  return edge;
}

TPolygon2DGraph::TGraphRef TPolygon2DGraph::BuildFromPointList(const TPointList &points,
                                                               std::int32_t firstIdentifier,
                                                               int operand) {
  TGraphRef graph(new TPolygon2DGraph);
  evector<TGeometryRef<TPolygon2DGraph_Vertex>> vertices;
  vertices.Reserve(points.size());
  for (const Double2 &p : points) {
    vertices.push_back(new TPolygon2DGraph_Vertex(p.x, p.y));
  }
  const std::uint32_t n = vertices.size();
  for (std::uint32_t i = 1; i <= n; ++i) {
    TPolygon2DGraph_Edge *edge = graph->AddEdge(vertices[i - 1].Get(), vertices[i % n].Get());
    edge->Identifier = firstIdentifier + static_cast<std::int32_t>(i) - 1;
  }
  MarkOperand(*graph, operand);
  return graph;
}

TPolygon2DGraph::TGraphRef TPolygon2DGraph::BuildFromPointLists(const evector<TPointList> &lists) {
  TGraphRef result(new TPolygon2DGraph);
  std::int32_t identifier = 0;
  for (const TPointList &list : lists) {
    TGraphRef ring = BuildFromPointList(list, 0, 0);
    for (const TEdgeRef &edge : ring->Edges) {
      edge->Identifier = identifier++;
      result->InsertEdge(edge.Get());
    }
    ring->Edges.clear();
  }
  return result;
}

TPolygon2DGraph::TGraphRef TPolygon2DGraph::Clone(const TPolygon2DGraph &graph) {
  TGraphRef copy(new TPolygon2DGraph);
  for (const TGraphRef &child : graph.Children) {
    copy->Children.push_back(Clone(*child));
  }
  std::unordered_map<const TPolygon2DGraph_Vertex *, TGeometryRef<TPolygon2DGraph_Vertex>> copies;
  const auto copyOf = [&copies](const TPolygon2DGraph_Vertex *v) {
    TGeometryRef<TPolygon2DGraph_Vertex> &slot = copies[v];
    if (!slot) {
      slot = new TPolygon2DGraph_Vertex(v->x, v->y);
    }
    return slot.Get();
  };
  for (const TEdgeRef &edge : graph.Edges) {
    TPolygon2DGraph_Edge *e = copy->AddEdge(copyOf(edge->Start.Get()), copyOf(edge->End.Get()));
    e->Identifier = edge->Identifier;
    e->LeftMask = edge->LeftMask;
    e->RightMask = edge->RightMask;
    e->MultiplicityA = edge->MultiplicityA;
    e->MultiplicityB = edge->MultiplicityB;
  }
  return copy;
}

void TPolygon2DGraph::MarkOperand(TPolygon2DGraph &graph, int operand) {
  for (const TEdgeRef &edge : graph.Edges) {
    edge->ResetSideData();
    (operand == 0 ? edge->MultiplicityA : edge->MultiplicityB) = 1;
  }
  for (const TGraphRef &child : graph.Children) {
    MarkOperand(*child, operand);
  }
}

void TPolygon2DGraph::Clear() {
  Edges.clear();
  Children.Clear();
}

void TPolygon2DGraph::RemoveEdge(TPolygon2DGraph_Edge *edge) {
  TEdgeRef hold(edge);
  EraseFromSet(Edges, edge);
  if (edge->End) {
    edge->End->RemoveIncidentUnordered(edge);
  }
  if (edge->Start) {
    edge->Start->RemoveIncidentUnordered(edge);
  }
  edge->End.Reset();
  edge->Start.Reset();
}

evector<TGeometryRef<TPolygon2DGraph_Vertex>> TPolygon2DGraph::VerticesInSweepOrder() const {
  evector<TGeometryRef<TPolygon2DGraph_Vertex>> vertices;
  std::set<const TPolygon2DGraph_Vertex *> seen;
  for (const TEdgeRef &edge : Edges) {
    for (TPolygon2DGraph_Vertex *v : {edge->Start.Get(), edge->End.Get()}) {
      if (seen.insert(v).second) {
        vertices.push_back(v);
      }
    }
  }
  std::stable_sort(vertices.begin(), vertices.end(),
                   [](const TGeometryRef<TPolygon2DGraph_Vertex> &a,
                      const TGeometryRef<TPolygon2DGraph_Vertex> &b) {
                     return Double2Math::LessXY(a->Position(), b->Position());
                   });
  return vertices;
}

TDoubleBox2D TPolygon2DGraph::GetBoundingBox() const {
  TDoubleBox2D box{EmptyBoxBound, EmptyBoxBound, -EmptyBoxBound, -EmptyBoxBound};
  for (const TEdgeRef &edge : Edges) {
    const TPolygon2DGraph_Vertex &v = *edge->Start;
    box.minX = v.x < box.minX ? v.x : box.minX;
    box.minY = v.y < box.minY ? v.y : box.minY;
    box.maxX = v.x > box.maxX ? v.x : box.maxX;
    box.maxY = v.y > box.maxY ? v.y : box.maxY;
  }
  return box;
}

bool TPolygon2DGraph::HasVertex(const TPolygon2DGraph_Vertex *vertex) const {
  for (const TEdgeRef &edge : Edges) {
    if (edge->Touches(vertex)) {
      return true;
    }
  }
  return false;
}

bool TPolygon2DGraph::EdgesChained() const {
  if (Edges.empty()) {
    return true;
  }
  const TPolygon2DGraph_Edge *previous = Edges.rbegin()->Get();
  for (const TEdgeRef &edge : Edges) {
    if (previous->End.Get() != edge->Start.Get()) {
      return false;
    }
    previous = edge.Get();
  }
  return true;
}

bool TPolygon2DGraph::IsConnected() const {
  if (Edges.empty()) {
    return true;
  }
  std::set<const TPolygon2DGraph_Edge *> seen;
  evector<const TPolygon2DGraph_Edge *> stack;
  stack.push_back(Edges.begin()->Get());
  seen.insert(stack.back());
  while (!stack.empty()) {
    const TPolygon2DGraph_Edge *e = stack.back();
    stack.pop_back();
    for (const TPolygon2DGraph_Vertex *v : {e->Start.Get(), e->End.Get()}) {
      for (const TPolygon2DGraph_Edge *g : v->IncidentEdges) {
        if (seen.insert(g).second) {
          stack.push_back(g);
        }
      }
    }
  }
  return seen.size() == Edges.size();
}

bool TPolygon2DGraph::GetConvexRegion(std::optional<TConvexRegion2D> *out) const {
  if (Edges.size() > 3 && !IsSingleRing()) {
    return false;
  }
  return RingToPointList().GetConvexRegion(out);
}

} // namespace Qelvane
