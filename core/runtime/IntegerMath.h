// Small integer helpers used to combine periods and sizes (frame cadences, buffer strides) and to
// place sections of coded streams.
#pragma once

#include <cstdint>

namespace Qelvane {

// Euclid's algorithm; 1 when a or b is 0.
std::uint32_t GreatestCommonDivisor(std::uint32_t a, std::uint32_t b);
// a / gcd(a, b) * b; 0 when a or b is 0.
std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b);

// The smallest multiple of 2^log2 at or above `position` (log2 from 0 to 32; no overflow, as the
// result is 64-bit).
constexpr std::uint64_t RoundUpToPowerOfTwoMultiple(std::uint32_t position, unsigned log2) {
  const std::uint64_t step = std::uint64_t(1) << log2;
  return (std::uint64_t(position) + step - 1) & ~(step - 1);
}

} // namespace Qelvane
