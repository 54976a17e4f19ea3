#include "core/math/PackedNormal.h"

#include "core/math/ReciprocalEstimate.h"
#include "core/math/Vector3Operations.h"

#include <cmath>

namespace Qelvane {

namespace {

// A ratio in [−1, 1] maps onto 0 … 16383 with this scale (just under 8191.5 so that 1 stays in
// 14 bits after the half added for rounding); the unpacking scale is its reciprocal.
constexpr float kNormalFieldScale = 8191.45f;
constexpr float kNormalFieldUnscale = 0.000122078505f;
constexpr std::uint32_t kNormalFieldMask = 0x3FFF;

std::uint32_t NormalField(float ratio) {
  return std::uint32_t((ratio + 1.0f) * kNormalFieldScale + 0.5f) & kNormalFieldMask;
}

Vector4 NormalScaledToUnit(const Vector4 &v) {
  const float s = (v.x * v.x + v.y * v.y) + v.z * v.z;
  const float r = RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
  return {v.x * r, v.y * r, v.z * r, v.w * r};
}

} // namespace

std::uint32_t PackNormal(const Vector4 &n) {
  const float c[3] = {n.x, n.y, n.z};
  int major = std::fabs(c[1]) > std::fabs(c[0]) ? 1 : 0;
  if (std::fabs(c[2]) > std::fabs(c[major])) {
    major = 2;
  }
  const float magnitude = std::fabs(c[major]);
  const std::uint32_t first = NormalField(c[(major + 1) % 3] / magnitude);
  const std::uint32_t second = NormalField(c[(major + 2) % 3] / magnitude);
  return (first << 18) | (second << 4) | (std::uint32_t(major) << 1) | (c[major] >= 0.0f ? 1u : 0u);
}

Vector4 UnpackNormal(std::uint32_t packed) {
  const int major = int((packed >> 1) & 3);
  float c[3];
  c[major] = (packed & 1) ? 1.0f : -1.0f;
  c[(major + 1) % 3] = float((packed >> 18) & kNormalFieldMask) * kNormalFieldUnscale - 1.0f;
  c[(major + 2) % 3] = float((packed >> 4) & kNormalFieldMask) * kNormalFieldUnscale - 1.0f;
  return {c[0], c[1], c[2], 0.0f};
}

Vector4 UnpackNormalUnit(std::uint32_t packed) {
  return NormalScaledToUnit(UnpackNormal(packed));
}

Vector3 UnpackNormalToFloats(std::uint32_t packed) {
  const Vector4 v = UnpackNormal(packed);
  return {v.x, v.y, v.z};
}

Vector3 UnpackNormalToFloatsNormalised(std::uint32_t packed) {
  return NormaliseFast(UnpackNormalToFloats(packed));
}

void UnpackNormals3(const std::uint32_t packed[3], Vector4 out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = UnpackNormalUnit(packed[i]);
  }
}

} // namespace Qelvane
