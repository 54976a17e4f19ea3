#include "core/geometry2d/ConvexPolyhedron.h"

#include "core/math/BoxOperations.h"
#include "core/math/FrustumGeometry.h"
#include "core/math/Plane.h"

#include <utility>

namespace Qelvane {

namespace {

// The box's twelve edges: from, to, prev A, prev B, next A, next B, face A, face B.
struct TPolyhedronBoxEdgeTable {
  std::uint8_t Rows[12][8];
};

constexpr TPolyhedronBoxEdgeTable kPolyhedronBoxEdges = {{
    {0, 1, 2, 8, 1, 9, 0, 1},   {0, 2, 10, 0, 8, 3, 2, 0},  {1, 3, 3, 9, 0, 11, 0, 4},
    {2, 3, 11, 1, 10, 2, 3, 0}, {4, 5, 9, 5, 8, 6, 1, 5},   {4, 6, 7, 8, 4, 10, 5, 2},
    {5, 7, 11, 4, 9, 7, 4, 5},  {6, 7, 6, 10, 5, 11, 5, 3}, {0, 4, 4, 1, 0, 5, 1, 2},
    {1, 5, 6, 0, 2, 4, 4, 1},   {2, 6, 5, 3, 1, 7, 2, 3},   {3, 7, 7, 2, 3, 6, 3, 4},
}};

float PolyhedronDistance(const Vector4 &plane, const Vector4 &p) {
  return ((plane.x * p.x + plane.y * p.y) + plane.z * p.z) + plane.w;
}

// Removes the gone items by moving the last kept ones into their places; returns where each old
// index went.
template <class Items>
std::vector<std::int32_t> PolyhedronCompactFromTheEnd(Items &items, std::vector<bool> &gone) {
  std::vector<std::int32_t> map(items.size());
  std::int32_t end = std::int32_t(items.size());
  for (std::int32_t i = 0; i < end; ++i) {
    map[i] = i;
    if (!gone[i]) {
      continue;
    }
    while (end - 1 > i && gone[end - 1]) {
      --end;
    }
    if (end - 1 <= i) {
      end = i;
      break;
    }
    --end;
    items[i] = items[end];
    map[end] = i;
    gone[i] = false;
  }
  items.Resize(std::uint32_t(end));
  return map;
}

} // namespace

void TConvexPolyhedron::MakeBox(const Box &box) {
  Vector4 corners[8];
  BoxCorners(box, corners);
  Vertices.ClearKeepingStorage();
  for (const Vector4 &c : corners) {
    Vertices.push_back(c);
  }
  Edges.ClearKeepingStorage();
  for (const auto &r : kPolyhedronBoxEdges.Rows) {
    Edges.push_back({r[0], r[1], r[2], r[4], r[3], r[5], r[6], r[7]});
  }
  FaceCount = 6;
}

std::int32_t TConvexPolyhedron::NextAroundFace(std::int32_t e, std::int32_t f) const {
  return Edges[e].FaceB == f ? Edges[e].NextB : Edges[e].NextA;
}

std::int32_t TConvexPolyhedron::PreviousAroundFace(std::int32_t e, std::int32_t f) const {
  return Edges[e].FaceB == f ? Edges[e].PrevB : Edges[e].PrevA;
}

void TConvexPolyhedron::SetNextAroundFace(std::int32_t e, std::int32_t f, std::int32_t next) {
  (Edges[e].FaceB == f ? Edges[e].NextB : Edges[e].NextA) = next;
}

void TConvexPolyhedron::SetPreviousAroundFace(std::int32_t e, std::int32_t f, std::int32_t previous) {
  (Edges[e].FaceB == f ? Edges[e].PrevB : Edges[e].PrevA) = previous;
}

void TConvexPolyhedron::ClipByPlane(const Vector4 &plane) {
  if (FaceCount == 0) {
    return;
  }
  const std::uint32_t vertexCount = Vertices.size();
  const std::uint32_t edgeCount = Edges.size();
  std::vector<bool> outside(vertexCount);
  std::uint32_t outsideCount = 0;
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    outside[i] = PolyhedronDistance(plane, Vertices[i]) < 0.0f;
    outsideCount += outside[i] ? 1 : 0;
  }
  if (outsideCount == 0) {
    return;
  }
  if (outsideCount == vertexCount) {
    Vertices.ClearKeepingStorage();
    Edges.ClearKeepingStorage();
    FaceCount = 0;
    return;
  }

  // Crossing vertices of the edges with one end on each side.
  std::vector<std::int32_t> crossing(edgeCount, -1);
  std::vector<bool> edgeRemoved(edgeCount, false);
  for (std::uint32_t e = 0; e < edgeCount; ++e) {
    const TPolyhedronEdge &edge = Edges[e];
    const bool fromOut = outside[edge.From], toOut = outside[edge.To];
    if (fromOut && toOut) {
      edgeRemoved[e] = true;
    } else if (fromOut != toOut) {
      const Vector4 o = Vertices[edge.From], v = Vertices[edge.To];
      const Vector4 d{v.x - o.x, v.y - o.y, v.z - o.z, v.w - o.w};
      const float t = -PolyhedronDistance(plane, o) / ((plane.x * d.x + plane.y * d.y) + plane.z * d.z);
      crossing[e] = std::int32_t(Vertices.size());
      Vertices.push_back({o.x + d.x * t, o.y + d.y * t, o.z + d.z * t, o.w + d.w * t});
    }
  }

