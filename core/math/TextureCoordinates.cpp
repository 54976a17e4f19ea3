#include "core/math/TextureCoordinates.h"

#include <cmath>
#include <utility>

namespace Qelvane {
namespace {

// Half width of each central band of the cross.
constexpr float kBandHalfWidth = 0.25f;

} // namespace

Vector2 SwapUV(const Vector2 &uv) {
  return {uv.y, uv.x};
}

Vector2 FlipU(const Vector2 &uv) {
  return {1.0f - uv.x, uv.y};
}

Vector2 FlipV(const Vector2 &uv) {
  return {uv.x, 1.0f - uv.y};
}

// IEEE negation flips only the sign bit (NaN and zero included).
Vector2 NegateU(const Vector2 &uv) {
  return {-uv.x, uv.y};
}

Vector2 NegateV(const Vector2 &uv) {
  return {uv.x, -uv.y};
}

bool InCentralBand(const Vector2 &uv) {
  return std::fabs(uv.x - 0.5f) <= kBandHalfWidth || std::fabs(uv.y - 0.5f) <= kBandHalfWidth;
}

Vector2 MoveInCross(const Vector2 &a, const Vector2 &d) {
  const Vector2 s{a.x + d.x, a.y + d.y};
  if (InCentralBand(s)) {
    return s;
  }
  // Fold the move so that it runs along v in a vertical arm: p is the coordinate across the arm,
  // q the one along it and dq the move along it.
  const bool exchange = std::fabs(a.y - 0.5f) > kBandHalfWidth;
  float p = exchange ? a.y : a.x;
  float q = exchange ? a.x : a.y;
  float dq = exchange ? d.x : d.y;
  const bool reflectP = p >= 0.5f;
  if (reflectP) {
    p = 1.0f - p;
  }
  const bool reflectD = dq > 0.0f;
  if (reflectD) {
    dq = -dq;
    q = 1.0f - q;
  }
  const float r = (kBandHalfWidth - (dq + q)) + kBandHalfWidth;
  Vector2 result{reflectP ? 1.0f - r : r, reflectD ? 1.0f - p : p};
  if (exchange) {
    std::swap(result.x, result.y);
  }
  return result;
}

} // namespace Qelvane
