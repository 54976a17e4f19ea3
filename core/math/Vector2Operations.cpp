#include "core/math/Vector2Operations.h"

#include "core/math/ReciprocalEstimate.h"
#include "core/math/Trigonometry.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

float Smaller(float a, float b) {
  return b < a ? b : a;
}
float Larger(float a, float b) {
  return b > a ? b : a;
}

// Truncation as the processor's conversion does it: out of range and NaN give INT_MIN.
int Truncate(float v) {
  if (!(std::fabs(v) < 2147483648.0f)) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(v);
}

int RoundHalfAway(float x) {
  return Truncate(x > 0.0f ? x + 0.5f : x - 0.5f);
}

} // namespace

float Length2D(const Vector2 &v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector2 Normalise2DOrDefault(const Vector2 &v, const Vector2 &fallback) {
  const float s = v.x * v.x + v.y * v.y;
  if (s == 0.0f) {
    return fallback;
  }
  const float r = 1.0f / std::sqrt(s);
  return {v.x * r, v.y * r};
}

Vector2 NormaliseFast2D(const Vector2 &v) {
  const float r = FastInverseSqrt(v.x * v.x + v.y * v.y);
  return {v.x * r, v.y * r};
}

float SignedAngle2D(const Vector2 &a, const Vector2 &b) {
  const float d = a.x * b.x + a.y * b.y;
  const float angle = d > 1.0f ? 0.0f : (d < -1.0f ? kPiFloat : std::acos(d));
  return a.x * b.y - b.x * a.y > 0.0f ? -angle : angle;
}

Vector2 Min2(const Vector2 &a, const Vector2 &b) {
  return {Smaller(a.x, b.x), Smaller(a.y, b.y)};
}

Vector2 Max2(const Vector2 &a, const Vector2 &b) {
  return {Larger(a.x, b.x), Larger(a.y, b.y)};
}

Vector2 Clamp2(const Vector2 &v, const Vector2 &lo, const Vector2 &hi) {
  return Max2(Min2(v, hi), lo);
}

Int2 RoundToInt2(const Vector2 &v) {
  return {RoundHalfAway(v.x), RoundHalfAway(v.y)};
}

Vector2 FloatsFromUnsigned2(const Unsigned2 &u) {
  return {static_cast<float>(u.x), static_cast<float>(u.y)};
}

bool UnsignedPairGreaterOrEqual(const Unsigned2 &a, const Unsigned2 &b) {
  return b.x >= a.x && b.y >= a.y;
}

} // namespace Qelvane
