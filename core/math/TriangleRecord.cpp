#include "core/math/TriangleRecord.h"

#include "core/math/PackedNormal.h"

#include <algorithm>
#include <cfloat>

namespace Qelvane {

void TriangleRecord::Init(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector2 &uva,
                          const Vector2 &uvb, const Vector2 &uvc, std::uint32_t newTag) {
  p0 = a;
  p1 = b;
  p2 = c;
  uv[0] = uva;
  uv[1] = uvb;
  uv[2] = uvc;
  tag = newTag;
  boundsValid = 0;
}

void TriangleRecord::InitWithNormals(const Vector3 &a, const Vector3 &b, const Vector3 &c,
                                     const Vector4 &na, const Vector4 &nb, const Vector4 &nc) {
  Init(a, b, c, {0, 0}, {0, 0}, {0, 0}, 0);
  normals[0] = PackNormal(na);
  normals[1] = PackNormal(nb);
  normals[2] = PackNormal(nc);
}

void TriangleRecord::InitUp(const Vector3 &a, const Vector3 &b, const Vector3 &c) {
  const Vector4 up{0, 0, 1, 0};
  InitWithNormals(a, b, c, up, up, up);
}

void TriangleRecord::InitPoints(const Vector3 &a, const Vector3 &b, const Vector3 &c) {
  p0 = a;
  p1 = b;
  p2 = c;
  uv[0] = uv[1] = uv[2] = {0, 0};
  bounds = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
  boundsValid = 0;
}

void TriangleRecord::ComputeBounds() {
  bounds.min = {std::min(std::min(p0.x, p1.x), p2.x), std::min(std::min(p0.y, p1.y), p2.y),
                std::min(std::min(p0.z, p1.z), p2.z)};
  bounds.max = {std::max(std::max(p0.x, p1.x), p2.x), std::max(std::max(p0.y, p1.y), p2.y),
                std::max(std::max(p0.z, p1.z), p2.z)};
  boundsValid = 1;
}

Vector3 TriangleCentroid(const Vector3 &a, const Vector3 &b, const Vector3 &c) {
  constexpr float kThird = 0.33333334f;
  return {((a.x + b.x) + c.x) * kThird, ((a.y + b.y) + c.y) * kThird, ((a.z + b.z) + c.z) * kThird};
}

bool TriangleFacesAway(const Matrix4x4 &camera, const Vector3 &a, const Vector3 &b, const Vector3 &c) {
  const float ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
  const float vx = c.x - b.x, vy = c.y - b.y, vz = c.z - b.z;
  const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const float ex = b.x - camera.m[3][0], ey = b.y - camera.m[3][1], ez = b.z - camera.m[3][2];
  return (nx * ex + ny * ey) + nz * ez > 0.0f;
}

} // namespace Qelvane
