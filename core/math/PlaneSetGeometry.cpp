#include "core/math/PlaneSetGeometry.h"

#include "core/math/BoxOperations.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/ReciprocalEstimate.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Qelvane {

namespace {

PlainBox PlaneSetEmptyPlainBox() {
  return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

float PlaneSetRefinedRsqrt(float s) {
  return RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
}

// The plane scaled by the inverse length of its normal (refined estimate).
Plane PlaneSetNormalised(const Plane &p) {
  const float f = PlaneSetRefinedRsqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
  return {p.x * f, p.y * f, p.z * f, p.w * f};
}

// The mask of the n low bits.
std::uint32_t PlaneSetLowBits(int n) {
  return n <= 0 ? 0u : (2u << (n - 1)) - 1u;
}

bool PlaneSetStrictOverlap(const Box &a, const Box &b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
         a.min.z < b.max.z && b.min.z < a.max.z;
}

bool PlaneSetLanesLessEqual(const Vector4 &a, const Vector4 &b) {
  return a.x <= b.x && a.y <= b.y && a.z <= b.z && a.w <= b.w;
}

// The point where planes a and b meet at height z (planes parallel to z).
Vector4 PlaneSetMeetingPoint(const Plane &a, const Plane &b, float z) {
  const float e = 1.0f / (b.y * a.x - b.x * a.y);
  const float da = a.z * z + a.w;
  const float db = b.z * z + b.w;
  return {e * (a.y * db - b.y * da), e * (b.x * da - a.x * db), z, 1.0f};
}

bool PlaneSetAnyCornerInside(const Plane &p, const Vector4 corners[8]) {
  for (int i = 0; i < 8; ++i) {
    if (PlaneDistance(p, corners[i]) > 0.0f) {
      return true;
    }
  }
  return false;
}

} // namespace

void ResetPlaneSet(PlaneSetGeometry &s) {
  for (PlainBox &b : s.plainBoxes) {
    b = PlaneSetEmptyPlainBox();
  }
  s.mask = 0;
  s.unionBox = MakeEmptyBox();
  ResetCascadeBoxes(s);
}

void ClearPlanes(PlaneSetGeometry &s) {
  std::memset(static_cast<void *>(s.planes), 0, sizeof(s.planes));
}

void ResetCascadeBoxes(PlaneSetGeometry &s) {
  for (Box &b : s.cascadeBoxes) {
    b = MakeEmptyBox();
  }
}

void SetCascade(PlaneSetGeometry &s, int k, const Matrix3x4 &t, const Matrix4x4 &inverse,
                const Box &clipBox) {
  s.transforms[k] = t;
  s.plainBoxes[k] = {{clipBox.min.x, clipBox.min.y, clipBox.min.z},
                     {clipBox.max.x, clipBox.max.y, clipBox.max.z}};
  s.mask |= kCascadePlanes << (6 * k);
  Plane raw[6];
  PlanesFromClipTransform(TransposeAffine3x4To4x4(t), clipBox, raw);
  for (int i = 0; i < 6; ++i) {
    s.planes[6 * k + i] = MakePlaneWithAbs(PlaneSetNormalised(raw[i]));
  }
  Vector4 corners[8];
  if (BoxEqual(clipBox, MakeStandardClipBox())) {
    for (int i = 0; i < 8; ++i) {
      const float sx = (i & 4) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
      const float sz = (i & 1) ? 1.0f : -1.0f;
      float *c = &corners[i].x;
      for (int j = 0; j < 4; ++j) {
        c[j] = ((sx * inverse.m[0][j] + sy * inverse.m[1][j]) + sz * inverse.m[2][j]) +
               inverse.m[3][j];
      }
    }
  } else {
    Vector4 clip[8];
    BoxCorners(clipBox, clip);
    for (int i = 0; i < 8; ++i) {
      float *c = &corners[i].x;
      for (int j = 0; j < 4; ++j) {
        c[j] = ((clip[i].x * inverse.m[0][j] + clip[i].y * inverse.m[1][j]) +
                clip[i].z * inverse.m[2][j]) +
               clip[i].w * inverse.m[3][j];
      }
    }
  }
  SetCascadeBoxes(s, k, corners);
}

void SetCascade(PlaneSetGeometry &s, int k, const Matrix3x4 &t, const Box &clipBox) {
  SetCascade(s, k, t, TransposeAffine3x4To4x4(InvertAffineMatrix(t)), clipBox);
}

void ResetAndSetCascade0(PlaneSetGeometry &s, const Matrix4x4 &m, const Box &clipBox) {
  ResetPlaneSet(s);
  SetCascade(s, 0, TransposeMatrix4x4To3x4(m), InvertMatrix(m), clipBox);
}

void SetCascadeBoxes(PlaneSetGeometry &s, int k, const Vector4 homogeneousCorners[8]) {
  Box box = MakeEmptyBox();
  for (int i = 0; i < 8; ++i) {
    const Vector4 &c = homogeneousCorners[i];
    const float r = RefineReciprocal(c.w, ReciprocalEstimate(c.w));
    s.corners[k][i] = {c.x * r, c.y * r, c.z * r, 1.0f};
    ExtendBox(box, s.corners[k][i]);
  }
  s.cascadeBoxes[k] = box;
  if (k == 0) {
    s.unionBox = MakeEmptyBox();
  }
  s.unionBox = UnionBox(s.unionBox, box);
}

void PlaneSetFromRects(PlaneSetGeometry &s, const Vector4 &near, float z0, const Vector4 &far,
                       float z1) {
  Vector4 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vector4 &r = (i & 1) ? far : near;
    corners[i] = {(i & 4) ? r.z : r.x, (i & 2) ? r.w : r.y, (i & 1) ? z1 : z0, 1.0f};
  }
  // Corner triples of the faces left, right, bottom, top, near, far; each plane is then turned
  // so that the middle of the volume lies on its inner side, whatever the rectangles' order.
  static constexpr int kRectFaceCorners[6][3] = {{0, 2, 1}, {4, 5, 6}, {0, 1, 4},
                                                 {2, 6, 3}, {0, 4, 2}, {1, 3, 5}};
  Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
  for (const Vector4 &c : corners) {
    centre = {centre.x + c.x * 0.125f, centre.y + c.y * 0.125f, centre.z + c.z * 0.125f, 1.0f};
  }
  for (int i = 0; i < 6; ++i) {
    const int *t = kRectFaceCorners[i];
    Plane p = PlaneFromPoints(corners[t[0]], corners[t[1]], corners[t[2]]);
    if (PlaneDistance(p, centre) < 0.0f) {
      p = {-p.x, -p.y, -p.z, -p.w};
    }
    s.planes[i] = MakePlaneWithAbs(p);
  }
  s.mask |= kCascadePlanes;
  SetCascadeBoxes(s, 0, corners);
}

