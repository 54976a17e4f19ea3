#include "core/geometry2d/Polygon2DGraph.h"

#include <cmath>

namespace Qelvane {

void TPolygon2DGraph::Simplify(TPolygon2DGraph &graph) {
  constexpr double squaredStep = GridStep * GridStep;
  TEdgeSet work(graph.Edges);
  TEdgeRef held;
  // A removal can leave the edges around it dangling or straight: they are looked at again, so
  // that an open chain is eaten from both ends and a spike's base straightens.
  const auto remove = [&graph, &work](TPolygon2DGraph_Edge *edge) {
    TEdgeRef hold(edge);
    evector<TPolygon2DGraph_Edge *> around;
    for (const TPolygon2DGraph_Vertex *v : {edge->Start.Get(), edge->End.Get()}) {
      if (v != nullptr) {
        for (TPolygon2DGraph_Edge *g : v->IncidentEdges) {
          if (g != edge) {
            around.push_back(g);
          }
        }
      }
    }
    graph.RemoveEdge(edge);
    for (TPolygon2DGraph_Edge *g : around) {
      if (g->Start && g->End) {
        work.insert(TEdgeRef(g));
      }
    }
  };
  while (held || !work.empty()) {
    TEdgeRef e;
    if (held) {
      e = std::move(held);
    } else {
      e = *work.begin();
      work.erase(work.begin());
      if (!e->Start || !e->End) {
        graph.RemoveEdge(e.Get());
        continue;
      }
    }
    TPolygon2DGraph_Vertex *v = e->End.Get();
    const std::uint32_t degree = v->Degree();
    if (e->Start->Degree() == 1 && degree != 1) {
      // Dangling at its start.
      remove(e.Get());
      continue;
    }
    if (degree == 2) {
      TEdgeRef f(v->OtherEdgeAt(e.Get()));
      const Double2 a = e->Start->Position();
      const Double2 b = f->End->Position();
      if (Double2Math::DistanceSquared(a, b) < squaredStep) {
        // A spike a -> v -> a: both edges go.
        remove(e.Get());
        remove(f.Get());
        EraseFromSet(work, f.Get());
        continue;
      }
      const Double2 ab = Double2Math::Subtract(b, a);
      const double lineDistance =
          std::fabs(Double2Math::Cross(ab, Double2Math::Subtract(v->Position(), a))) /
          std::sqrt(Double2Math::LengthSquared(ab));
      const bool shortNext = Double2Math::LengthSquared(f->Direction()) < squaredStep;
      if (shortNext || lineDistance < GridStep) {
        // v goes: e now runs to f's end.
        e->ReattachEndpoint(v, f->End.Get());
        remove(f.Get());
        EraseFromSet(work, f.Get());
        if (e->Start->Degree() < 2 || e->End->Degree() <= 1) {
          remove(e.Get());
        } else {
          held = std::move(e);
        }
      }
    } else if (degree == 1) {
      remove(e.Get());
    } else {
      for (TPolygon2DGraph_Edge *f : v->IncidentEdges) {
        if (f != e.Get() && f->Start.Get() == v && f->End.Get() == e->Start.Get()) {
          TEdgeRef opposite(f);
          remove(e.Get());
          remove(opposite.Get());
          EraseFromSet(work, opposite.Get());
          break;
        }
      }
    }
  }
}

} // namespace Qelvane
