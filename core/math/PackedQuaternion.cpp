#include "core/math/PackedQuaternion.h"

#include "core/math/ReciprocalEstimate.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

namespace {

// [−1, 1] maps onto 0 … 2097151 (21 bits) with this scale; unpacking multiplies by its inverse.
constexpr float kQuaternionFieldScale = 1048575.5f;
constexpr float kQuaternionFieldUnscale = 9.53674771e-07f;
// The largest value 21 bits hold: a component slightly above 1 must not spill into the next
// field.
constexpr std::uint64_t kQuaternionFieldMax = 0x1FFFFF;

std::uint64_t QuaternionField(float c) {
  const float scaled = std::round((c + 1.0f) * kQuaternionFieldScale);
  if (!(scaled > 0.0f)) {
    return 0;
  }
  return std::min(std::uint64_t(scaled), kQuaternionFieldMax);
}

float QuaternionComponent(std::uint64_t field) {
  return std::clamp(float(field) * kQuaternionFieldUnscale - 1.0f, -1.0f, 1.0f);
}

} // namespace

PackedQuaternion PackQuaternion(const Quaternion &q) {
  // The scalar part is the first lane (member x); the vector part follows.
  const std::uint64_t n = (QuaternionField(q.y) << 43) | (QuaternionField(q.z) << 22) |
                          (QuaternionField(q.w) << 1) | (q.x < 0.0f ? 1u : 0u);
  return {{std::uint16_t(n >> 48), std::uint16_t(n >> 32), std::uint16_t(n >> 16), std::uint16_t(n)}};
}

Quaternion UnpackQuaternion(const PackedQuaternion &packed) {
  const std::uint64_t n = (std::uint64_t(packed.words[0]) << 48) |
                          (std::uint64_t(packed.words[1]) << 32) |
                          (std::uint64_t(packed.words[2]) << 16) | std::uint64_t(packed.words[3]);
  const float x = QuaternionComponent((n >> 43) & kQuaternionFieldMax);
  const float y = QuaternionComponent((n >> 22) & kQuaternionFieldMax);
  const float z = QuaternionComponent((n >> 1) & kQuaternionFieldMax);
  const float s = 1.0f - ((x * x + y * y) + z * z);
  float w = s > 0.0f ? s * ReciprocalSqrtEstimate(s) : 0.0f;
  if (n & 1) {
    w = -w;
  }
  return {w, x, y, z};
}

} // namespace Qelvane
