// Conversion of IEEE half-float arrays (texture and effect data from tools) to bytes of a·x + b.
#pragma once

#include <cstdint>

namespace Qelvane {

// One IEEE half (1, 5, 10 bits; exponent 31 infinite or NaN) to a float, subnormals normalised.
float IeeeHalfToFloat(std::uint16_t h);
// Each half to a float, then FloatsToBytesScaled; the floats live on the stack for small arrays
// and in the calling thread's stack-based allocator otherwise.
void HalfsToBytesScaled(const std::uint16_t *halfs, std::uint32_t n, float a, float b,
                        std::uint8_t *out);

} // namespace Qelvane
