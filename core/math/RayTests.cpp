#include "core/math/RayTests.h"

#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/ReciprocalEstimate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Qelvane {

namespace {

// Direction components below this are treated as parallel to the slab.
constexpr float kRayParallelLimit = 1e-15f;

// The SSE rules: the second operand wins when either is NaN.
inline float RaySseMin(float a, float b) {
  return a < b ? a : b;
}
inline float RaySseMax(float a, float b) {
  return a > b ? a : b;
}

} // namespace

bool RayBox(const PlainBox &box, const Vector3 &o, const Vector3 &v, float m, float *entry) {
  const float limit = m == 0.0f ? FLT_MAX : m;
  float tmin = 0.0f, tmax = limit;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = (&box.min.x)[axis], hi = (&box.max.x)[axis];
    const float oa = (&o.x)[axis], va = (&v.x)[axis];
    if (std::fabs(va) >= kRayParallelLimit) {
      float t1 = (lo - oa) / va, t2 = (hi - oa) / va;
      if (va < 0.0f) {
        std::swap(t1, t2);
      }
      if (t1 > tmax) {
        return false;
      }
      tmin = std::max(tmin, t1);
      if (tmin > t2) {
        return false;
      }
      tmax = std::min(tmax, t2);
    } else if (oa < lo || oa > hi) {
      return false;
    }
  }
  if (tmin >= limit) {
    return false;
  }
  if (entry != nullptr) {
    *entry = tmin;
  }
  return true;
}

bool RayObb(const Matrix3x4 &frame, const PlainBox &box, const Vector3 &o, const Vector3 &v, float m,
            float *entry) {
  const Matrix3x4 inverse = InvertAffineMatrix(frame);
  Vector3 lo, lv;
  for (int i = 0; i < 3; ++i) {
    const float *r = inverse.m[i];
    (&lo.x)[i] = ((r[0] * o.x + r[1] * o.y) + r[2] * o.z) + r[3];
    (&lv.x)[i] = (r[0] * v.x + r[1] * v.y) + r[2] * v.z;
  }
  const float s = (lv.x * lv.x + lv.y * lv.y) + lv.z * lv.z;
  const float scale = RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
  return RayBox(box, lo, {lv.x * scale, lv.y * scale, lv.z * scale}, m, entry);
}

bool RayObb(const Matrix4x4 &frame, const PlainBox &box, const Vector3 &o, const Vector3 &v, float m,
            float *entry) {
  return RayObb(TransposeMatrix4x4To3x4(frame), box, o, v, m, entry);
}

bool RayRectSlabs(const Vector2 &o, const Vector2 &v, const Vector2 &min, const Vector2 &max,
                  float &entry, float &exit) {
  float near[2], far[2];
  for (int axis = 0; axis < 2; ++axis) {
    float t1 = ((&min.x)[axis] - (&o.x)[axis]) / (&v.x)[axis];
    float t2 = ((&max.x)[axis] - (&o.x)[axis]) / (&v.x)[axis];
    if (std::isnan(t1) || std::isnan(t2)) {
      t1 = t2 = NAN;
    }
    near[axis] = RaySseMin(t1, t2);
    far[axis] = RaySseMax(t1, t2);
  }
  entry = RaySseMax(near[0], near[1]);
  exit = RaySseMin(far[0], far[1]);
  if (std::isnan(entry) || std::isnan(exit)) {
    return false;
  }
  return entry <= exit;
}

} // namespace Qelvane