  // One new edge per cut face, from where its boundary leaves the kept part to where it comes
  // back, bordering that face (A) and the new face (B).
  const std::int32_t newFace = FaceCount;
  std::vector<std::int32_t> newEdgeOfFace(FaceCount, -1);
  for (std::int32_t f = 0; f < FaceCount; ++f) {
    std::int32_t start = -1;
    for (std::uint32_t e = 0; e < edgeCount && start < 0; ++e) {
      if (Edges[e].FaceA == f || Edges[e].FaceB == f) {
        start = std::int32_t(e);
      }
    }
    if (start < 0) {
      continue;
    }
    std::int32_t leaving = -1, returning = -1;
    std::int32_t e = start;
    for (std::uint32_t steps = 0; steps <= edgeCount; ++steps) {
      const std::int32_t next = NextAroundFace(e, f);
      const TPolyhedronEdge &edge = Edges[e];
      const TPolyhedronEdge &after = Edges[next];
      const bool endsAtTo = edge.To == after.From || edge.To == after.To;
      const std::int32_t last = endsAtTo ? edge.To : edge.From;
      if (crossing[e] >= 0) {
        (outside[last] ? leaving : returning) = e;
      }
      e = next;
      if (e == start) {
        break;
      }
    }
    if (leaving < 0 || returning < 0) {
      continue;
    }
    const std::int32_t g = std::int32_t(Edges.size());
    Edges.push_back({crossing[leaving], crossing[returning], leaving, returning, -1, -1, f, newFace});
    SetNextAroundFace(leaving, f, g);
    SetPreviousAroundFace(returning, f, g);
    newEdgeOfFace[f] = g;
  }
  // Around the new face, consecutive new edges share a crossing vertex: walk that cycle.
  std::vector<std::int32_t> newEdges;
  for (std::int32_t g : newEdgeOfFace) {
    if (g >= 0) {
      newEdges.push_back(g);
    }
  }
  if (!newEdges.empty()) {
    std::int32_t current = newEdges.front();
    std::int32_t vertex = Edges[current].To;
    for (std::size_t step = 0; step < newEdges.size(); ++step) {
      std::int32_t following = newEdges.front();
      for (std::int32_t g : newEdges) {
        if (g != current && (Edges[g].From == vertex || Edges[g].To == vertex)) {
          following = g;
          break;
        }
      }
      Edges[current].NextB = following;
      Edges[following].PrevB = current;
      vertex = Edges[following].From == vertex ? Edges[following].To : Edges[following].From;
      current = following;
    }
  }
  for (std::uint32_t e = 0; e < edgeCount; ++e) {
    if (crossing[e] >= 0) {
      (outside[Edges[e].From] ? Edges[e].From : Edges[e].To) = crossing[e];
    }
  }
  FaceCount = newFace + 1;

  // The crossing vertices and the new edges are kept.
  outside.resize(Vertices.size(), false);
  edgeRemoved.resize(Edges.size(), false);
  Compact(std::move(outside), std::move(edgeRemoved));
}

void TConvexPolyhedron::Compact(std::vector<bool> vertexGone, std::vector<bool> edgeGone) {
  const std::vector<std::int32_t> vertexMap = PolyhedronCompactFromTheEnd(Vertices, vertexGone);
  const std::vector<std::int32_t> edgeMap = PolyhedronCompactFromTheEnd(Edges, edgeGone);
  for (TPolyhedronEdge &e : Edges) {
    e.From = vertexMap[e.From];
    e.To = vertexMap[e.To];
    e.PrevA = edgeMap[e.PrevA];
    e.NextA = edgeMap[e.NextA];
    e.PrevB = edgeMap[e.PrevB];
    e.NextB = edgeMap[e.NextB];
  }

  // Faces no longer bordered by any edge: the highest face number fills each gap.
  for (std::int32_t f = 0; f < FaceCount;) {
    bool used = false;
    for (const TPolyhedronEdge &e : Edges) {
      used = used || e.FaceA == f || e.FaceB == f;
    }
    if (used) {
      ++f;
      continue;
    }
    const std::int32_t highest = FaceCount - 1;
    for (TPolyhedronEdge &e : Edges) {
      if (e.FaceA == highest) {
        e.FaceA = f;
      }
      if (e.FaceB == highest) {
        e.FaceB = f;
      }
    }
    --FaceCount;
  }
}

void TConvexPolyhedron::ClipByPlanes(const Vector4 *planes, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    ClipByPlane(planes[i]);
  }
}

void ClipBoxByPlanes(const Box &box, const FrustumGeometry &frustum, PointList &out) {
  std::uint32_t crossing = 0;
  if (!FrustumTestBoxMask(frustum, box, crossing)) {
    return;
  }
  if (crossing == 0) {
    AppendBoxCorners(box, out);
    return;
  }
  TConvexPolyhedron polyhedron;
  polyhedron.MakeBox(box);
  for (int i = 0; i < 4; ++i) {
    if ((crossing >> i) & 1u) {
      polyhedron.ClipByPlane(frustum.planes[i].plane);
      if (polyhedron.Vertices.empty()) {
        return;
      }
    }
  }
  for (const Vector4 &v : polyhedron.Vertices) {
    out.push_back(v);
  }
}

void ClipBoxBySixPlanes(const Box &box, const PlanePair planes[6], PointList &out) {
  TConvexPolyhedron polyhedron;
  polyhedron.MakeBox(box);
  for (int i = 0; i < 6; ++i) {
    polyhedron.ClipByPlane(planes[i].plane);
  }
  for (const Vector4 &v : polyhedron.Vertices) {
    out.push_back(v);
  }
}

} // namespace Qelvane
