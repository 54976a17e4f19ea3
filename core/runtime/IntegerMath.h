// Small integer helpers used to combine periods and sizes (frame cadences, buffer strides).
#pragma once

#include <cstdint>

namespace Qelvane {

// Euclid's algorithm; 1 when a or b is 0.
std::uint32_t GreatestCommonDivisor(std::uint32_t a, std::uint32_t b);
// a / gcd(a, b) * b; 0 when a or b is 0.
std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b);

} // namespace Qelvane
