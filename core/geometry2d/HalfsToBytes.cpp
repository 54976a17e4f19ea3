#include "core/geometry2d/HalfsToBytes.h"

#include "core/math/FloatArrayKernels.h"
#include "core/memory/StackBasedAllocator.h"

#include <bit>

namespace Qelvane {

namespace {

// Converted arrays below this many bytes stay on the caller's stack.
constexpr std::uint32_t kHalfsStackBytes = 16404;

} // namespace

float IeeeHalfToFloat(std::uint16_t h) {
  const std::uint32_t sign = std::uint32_t(h & 0x8000) << 16;
  std::int32_t exponent = (h >> 10) & 0x1F;
  std::uint32_t mantissa = h & 0x3FF;
  if (exponent == 0x1F) {
    return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  }
  if (exponent == 0) {
    if (mantissa == 0) {
      return std::bit_cast<float>(sign);
    }
    // Subnormal: shift the mantissa up until its leading bit becomes the implicit one.
    exponent = 1;
    while ((mantissa & 0x400) == 0) {
      mantissa <<= 1;
      --exponent;
    }
    mantissa &= 0x3FF;
  }
  return std::bit_cast<float>(sign | (std::uint32_t(exponent + 112) << 23) | (mantissa << 13));
}

void HalfsToBytesScaled(const std::uint16_t *halfs, std::uint32_t n, float a, float b,
                        std::uint8_t *out) {
  alignas(16) unsigned char onStack[kHalfsStackBytes];
  const std::uint32_t bytes = n * std::uint32_t(sizeof(float));
  TStackBasedBuffer buffer(bytes < kHalfsStackBytes ? onStack : nullptr, bytes);
  float *floats = static_cast<float *>(buffer.GetData());
  for (std::uint32_t i = 0; i < n; ++i) {
    floats[i] = IeeeHalfToFloat(halfs[i]);
  }
  FloatsToBytesScaled(floats, a, b, out, n);
}

} // namespace Qelvane
