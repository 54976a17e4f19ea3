// The triangle record of scenery and picking code: three points, three packed unit normals, three
// texture coordinates, a tag for the caller and cached bounds.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

struct TriangleRecord {
  Vector3 p0, p1, p2;
  std::uint32_t normals[3];
  Vector2 uv[3];
  std::uint32_t tag;
  PlainBox bounds;
  std::uint8_t boundsValid;

  // Points, texture coordinates and tag; bounds invalid; normals untouched.
  void Init(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector2 &uva,
            const Vector2 &uvb, const Vector2 &uvc, std::uint32_t newTag);
  // Points and three unit normals packed; coordinates and tag zero.
  void InitWithNormals(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector4 &na,
                       const Vector4 &nb, const Vector4 &nc);
  // Points, all normals straight up; coordinates and tag zero.
  void InitUp(const Vector3 &a, const Vector3 &b, const Vector3 &c);
  // Points, coordinates zero, bounds empty and invalid; normals and tag untouched.
  void InitPoints(const Vector3 &a, const Vector3 &b, const Vector3 &c);
  // Bounds of the three points; valid.
  void ComputeBounds();
};

// (a + b + c)·0.33333334.
Vector3 TriangleCentroid(const Vector3 &a, const Vector3 &b, const Vector3 &c);
// The triangle turns its back to the camera whose eye is row 3 of the camera matrix:
// ((a − b) × (c − b))·(b − eye) > 0.
bool TriangleFacesAway(const Matrix4x4 &camera, const Vector3 &a, const Vector3 &b, const Vector3 &c);

} // namespace Qelvane
