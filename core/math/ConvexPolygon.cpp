#include "core/math/ConvexPolygon.h"

#include "core/math/PlaneSetGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace Qelvane {

namespace {

PlainBox PolygonEmptyBounds() {
  return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

AxisSides PolygonAxisSides(float lo, float hi, float x, bool flag) {
  if (x < lo) {
    return {false, true};
  }
  if (x > hi) {
    return {true, false};
  }
  if (lo == hi) {
    return flag ? AxisSides{false, true} : AxisSides{true, false};
  }
  return {lo < x, x < hi};
}

} // namespace

ConvexPolygon::ConvexPolygon(const ConvexPolygon &other) {
  *this = other;
}

ConvexPolygon &ConvexPolygon::operator=(const ConvexPolygon &other) {
  if (this != &other) {
    count = other.count;
    std::memcpy(static_cast<void *>(vertices), other.vertices, sizeof(Vector4) * other.count);
    boundsValid = other.boundsValid;
    bounds = other.bounds;
  }
  return *this;
}

void ConvexPolygon::Init() {
  count = 0;
  boundsValid = 0;
  bounds = PolygonEmptyBounds();
}

void ConvexPolygon::SetTriangle(const Vector3 &a, const Vector3 &b, const Vector3 &c) {
  vertices[0] = {a.x, a.y, a.z, 0.0f};
  vertices[1] = {b.x, b.y, b.z, 0.0f};
  vertices[2] = {c.x, c.y, c.z, 0.0f};
  count = 3;
  boundsValid = 0;
}

void ConvexPolygon::SetQuad(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector3 &d) {
  SetTriangle(a, b, c);
  vertices[3] = {d.x, d.y, d.z, 0.0f};
  count = 4;
}

void ConvexPolygon::SetTransformedQuad(const Vector3 points[4], const Matrix4x4 &m) {
  Vector3 moved[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 &p = points[i];
    for (int j = 0; j < 3; ++j) {
      (&moved[i].x)[j] = ((p.x * m.m[0][j] + p.y * m.m[1][j]) + p.z * m.m[2][j]) + m.m[3][j];
    }
  }
  SetQuad(moved[0], moved[1], moved[2], moved[3]);
}

void ConvexPolygon::AddVertex(const Vector3 &p) {
  vertices[count++] = {p.x, p.y, p.z, 0.0f};
  boundsValid = 0;
}

void ConvexPolygon::ComputeDistances(const Plane &plane, bool &allInside, bool &allOutside) {
  allInside = true;
  allOutside = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    Vector4 &v = vertices[i];
    v.w = ((plane.x * v.x + plane.y * v.y) + plane.z * v.z) + plane.w;
    if (v.w > 0.0f) {
      allOutside = false;
    } else if (v.w < 0.0f) {
      allInside = false;
    }
  }
}

void ConvexPolygon::ClipByStoredDistances(ConvexPolygon &out, int exactAxis, float exactValue) const {
  const std::uint32_t n = count;
  std::uint32_t e = 0;
  for (std::uint32_t steps = 0; steps < n; ++steps) {
    const std::uint32_t previous = (e + n - 1) % n;
    if (vertices[previous].w < 0.0f && vertices[e].w >= 0.0f) {
      break;
    }
    e = (e + 1) % n;
  }
  out.count = 0;
  const auto emit = [&out, exactAxis, exactValue](Vector4 v, bool crossing) {
    if (crossing && exactAxis >= 0) {
      (&v.x)[exactAxis] = exactValue;
    }
    v.w = 0.0f;
    // Inputs near the capacity are not to be clipped; never write past it.
    if (out.count < Capacity) {
      out.vertices[out.count++] = v;
    }
  };
  const std::uint32_t entering = (e + n - 1) % n;
  // A vertex exactly on the plane is its own crossing point: emit it once.
  if (vertices[e].w != 0.0f) {
    emit(CrossingPoint(vertices[entering], vertices[e], vertices[entering].w, vertices[e].w), true);
  }
  std::uint32_t current = e;
  emit(vertices[current], false);
  for (std::uint32_t steps = 0; steps < n; ++steps) {
    const std::uint32_t next = (current + 1) % n;
    if (vertices[next].w < 0.0f) {
      if (vertices[current].w != 0.0f) {
        emit(CrossingPoint(vertices[current], vertices[next], vertices[current].w, vertices[next].w),
             true);
      }
      break;
    }
    current = next;
    emit(vertices[current], false);
  }
  out.boundsValid = 0;
}

