#include "core/math/BoxOperations.h"

#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/PointList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Qelvane {

namespace {

Vector4 BoxOpsRowTimes(const Vector4 &p, const Matrix4x4 &m) {
  Vector4 r;
  float *out = &r.x;
  for (int j = 0; j < 4; ++j) {
    out[j] = ((p.x * m.m[0][j] + p.y * m.m[1][j]) + p.z * m.m[2][j]) + p.w * m.m[3][j];
  }
  return r;
}

Vector4 BoxOpsLaneMin(const Vector4 &a, const Vector4 &b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

Vector4 BoxOpsLaneMax(const Vector4 &a, const Vector4 &b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

Vector4 BoxOpsAdd(const Vector4 &a, const Vector4 &b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Vector4 BoxOpsScale(const Vector4 &a, float s) {
  return {a.x * s, a.y * s, a.z * s, a.w * s};
}

} // namespace

Box MakeEmptyBox() {
  return {{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
}

Rect MakeEmptyRect() {
  return {{FLT_MAX, FLT_MAX, 0.0f, 1.0f}, {-FLT_MAX, -FLT_MAX, 0.0f, 1.0f}};
}

Box MakeUnitCube() {
  return {{-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}

bool BoxContainsPoint(const Box &box, const Vector4 &p) {
  return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y &&
         box.min.z <= p.z && p.z <= box.max.z;
}

void BoxCorners(const Box &box, Vector4 corners[8]) {
  for (int i = 0; i < 8; ++i) {
    corners[i].x = (i & 4) ? box.max.x : box.min.x;
    corners[i].y = (i & 2) ? box.max.y : box.min.y;
    corners[i].z = (i & 1) ? box.max.z : box.min.z;
    corners[i].w = (i & 4) ? box.max.w : box.min.w;
  }
}

void AppendBoxCorners(const Box &box, PointList &points) {
  const Vector4 &a = box.min;
  const Vector4 &b = box.max;
  points.push_back(a);
  points.push_back(b);
  points.push_back({a.x, a.y, b.z, a.w});
  points.push_back({b.x, b.y, a.z, b.w});
  points.push_back({b.x, a.y, b.z, a.w});
  points.push_back({a.x, b.y, a.z, b.w});
  points.push_back({b.x, a.y, a.z, a.w});
  points.push_back({a.x, b.y, b.z, b.w});
}

void ExtendBox(Box &box, const Vector4 &p) {
  const Vector4 q{p.x, p.y, p.z, 1.0f};
  box.min = BoxOpsLaneMin(box.min, q);
  box.max = BoxOpsLaneMax(box.max, q);
}

void ExtendPlainBox(PlainBox &box, const Vector3 &p) {
  box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
  box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

Box UnionBox(const Box &a, const Box &b) {
  return {BoxOpsLaneMin(a.min, b.min), BoxOpsLaneMax(a.max, b.max)};
}

Box IntersectBox(const Box &a, const Box &b) {
  return {BoxOpsLaneMax(a.min, b.min), BoxOpsLaneMin(a.max, b.max)};
}

bool BoxEqual(const Box &a, const Box &b) {
  return a.min == b.min && a.max == b.max;
}

bool RectContainsRect(const Rect &a, const Rect &b) {
  return a.min.x <= b.min.x && a.min.y <= b.min.y && b.max.x <= a.max.x && b.max.y <= a.max.y;
}

Box TransformBox(const Box &box, const Matrix4x4 &m) {
  const Vector4 base = BoxOpsRowTimes({box.min.x, box.min.y, box.min.z, 1.0f}, m);
  const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
  const Vector4 ex = BoxOpsScale({m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3]}, box.max.x - box.min.x);
  const Vector4 ey = BoxOpsScale({m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]}, box.max.y - box.min.y);
  const Vector4 ez = BoxOpsScale({m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3]}, box.max.z - box.min.z);
  const Vector4 combos[8] = {zero,
                             ex,
                             ey,
                             ez,
                             BoxOpsAdd(ex, ey),
                             BoxOpsAdd(ex, ez),
                             BoxOpsAdd(ey, ez),
                             BoxOpsAdd(BoxOpsAdd(ex, ey), ez)};
  Vector4 lo = zero, hi = zero;
  for (const Vector4 &c : combos) {
    lo = BoxOpsLaneMin(lo, c);
    hi = BoxOpsLaneMax(hi, c);
  }
  Box r{BoxOpsAdd(base, lo), BoxOpsAdd(base, hi)};
  r.min.w = 1.0f;
  r.max.w = 1.0f;
  return r;
}

Box TransformBox(const Box &box, const Matrix3x4 &m) {
  return TransformBox(box, TransposeAffine3x4To4x4(m));
}

Obb MakeObb(const Matrix4x4 &m, const Box &box) {
  return {m, box};
}

Box ObbToWorldBox(const Box &box, const Matrix4x4 &m) {
  const Vector4 c{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                  (box.min.z + box.max.z) * 0.5f, 1.0f};
  const float h[3] = {box.max.x - c.x, box.max.y - c.y, box.max.z - c.z};
  const Vector4 wc = BoxOpsRowTimes(c, m);
  float wh[3];
  for (int j = 0; j < 3; ++j) {
    wh[j] = (std::fabs(m.m[0][j]) * h[0] + std::fabs(m.m[1][j]) * h[1]) + std::fabs(m.m[2][j]) * h[2];
  }
  return {{wc.x - wh[0], wc.y - wh[1], wc.z - wh[2], wc.w},
          {wc.x + wh[0], wc.y + wh[1], wc.z + wh[2], wc.w}};
}

Box ObbToWorldBox(const Box &box, const Matrix3x4 &m) {
  return ObbToWorldBox(box, TransposeAffine3x4To4x4(m));
}

bool ObbOverlapsRectXY(const Obb &obb, const Box &other) {
  const Box world = ObbToWorldBox(obb.box, obb.transform);
  if (!(world.min.x <= other.max.x && other.min.x <= world.max.x && world.min.y <= other.max.y &&
        other.min.y <= world.max.y)) {
    return false;
  }
  const Matrix3x4 inverse = InvertAffineMatrix(TransposeMatrix4x4To3x4(obb.transform));
  const Box local = TransformBox(other, inverse);
  return local.min.x <= obb.box.max.x && obb.box.min.x <= local.max.x &&
         local.min.y <= obb.box.max.y && obb.box.min.y <= local.max.y;
}

Obb TransformObbToAxisAligned(const Obb &obb, const Matrix4x4 &m) {
  const Box moved = TransformBox(obb.box, Multiply(obb.transform, m));
  Obb r;
  r.transform = kIdentityMatrix<float, 4>;
  const Rect rect = RectOfBox(moved);
  r.box = {rect.min, rect.max};
  return r;
}

Rect SplitBoxLower(const Box &box, int axis, float x) {
  Box b = box;
  (&b.max.x)[axis] = x;
  return RectOfBox(b);
}

Rect SplitBoxUpper(const Box &box, int axis, float x) {
  Box b = box;
  (&b.min.x)[axis] = x;
  return RectOfBox(b);
}

bool StrictlyInsideOnAxis(const Box &box, int axis, float x) {
  return (&box.min.x)[axis] < x && x < (&box.max.x)[axis];
}

double DistanceSquaredPointBox(const Vector3 &p, const Vector3 &a, const Vector3 &b) {
  const float pv[3] = {p.x, p.y, p.z};
  const float av[3] = {a.x, a.y, a.z};
  const float bv[3] = {b.x, b.y, b.z};
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const float c = (av[i] + bv[i]) * 0.5f;
    const float h = std::fabs(bv[i] - av[i]) * 0.5f;
    const double d = std::max(double(std::fabs(pv[i] - c)) - double(h), 0.0);
    sum += d * d;
  }
  return sum;
}

Rect RectOfBox(const Box &box) {
  return {{box.min.x, box.min.y, 0.0f, 1.0f}, {box.max.x, box.max.y, 0.0f, 1.0f}};
}

bool BoxInsideBox(const Box &outer, const Box &inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         outer.min.w <= inner.min.w && inner.max.x <= outer.max.x && inner.max.y <= outer.max.y &&
         inner.max.z <= outer.max.z && inner.max.w <= outer.max.w;
}

bool IsValidBox(const Box &box) {
  return box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z &&
         box.min.w <= box.max.w;
}

} // namespace Qelvane
