#include "core/math/Plane.h"

#include "core/math/ReciprocalEstimate.h"

#include <cmath>

namespace Qelvane {

namespace {

Vector4 PlaneSub(const Vector4 &a, const Vector4 &b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector4 PlaneCross(const Vector4 &a, const Vector4 &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float PlaneDot3(const Vector4 &a, const Vector4 &b) {
  return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

// 1/√s from the estimate refined by one Newton step.
float PlaneRefinedRsqrt(float s) {
  return RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
}

Vector4 PlaneAxis(int i) {
  Vector4 a{0.0f, 0.0f, 0.0f, 0.0f};
  (&a.x)[i] = 1.0f;
  return a;
}

Vector4 PlaneDirectionTimes(const Vector4 &v, const Matrix4x4 &m) {
  Vector4 r;
  for (int j = 0; j < 4; ++j) {
    (&r.x)[j] = (v.x * m.m[0][j] + v.y * m.m[1][j]) + v.z * m.m[2][j];
  }
  return r;
}

Vector4 PlanePointTimes(const Vector4 &v, const Matrix4x4 &m) {
  Vector4 r;
  for (int j = 0; j < 4; ++j) {
    (&r.x)[j] = ((v.x * m.m[0][j] + v.y * m.m[1][j]) + v.z * m.m[2][j]) + m.m[3][j];
  }
  return r;
}

Plane TransformPlaneWith(const Plane &plane, const Matrix4x4 &m, bool keepOrientation) {
  const Vector4 n{plane.x, plane.y, plane.z, 0.0f};
  const float magnitudes[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  int major = 0;
  if (magnitudes[1] > magnitudes[major]) {
    major = 1;
  }
  if (magnitudes[2] > magnitudes[major]) {
    major = 2;
  }
  Vector4 t1 = PlaneAxis((major + 1) % 3);
  Vector4 t2 = PlaneAxis((major + 2) % 3);
  if (keepOrientation && (&n.x)[major] < 0.0f) {
    const Vector4 swap = t1;
    t1 = t2;
    t2 = swap;
  }
  const float d1 = PlaneDot3(n, t1), d2 = PlaneDot3(n, t2);
  t1 = {t1.x - n.x * d1, t1.y - n.y * d1, t1.z - n.z * d1, 0.0f};
  t2 = {t2.x - n.x * d2, t2.y - n.y * d2, t2.z - n.z * d2, 0.0f};
  Vector4 nn = PlaneCross(PlaneDirectionTimes(t1, m), PlaneDirectionTimes(t2, m));
  const float scale = PlaneRefinedRsqrt(PlaneDot3(nn, nn));
  nn = {nn.x * scale, nn.y * scale, nn.z * scale, 0.0f};
  const Vector4 onPlane{-plane.w * n.x, -plane.w * n.y, -plane.w * n.z, 1.0f};
  const Vector4 moved = PlanePointTimes(onPlane, m);
  return {nn.x, nn.y, nn.z, -PlaneDot3(nn, moved)};
}

} // namespace

Plane PlaneFromPoints(const Vector4 &p0, const Vector4 &p1, const Vector4 &p2) {
  Vector4 n = PlaneCross(PlaneSub(p1, p0), PlaneSub(p2, p0));
  const float scale = PlaneRefinedRsqrt(PlaneDot3(n, n));
  n = {n.x * scale, n.y * scale, n.z * scale, 0.0f};
  return {n.x, n.y, n.z, -PlaneDot3(n, p0)};
}

Plane PlaneFromPointsExact(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2) {
  const Vector4 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f};
  const Vector4 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z, 0.0f};
  Vector4 n = PlaneCross(a, b);
  const float length = std::sqrt(PlaneDot3(n, n));
  n = {n.x / length, n.y / length, n.z / length, 0.0f};
  return {n.x, n.y, n.z, -((n.x * p0.x + n.y * p0.y) + n.z * p0.z)};
}

Vector3 TriangleNormal(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2) {
  const Vector4 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f};
  const Vector4 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z, 0.0f};
  const Vector4 n = PlaneCross(a, b);
  if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
    return {1.0f, 0.0f, 0.0f};
  }
  const float length = std::sqrt(PlaneDot3(n, n));
  return {n.x / length, n.y / length, n.z / length};
}

Vector4 TrianglePlane(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2) {
  const Vector3 n = TriangleNormal(p0, p1, p2);
  return {n.x, n.y, n.z, (n.x * p0.x + n.y * p0.y) + n.z * p0.z};
}

PlanePair MakePlaneWithAbs(const Plane &plane) {
  return {plane, {std::fabs(plane.x), std::fabs(plane.y), std::fabs(plane.z), std::fabs(plane.w)}};
}

Plane TransformPlane(const Plane &plane, const Matrix4x4 &m) {
  return TransformPlaneWith(plane, m, false);
}

Plane TransformPlaneOriented(const Plane &plane, const Matrix4x4 &m) {
  return TransformPlaneWith(plane, m, true);
}

void PlanesFromClipTransform(const Matrix4x4 &m, const Box &clipBox, Plane planes[6]) {
  const auto column = [&m](int j) {
    return Vector4{m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]};
  };
  const Vector4 c3 = column(3);
  const float lo[3] = {clipBox.min.x, clipBox.min.y, clipBox.min.z};
  const float hi[3] = {clipBox.max.x, clipBox.max.y, clipBox.max.z};
  for (int axis = 0; axis < 3; ++axis) {
    const Vector4 c = column(axis);
    planes[2 * axis] = {c.x - lo[axis] * c3.x, c.y - lo[axis] * c3.y, c.z - lo[axis] * c3.z,
                        c.w - lo[axis] * c3.w};
    planes[2 * axis + 1] = {hi[axis] * c3.x - c.x, hi[axis] * c3.y - c.y, hi[axis] * c3.z - c.z,
                            hi[axis] * c3.w - c.w};
  }
}

} // namespace Qelvane
