#include "core/math/HalfFloat.h"

#include <bit>

namespace Qelvane {
namespace {

// Largest float magnitude that still rounds below 131040, the midpoint above 0x7FFF.
constexpr std::uint32_t kLargestConvertible = 0x47FFEFFFu;
// 2^-14, the smallest normal half.
constexpr std::uint32_t kSmallestNormalHalf = 0x38800000u;
// Rebias the exponent from 127 to 15: 112 exponent steps.
constexpr std::uint32_t kRebias = 0x38000000u;
constexpr float kLargestIeeeHalf = 65504.0f;

Half FloatToHalf(float f) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  std::uint32_t a = bits & 0x7FFFFFFFu;
  if (a == 0) {
    return static_cast<Half>(sign);
  }
  if (a > kLargestConvertible) {
    return static_cast<Half>(sign | 0x7FFFu);
  }
  if (a < kSmallestNormalHalf) {
    const std::uint32_t shift = 113 - (a >> 23);
    a = shift >= 32 ? 0 : ((a & 0x7FFFFFu) | 0x800000u) >> shift;
  } else {
    a -= kRebias;
  }
  const std::uint32_t h = (a + 0xFFFu + ((a >> 13) & 1u)) >> 13;
  return static_cast<Half>(sign | h);
}

} // namespace

Half4 FloatToHalf4(const Vector4 &v) {
  return {FloatToHalf(v.x), FloatToHalf(v.y), FloatToHalf(v.z), FloatToHalf(v.w)};
}

float HalfToFloat(Half h) {
  const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
  std::uint32_t m = h & 0x3FFu;
  int e = (h >> 10) & 0x1F;
  if (e == 0) {
    if (m != 0) {
      e = 1;
      do {
        m <<= 1;
        --e;
      } while ((m & 0x400u) == 0);
      m &= 0x3FFu;
    } else {
      e = -112;
    }
  }
  return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(e + 112) << 23) | (m << 13));
}

bool FitsHalf(float x) {
  return x <= kLargestIeeeHalf && x >= -kLargestIeeeHalf;
}

bool FitsHalf4(const Vector4 &v) {
  return FitsHalf(v.x) && FitsHalf(v.y) && FitsHalf(v.z) && FitsHalf(v.w);
}

} // namespace Qelvane