void PlaneSetFromPolygon(PlaneSetGeometry &s, const Vector3 *points, int count, const Box &clipBox) {
  ClearPlanes(s);
  for (Matrix3x4 &t : s.transforms) {
    t = kIdentity3x4;
  }
  ResetPlaneSet(s);
  std::memset(static_cast<void *>(s.corners), 0, sizeof(s.corners));
  PlainBox polygonBox = PlaneSetEmptyPlainBox();
  int planes = 0;
  for (int i = 0; i < count; ++i) {
    const Vector3 &a = points[i];
    const Vector3 &b = points[(i + 1) % count];
    if (a.x == b.x && a.y == b.y) {
      continue;
    }
    ExtendPlainBox(polygonBox, a);
    if (planes == kPlaneSetCapacity) {
      continue;
    }
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float r = ReciprocalSqrtEstimate(dx * dx + dy * dy);
    const float nx = dy * r, ny = -dx * r;
    s.planes[planes++] = MakePlaneWithAbs({nx, ny, 0.0f, -((nx * a.x + ny * a.y) + 0.0f * a.z)});
  }
  const Box &b = clipBox;
  const PlainBox &p = polygonBox;
  if (p.min.x <= b.max.x && b.min.x <= p.max.x && p.min.y <= b.max.y && b.min.y <= p.max.y) {
    const struct {
      bool beyond;
      Plane plane;
    } sides[4] = {{p.min.x < b.min.x, {1.0f, 0.0f, 0.0f, -b.min.x}},
                  {p.min.y < b.min.y, {0.0f, 1.0f, 0.0f, -b.min.y}},
                  {p.max.x > b.max.x, {-1.0f, 0.0f, 0.0f, b.max.x}},
                  {p.max.y > b.max.y, {0.0f, -1.0f, 0.0f, b.max.y}}};
    for (const auto &side : sides) {
      if (side.beyond && planes < kPlaneSetCapacity) {
        s.planes[planes++] = MakePlaneWithAbs(side.plane);
      }
    }
    s.mask = PlaneSetLowBits(planes);
    s.unionBox = {{std::max(p.min.x, b.min.x), std::max(p.min.y, b.min.y), b.min.z, 1.0f},
                  {std::min(p.max.x, b.max.x), std::min(p.max.y, b.max.y), b.max.z, 1.0f}};
  } else {
    s.mask = 0;
    s.unionBox = clipBox;
  }
  for (Box &c : s.cascadeBoxes) {
    c = s.unionBox;
  }
}