void ConvexPolygon::ClipByPlane(const Plane &plane, ConvexPolygon &out) {
  ClipAlong(plane, out, -1, 0.0f);
}

void ConvexPolygon::ClipAlong(const Plane &plane, ConvexPolygon &out, int exactAxis,
                              float exactValue) {
  bool allInside, allOutside;
  ComputeDistances(plane, allInside, allOutside);
  if (allOutside) {
    out.Clear();
    return;
  }
  if (allInside) {
    out = *this;
    return;
  }
  ClipByStoredDistances(out, exactAxis, exactValue);
}

void ConvexPolygon::ClipByPlaneSet(const PlaneSetGeometry &planes, ConvexPolygon &out) const {
  ConvexPolygon a = *this, b;
  ConvexPolygon *from = &a, *to = &b;
  for (int i = 0; i < 6; ++i) {
    if (((planes.mask >> i) & 1u) == 0) {
      continue;
    }
    from->ClipByPlane(planes.planes[i].plane, *to);
    std::swap(from, to);
  }
  out = *from;
}

void ConvexPolygon::ClipByAxis(int axis, float value, bool keepAbove, ConvexPolygon &out) {
  // The axis plane gives exactly v[axis] − value (or value − v[axis]): the other products are
  // zeros.
  Plane plane{0.0f, 0.0f, 0.0f, keepAbove ? -value : value};
  (&plane.x)[axis] = keepAbove ? 1.0f : -1.0f;
  ClipAlong(plane, out, axis, value);
}

void ConvexPolygon::ClipToBox(const PlainBox &box, ConvexPolygon &out) const {
  ConvexPolygon a = *this, b;
  for (int axis = 0; axis < 3; ++axis) {
    a.ClipByAxis(axis, (&box.min.x)[axis], true, b);
    b.ClipByAxis(axis, (&box.max.x)[axis], false, a);
  }
  out = a;
}

void ConvexPolygon::ComputeBounds() {
  bounds = PolygonEmptyBounds();
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector4 &v = vertices[i];
    bounds.min = {std::min(bounds.min.x, v.x), std::min(bounds.min.y, v.y), std::min(bounds.min.z, v.z)};
    bounds.max = {std::max(bounds.max.x, v.x), std::max(bounds.max.y, v.y), std::max(bounds.max.z, v.z)};
  }
  boundsValid = 1;
}

void ConvexPolygon::Clear() {
  count = 0;
  boundsValid = 0;
}

Vector3 ConvexPolygon::Vertex(std::uint32_t i) const {
  return {vertices[i].x, vertices[i].y, vertices[i].z};
}

AxisSides ConvexPolygon::AxisRange(int axis, float x, bool flag) {
  if (!boundsValid) {
    ComputeBounds();
  }
  return PolygonAxisSides((&bounds.min.x)[axis], (&bounds.max.x)[axis], x, flag);
}

Vector4 CrossingPoint(const Vector4 &a, const Vector4 &b, float da, float db) {
  if (da == 0.0f) {
    return a;
  }
  if (db == 0.0f) {
    return b;
  }
  const float t = da / (da - db);
  if (t < 0.5f) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  const float s = 1.0f - t;
  return {b.x + (a.x - b.x) * s, b.y + (a.y - b.y) * s, b.z + (a.z - b.z) * s, b.w + (a.w - b.w) * s};
}

AxisSides TriangleAxisRange(const Vector3 &a, const Vector3 &b, const Vector3 &c, int axis, float x,
                            bool flag) {
  const float va = (&a.x)[axis], vb = (&b.x)[axis], vc = (&c.x)[axis];
  return PolygonAxisSides(std::min(std::min(va, vb), vc), std::max(std::max(va, vb), vc), x, flag);
}

} // namespace Qelvane
