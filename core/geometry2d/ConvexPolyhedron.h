// A convex polyhedron kept as vertices and edges, each edge knowing its two faces and its
// neighbours around both, so that a plane can cut it without rebuilding faces. The map dresser
// clips boxes by the side planes of a frustum with it and keeps the resulting vertices; the
// in-place room holds a clipped box without touching the heap.
#pragma once

#include "core/math/Box.h"
#include "core/math/PointList.h"
#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <vector>

namespace Qelvane {

struct FrustumGeometry;
struct PlanePair;

// An edge between two vertices and two faces; prev and next are its neighbours around face A and
// around face B.
struct TPolyhedronEdge {
  std::int32_t From, To;
  std::int32_t PrevA, NextA;
  std::int32_t PrevB, NextB;
  std::int32_t FaceA, FaceB;
};

class TConvexPolyhedron {
public:
  // The box with its corners in BoxCorners order and faces x = min, y = min, z = min, y = max,
  // z = max, x = max (0 to 5).
  void MakeBox(const Box &box);
  // Keeps the part where n·p + d ≥ 0 (plane = (n, d)); everything outside → empty.
  void ClipByPlane(const Vector4 &plane);
  // ClipByPlane for each plane in order.
  void ClipByPlanes(const Vector4 *planes, std::uint32_t count);
  // The edge after e when walking the boundary of face f.
  std::int32_t NextAroundFace(std::int32_t e, std::int32_t f) const;

  TVectorWithInSituStorage<Vector4, 16> Vertices;
  TVectorWithInSituStorage<TPolyhedronEdge, 24> Edges;
  std::int32_t FaceCount = 0;

private:
  std::int32_t PreviousAroundFace(std::int32_t e, std::int32_t f) const;
  void SetNextAroundFace(std::int32_t e, std::int32_t f, std::int32_t next);
  void SetPreviousAroundFace(std::int32_t e, std::int32_t f, std::int32_t previous);
  void Compact(std::vector<bool> vertexGone, std::vector<bool> edgeGone);
};

// The box against the frustum's side planes: nothing when outside, its corners when inside,
// else the vertices of the box clipped by each side plane whose crossing bit is set.
void ClipBoxByPlanes(const Box &box, const FrustumGeometry &frustum, PointList &out);
// The box clipped by six planes in order; its vertices appended.
void ClipBoxBySixPlanes(const Box &box, const PlanePair planes[6], PointList &out);

} // namespace Qelvane
