#include "core/math/Vector3Operations.h"

#include "core/math/ReciprocalEstimate.h"
#include "core/math/Trigonometry.h"

#include <cmath>

namespace Qelvane {
namespace {

float Dot(const Vector3 &a, const Vector3 &b) {
  return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

Vector3 Scaled(const Vector3 &v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}

} // namespace

Vector3 RejectFromNormal(const Vector3 &n, const Vector3 &v) {
  const float d = Dot(n, v);
  return {v.x - n.x * d, v.y - n.y * d, v.z - n.z * d};
}

Vector3 ReflectAboutNormal(const Vector3 &n, const Vector3 &v) {
  const float d = 2.0f * Dot(n, v);
  return {v.x - n.x * d, v.y - n.y * d, v.z - n.z * d};
}

float AngleBetween(const Vector3 &a, const Vector3 &b) {
  const float d = Dot(a, b);
  if (d > 1.0f) {
    return 0.0f;
  }
  if (d < -1.0f) {
    return kPiFloat;
  }
  return std::acos(d);
}

bool AnyComponentEqual(const Vector3 &a, const Vector3 &b) {
  return a.x == b.x || a.y == b.y || a.z == b.z;
}

Vector3 MakeVector3(const Vector2 &v, float z) {
  return {v.x, v.y, z};
}

Vector3 ComponentMax3(const Vector3 &a, const Vector3 &b) {
  return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}

Vector3 ComponentMin3(const Vector3 &a, const Vector3 &b) {
  return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}

Vector3 NormaliseFast(const Vector3 &v) {
  const float l = Dot(v, v);
  return Scaled(v, RefineReciprocalSqrt(l, ReciprocalSqrtEstimate(l)));
}

Vector3 NormaliseFastOr(const Vector3 &v, const Vector3 &fallback) {
  const float l = Dot(v, v);
  if (l == 0.0f) {
    return fallback;
  }
  return Scaled(v, RefineReciprocalSqrt(l, ReciprocalSqrtEstimate(l)));
}

Vector3 NormaliseExact(const Vector3 &v) {
  return Scaled(v, 1.0f / std::sqrt(Dot(v, v)));
}

Vector4 PointFromFloats3(float x, float y, float z) {
  return {x, y, z, 1.0f};
}

Vector4 DirectionFromFloats3(float x, float y, float z) {
  return {x, y, z, 0.0f};
}

} // namespace Qelvane
