// A 3D segment that scenery, shadow and picking code clip against axis-aligned planes and boxes.
// Clipping keeps the part on the inner side and marks the segment culled when nothing is left,
// or degenerate when what is left has next to no extent.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

struct Segment {
  Vector3 p0, p1;
  std::uint8_t culled;
  std::uint8_t degenerate;

  // Both points, both flags cleared.
  void Init(const Vector3 &a, const Vector3 &b);
  // Init, then the degenerate test (squared length below 1e-18 collapses p1 onto p0).
  void InitChecked(const Vector3 &a, const Vector3 &b);
  // The degenerate test unless already degenerate.
  void CheckDegenerate();
  // The source's points through M (row vectors, w = 1), its flags copied.
  void Transform(const Segment &source, const Matrix4x4 &m);
  // The source's points through M, flags cleared, then the degenerate test.
  void TransformChecked(const Segment &source, const Matrix4x4 &m);
  // Keep the part with the coordinate ≥ h (Min) or ≤ h (Max).
  void ClipMinX(float h);
  void ClipMaxX(float h);
  void ClipMinY(float h);
  void ClipMaxY(float h);
  void ClipMinZ(float h);
  void ClipMaxZ(float h);
  // Clips by the box's min faces selected in minFaces (1 = x, 2 = y, 4 = z), then its max faces
  // selected in maxFaces; writes the number of faces used. A minFaces above 7 does nothing.
  void ClipToBoxFaces(const Vector3 &min, const Vector3 &max, std::uint32_t minFaces,
                      std::uint32_t maxFaces, int *facesUsed = nullptr);
  // Shortens the segment to length m from p0 unless culled or degenerate.
  void ClampLength(float m);
  // |p1 − p0| with the exact square root.
  float Length() const;

private:
  // Keeps the part with coordinate ≥ h (keepAbove) or ≤ h.
  void ClipSide(int axis, float h, bool keepAbove);
};

} // namespace Qelvane
