// Builders and measures shared by the polygon graph tests: graphs from point rings or explicit
// edges, ring areas, and edge endpoint listings.
#pragma once

#include "core/geometry2d/Polygon2DGraph.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Qelvane::Geometry2DTest {

using TGraphRef = TPolygon2DGraph::TGraphRef;

inline TPolygon2D::TPointList MakePointList(std::initializer_list<Double2> points) {
  TPolygon2D::TPointList list;
  for (const Double2 &p : points) {
    list.push_back(p);
  }
  return list;
}

inline TGraphRef Ring(std::initializer_list<Double2> points, int operand = 0) {
  return TPolygon2DGraph::BuildFromPointList(MakePointList(points), 0, operand);
}

// Clockwise axis-aligned rectangle.
inline TGraphRef BoxRing(double x0, double y0, double x1, double y1) {
  return Ring({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// A graph with the given vertices and edges (pairs of vertex indices), multiplicity A 1.
inline TGraphRef EdgeGraph(const std::vector<Double2> &points,
                           const std::vector<std::pair<int, int>> &edges) {
  TGraphRef graph(new TPolygon2DGraph);
  std::vector<TGeometryRef<TPolygon2DGraph_Vertex>> vertices;
  for (const Double2 &p : points) {
    vertices.emplace_back(new TPolygon2DGraph_Vertex(p.x, p.y));
  }
  int identifier = 0;
  for (const auto &[from, to] : edges) {
    TPolygon2DGraph_Edge *e = graph->AddEdge(vertices[from].Get(), vertices[to].Get());
    e->Identifier = identifier++;
    e->MultiplicityA = 1;
  }
  return graph;
}

// Shoelace area, positive for counter-clockwise rings.
inline double SignedArea(const TPolygon2D &ring) {
  double twice = 0;
  const std::uint32_t n = ring.Points.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Double2 &a = ring.Points[i];
    const Double2 &b = ring.Points[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// The covered area of a graph of clockwise outer rings and counter-clockwise holes, summed over
// its edges (each edge's shoelace term), so that it needs no ring walk.
inline double CoveredArea(const TPolygon2DGraph &graph) {
  double twice = 0;
  for (const auto &e : graph.Edges) {
    twice += e->Start->x * e->End->y - e->End->x * e->Start->y;
  }
  return -twice / 2;
}

} // namespace Qelvane::Geometry2DTest