void PlaneSetFromCone(PlaneSetGeometry &s, const Matrix4x4 &frame, const PlainBox &box, int sides) {
  const int n = std::min(sides, kPlaneSetCapacity);
  s.unionBox = MakeEmptyBox();
  s.mask = PlaneSetLowBits(n);
  if (n > 0) {
    // One turn (2π as a float) shared evenly between the sides.
    constexpr float kConeFullTurn = 6.2831855f;
    const Matrix4x4 rotation = MakeRotationZ(kConeFullTurn / float(n));
    const float k = (box.max.x - box.min.x) / (box.max.y - box.min.y);
    Vector4 d{1.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
      const float a = d.x * k;
      const float inverseLength = 1.0f / std::sqrt((a * a + d.y * d.y) + d.z * d.z);
      const Vector4 nl{a * inverseLength, d.y * inverseLength, d.z * inverseLength, 0.0f};
      Vector4 w;
      for (int j = 0; j < 4; ++j) {
        (&w.x)[j] = (nl.x * frame.m[0][j] + nl.y * frame.m[1][j]) + nl.z * frame.m[2][j];
      }
      const float f = PlaneSetRefinedRsqrt(((w.x * w.x + w.y * w.y) + w.z * w.z) + w.w * w.w);
      w = {w.x * f, w.y * f, w.z * f, w.w * f};
      const float bx = box.max.x * nl.x, by = box.max.y * nl.y;
      const float sc = -std::sqrt(by * by + bx * bx);
      const Vector4 local{sc * nl.x, sc * nl.y, sc * nl.z, 1.0f};
      Vector4 x;
      for (int j = 0; j < 4; ++j) {
        (&x.x)[j] = ((local.x * frame.m[0][j] + local.y * frame.m[1][j]) +
                     local.z * frame.m[2][j]) +
                    frame.m[3][j];
      }
      s.planes[i] = MakePlaneWithAbs({w.x, w.y, w.z, -((w.x * x.x + w.y * x.y) + w.z * x.z)});
      Vector4 next;
      for (int j = 0; j < 4; ++j) {
        (&next.x)[j] = (d.x * rotation.m[0][j] + d.y * rotation.m[1][j]) + d.z * rotation.m[2][j];
      }
      d = next;
    }
    // Heights between which the cone's corners bound it: its apex plane and a far cap well
    // beyond any view distance of the game.
    constexpr float kConeBoundHeights[2] = {0.0f, 50000.0f};
    for (int i = 0; i < n; ++i) {
      const Plane &a = s.planes[i].plane;
      const Plane &b = s.planes[(i + 1) % n].plane;
      for (float z : kConeBoundHeights) {
        ExtendBox(s.unionBox, PlaneSetMeetingPoint(a, b, z));
      }
    }
  }
  for (Box &c : s.cascadeBoxes) {
    c = s.unionBox;
  }
}

void TransformPlaneSet(const PlaneSetGeometry &from, const Matrix3x4 &t, PlaneSetGeometry &to) {
  to = from;
  for (int i = 0; i < 6; ++i) {
    const Plane &p = from.planes[i].plane;
    Plane q;
    for (int j = 0; j < 4; ++j) {
      (&q.x)[j] = (p.x * t.m[0][j] + p.y * t.m[1][j]) + p.z * t.m[2][j];
    }
    q.w = q.w + p.w;
    to.planes[i] = MakePlaneWithAbs(PlaneSetNormalised(q));
  }
  const std::uint32_t mask = from.mask;
  ResetPlaneSet(to);
  to.mask = mask;
}

