#include "core/math/Segment.h"

#include <bit>
#include <cmath>

namespace Qelvane {

namespace {

// Squared length (and extent along a clipped axis) below which a segment counts as a point.
constexpr float kSegmentDegenerateSquared = 1e-18f;
constexpr float kSegmentDegenerateExtent = 1e-18f;

float &SegmentCoordinate(Vector3 &v, int axis) {
  return (&v.x)[axis];
}

Vector3 SegmentLerpFrom(const Vector3 &from, const Vector3 &towards, float t) {
  return {from.x + (towards.x - from.x) * t, from.y + (towards.y - from.y) * t,
          from.z + (towards.z - from.z) * t};
}

Vector3 SegmentTransformPoint(const Vector3 &p, const Matrix4x4 &m) {
  Vector3 r;
  for (int j = 0; j < 3; ++j) {
    (&r.x)[j] = ((p.x * m.m[0][j] + p.y * m.m[1][j]) + p.z * m.m[2][j]) + m.m[3][j];
  }
  return r;
}

// The fraction of the way from `from` where the coordinate reaches h; a segment lying in the
// plane (no extent along the axis, 0/0) keeps its moving end where it is.
float SegmentPlaneFraction(float numerator, float denominator) {
  return denominator != 0.0f ? numerator / denominator : 1.0f;
}

} // namespace

void Segment::Init(const Vector3 &a, const Vector3 &b) {
  p0 = a;
  p1 = b;
  culled = 0;
  degenerate = 0;
}

void Segment::InitChecked(const Vector3 &a, const Vector3 &b) {
  Init(a, b);
  CheckDegenerate();
}

void Segment::CheckDegenerate() {
  if (degenerate) {
    return;
  }
  const float dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
  if ((dx * dx + dy * dy) + dz * dz < kSegmentDegenerateSquared) {
    degenerate = 1;
    p1 = p0;
  }
}

void Segment::Transform(const Segment &source, const Matrix4x4 &m) {
  p0 = SegmentTransformPoint(source.p0, m);
  p1 = SegmentTransformPoint(source.p1, m);
  culled = source.culled;
  degenerate = source.degenerate;
}

void Segment::TransformChecked(const Segment &source, const Matrix4x4 &m) {
  const Vector3 a = SegmentTransformPoint(source.p0, m);
  const Vector3 b = SegmentTransformPoint(source.p1, m);
  InitChecked(a, b);
}

void Segment::ClipSide(int axis, float h, bool keepAbove) {
  if (culled) {
    return;
  }
  // Beyond h on the removed side: below it for a Min clip, above it for a Max clip.
  const auto outside = [keepAbove, h](float a) { return keepAbove ? a < h : a > h; };
  const auto insideOrOn = [keepAbove, h](float a) { return keepAbove ? a > h : a < h; };
  const float a0 = SegmentCoordinate(p0, axis);
  const float a1 = SegmentCoordinate(p1, axis);
  if (outside(a0)) {
    if (!insideOrOn(a1)) {
      culled = 1;
      return;
    }
    const float t = SegmentPlaneFraction(h - a1, a0 - a1);
    p0 = SegmentLerpFrom(p1, p0, t);
    SegmentCoordinate(p0, axis) = h;
    degenerate = std::fabs(SegmentCoordinate(p1, axis) - h) <= kSegmentDegenerateExtent;
  } else if (!insideOrOn(a1)) {
    const float t = SegmentPlaneFraction(a0 - h, a0 - a1);
    p1 = SegmentLerpFrom(p0, p1, t);
    SegmentCoordinate(p1, axis) = h;
    degenerate = std::fabs(h - SegmentCoordinate(p0, axis)) <= kSegmentDegenerateExtent;
  }
}

void Segment::ClipMinX(float h) {
  ClipSide(0, h, true);
}
void Segment::ClipMaxX(float h) {
  ClipSide(0, h, false);
}
void Segment::ClipMinY(float h) {
  ClipSide(1, h, true);
}
void Segment::ClipMaxY(float h) {
  ClipSide(1, h, false);
}
void Segment::ClipMinZ(float h) {
  ClipSide(2, h, true);
}
void Segment::ClipMaxZ(float h) {
  ClipSide(2, h, false);
}

void Segment::ClipToBoxFaces(const Vector3 &min, const Vector3 &max, std::uint32_t minFaces,
                             std::uint32_t maxFaces, int *facesUsed) {
  if (minFaces > 7) {
    if (facesUsed != nullptr) {
      *facesUsed = 0;
    }
    return;
  }
  maxFaces &= 7;
  for (int axis = 0; axis < 3; ++axis) {
    if (minFaces & (1u << axis)) {
      ClipSide(axis, (&min.x)[axis], true);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (maxFaces & (1u << axis)) {
      ClipSide(axis, (&max.x)[axis], false);
    }
  }
  if (facesUsed != nullptr) {
    *facesUsed = std::popcount(minFaces) + std::popcount(maxFaces);
  }
}

void Segment::ClampLength(float m) {
  if (culled || degenerate) {
    return;
  }
  const float length = Length();
  if (length > m) {
    p1 = SegmentLerpFrom(p0, p1, m / length);
  }
}

float Segment::Length() const {
  const float dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
  return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

} // namespace Qelvane
