#include "core/geometry2d/Angles.h"

#include "core/math/Vector2Operations.h"
#include "core/math/Vector3Operations.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

namespace {

constexpr float kAnglesPi = 3.1415927f;
constexpr float kAnglesTwoPi = 6.2831855f;

Vector2 AnglesUnit2D(const Vector2 &v) {
  return Normalise2DOrDefault(v, {1.0f, 0.0f});
}

Vector3 AnglesUnit3D(const Vector3 &v) {
  if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
    return {1.0f, 0.0f, 0.0f};
  }
  const float length = std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

float AnglesAcos(float d) {
  if (d > 1.0f) {
    return 0.0f;
  }
  if (d < -1.0f) {
    return kAnglesPi;
  }
  float angle = std::acos(d);
  if (angle > kAnglesPi) {
    angle -= kAnglesTwoPi;
  }
  return angle;
}

} // namespace

float SignedAngleAcos2D(const Vector2 &a, const Vector2 &b) {
  const Vector2 ua = AnglesUnit2D(a), ub = AnglesUnit2D(b);
  const float angle = AnglesAcos(ua.x * ub.x + ua.y * ub.y);
  return ua.x * ub.y - ua.y * ub.x > 0.0f ? -angle : angle;
}

float Angle3D(const Vector3 &a, const Vector3 &b) {
  const Vector3 ua = AnglesUnit3D(a), ub = AnglesUnit3D(b);
  return AnglesAcos((ua.x * ub.x + ua.y * ub.y) + ua.z * ub.z);
}

float SignedAngleAsin2D(const Vector2 &a, const Vector2 &b) {
  const Vector2 ua = AnglesUnit2D(a), ub = AnglesUnit2D(b);
  float angle = std::asin(std::clamp(ua.x * ub.y - ua.y * ub.x, -1.0f, 1.0f));
  if (ua.x * ub.x + ua.y * ub.y < 0.0f) {
    angle = kAnglesPi - angle;
  }
  if (angle > kAnglesPi) {
    angle -= kAnglesTwoPi;
  } else if (angle < -kAnglesPi) {
    angle += kAnglesTwoPi;
  }
  return angle;
}

} // namespace Qelvane