PlaneSetBoxResult PlaneSetTestBox(const PlaneSetGeometry &s, const Box &box, std::uint32_t mask) {
  std::uint32_t selected = mask & s.mask & kPlaneSetAllPlanes;
  if (selected == 0) {
    return {false, 0};
  }
  const Vector4 c{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                  (box.min.z + box.max.z) * 0.5f, 1.0f};
  const Vector4 e{(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f,
                  (box.max.z - box.min.z) * 0.5f, 0.0f};
  std::uint32_t crossing = 0;
  for (std::uint32_t rest = selected; rest != 0; rest &= rest - 1) {
    const int i = std::countr_zero(rest);
    const BoxPlaneSpan span = BoxAgainstPlane(s.planes[i], c, e);
    if (span.s + span.r < 0.0f) {
      return {false, 0};
    }
    if (span.s - span.r <= 0.0f) {
      crossing |= 1u << i;
    }
  }
  return {true, crossing};
}

CullResult PlaneSetTestBoxPretested(const PlaneSetGeometry &s, const Box &box, std::uint32_t mask) {
  const std::uint32_t selected = mask & s.mask & kPlaneSetAllPlanes;
  if (selected == 0) {
    return {false, true};
  }
  for (int k = 0; k < 3; ++k) {
    if ((selected & (kCascadePlanes << (6 * k))) != 0 &&
        !PlaneSetStrictOverlap(box, s.cascadeBoxes[k])) {
      return {false, true};
    }
  }
  const PlaneSetBoxResult r = PlaneSetTestBox(s, box, selected);
  // An outside box crosses by convention, so that "not crossing" always means "fully inside".
  return {r.visible, !r.visible || r.crossingMask != 0};
}

PlaneSetBoxResult PlaneSetTestUnitCube(const PlaneSetGeometry &s, std::uint32_t mask,
                                       bool rejectByUnionBox) {
  const Box cube = MakeUnitCube();
  if (rejectByUnionBox && !(PlaneSetLanesLessEqual(s.unionBox.min, cube.max) &&
                            PlaneSetLanesLessEqual(cube.min, s.unionBox.max))) {
    return {false, 0};
  }
  return PlaneSetTestBox(s, cube, mask);
}

CullResult PlaneSetTestFrustum(const PlaneSetGeometry &a, const PlaneSetGeometry &b,
                               std::uint32_t mask) {
  CullResult result{false, true};
  const std::uint32_t selected = mask & a.mask & kPlaneSetAllPlanes;
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t group = (selected >> (6 * k)) & kCascadePlanes;
    if (group == 0) {
      continue;
    }
    if (!(PlaneSetLanesLessEqual(a.unionBox.min, b.unionBox.max) &&
          PlaneSetLanesLessEqual(b.unionBox.min, a.unionBox.max))) {
      result = {false, true};
      continue;
    }
    if (PlaneSetLanesLessEqual(a.unionBox.min, b.unionBox.min) &&
        PlaneSetLanesLessEqual(b.unionBox.max, a.unionBox.max)) {
      result = {true, false};
    }
    bool anyStrictlyOutside = false;
    for (int i = 0; i < 6; ++i) {
      if (((group >> i) & 1u) == 0) {
        continue;
      }
      const Plane &p = a.planes[6 * k + i].plane;
      if (!PlaneSetAnyCornerInside(p, b.corners[k])) {
        return {false, true};
      }
      for (const Vector4 &c : b.corners[k]) {
        anyStrictlyOutside = anyStrictlyOutside || PlaneDistance(p, c) < 0.0f;
      }
    }
    if (!anyStrictlyOutside) {
      return {true, false};
    }
    for (int i = 0; i < 6; ++i) {
      if (((b.mask >> i) & 1u) != 0 && !PlaneSetAnyCornerInside(b.planes[i].plane, a.corners[k])) {
        return {false, true};
      }
    }
    result = {true, true};
  }
  return result;
}

} // namespace Qelvane
