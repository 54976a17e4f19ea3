// A convex polygon of at most ten vertices that decals, shadow receivers and water surfaces clip
// by planes, plane sets and boxes (Sutherland–Hodgman for convex input). Each vertex carries its
// signed distance to the last plane. A quad clipped by six planes fits the capacity; larger inputs
// are not to be clipped.
#pragma once

#include "core/math/Box.h"
#include "core/math/Plane.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

struct PlaneSetGeometry;

// Which sides of a value x a range of coordinates reaches.
struct AxisSides {
  bool below;
  bool above;
  bool operator==(const AxisSides &) const = default;
};

struct ConvexPolygon {
  static constexpr std::uint32_t Capacity = 10;

  ConvexPolygon() = default;
  // Copies the count, the first count vertices, the bounds and their flag.
  ConvexPolygon(const ConvexPolygon &other);
  ConvexPolygon &operator=(const ConvexPolygon &other);

  // Count 0, bounds empty and invalid.
  void Init();
  // The points with distance 0.
  void SetTriangle(const Vector3 &a, const Vector3 &b, const Vector3 &c);
  void SetQuad(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector3 &d);
  // SetQuad of the points carried through M (row vectors).
  void SetTransformedQuad(const Vector3 points[4], const Matrix4x4 &m);
  // Appends a vertex; bounds invalid.
  void AddVertex(const Vector3 &p);
  // Each vertex's distance n·v + d; allInside when none is negative, allOutside when none positive.
  void ComputeDistances(const Plane &plane, bool &allInside, bool &allOutside);
  // The part on the inner side of the plane (n·v + d ≥ 0) into out.
  void ClipByPlane(const Plane &plane, ConvexPolygon &out);
  // Clipped by planes 0 to 5 of the set whose bits are in its mask.
  void ClipByPlaneSet(const PlaneSetGeometry &planes, ConvexPolygon &out) const;
  // The part with coordinate `axis` ≥ value (keepAbove) or ≤ value; crossing vertices get that
  // coordinate exactly.
  void ClipByAxis(int axis, float value, bool keepAbove, ConvexPolygon &out);
  // Clipped to the box, axis by axis.
  void ClipToBox(const PlainBox &box, ConvexPolygon &out) const;
  // Bounds of the vertices; valid.
  void ComputeBounds();
  // Count 0, bounds invalid.
  void Clear();
  Vector3 Vertex(std::uint32_t i) const;
  // Which sides of x the polygon's coordinate `axis` reaches (bounds computed when invalid); when
  // the polygon lies exactly at x, `flag` set answers below, clear answers above.
  AxisSides AxisRange(int axis, float x, bool flag);

  Vector4 vertices[Capacity];  // x, y, z, signed distance
  std::uint32_t count = 0;
  std::uint8_t boundsValid = 0;
  PlainBox bounds{};

private:
  // Distances to the plane, then the clip; crossing vertices get coordinate exactAxis (when ≥ 0)
  // set exactly to exactValue.
  void ClipAlong(const Plane &plane, ConvexPolygon &out, int exactAxis, float exactValue);
  // The Sutherland–Hodgman pass over distances already stored in the vertices.
  void ClipByStoredDistances(ConvexPolygon &out, int exactAxis, float exactValue) const;
};

// The point where the edge a → b crosses the plane, from the distances of its ends: an end with
// distance 0 itself, else interpolated from the nearer end.
Vector4 CrossingPoint(const Vector4 &a, const Vector4 &b, float da, float db);
// Which sides of x the triangle's coordinate `axis` reaches; a triangle lying exactly at x
// answers below when flag is set, above when clear.
AxisSides TriangleAxisRange(const Vector3 &a, const Vector3 &b, const Vector3 &c, int axis, float x,
                            bool flag);

} // namespace Qelvane
