// Integer division and remainder that never trap. Expressions of the game data divide values that
// come from files and from the simulation; a zero divisor or the one overflowing quotient must give
// a value like every other input, identically on every path (one value, batches, generated code),
// instead of ending the process with a hardware exception.
#pragma once

#include <cstdint>

namespace Qelvane {

// a / b truncated toward zero; 0 when b is 0; INT32_MIN / -1 wraps to INT32_MIN.
inline std::int32_t WrappingDivide(std::int32_t a, std::int32_t b) {
  if (b == 0) {
    return 0;
  }
  if (b == -1) {
    return std::int32_t(0u - std::uint32_t(a));
  }
  return a / b;
}
// a % b with the sign of a; 0 when b is 0 or -1 (the only divisor that can overflow).
inline std::int32_t WrappingRemainder(std::int32_t a, std::int32_t b) {
  if (b == 0 || b == -1) {
    return 0;
  }
  return a % b;
}
// Unsigned a / b; 0 when b is 0.
inline std::uint32_t WrappingDivide(std::uint32_t a, std::uint32_t b) {
  return b == 0 ? 0 : a / b;
}
// Unsigned a % b; 0 when b is 0.
inline std::uint32_t WrappingRemainder(std::uint32_t a, std::uint32_t b) {
  return b == 0 ? 0 : a % b;
}

} // namespace Qelvane
