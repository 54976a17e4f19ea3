#include "core/runtime/IntegerMath.h"

namespace Qelvane {

std::uint32_t GreatestCommonDivisor(std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) {
    return 1;
  }
  while (b != 0) {
    const std::uint32_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) {
    return 0;
  }
  return a / GreatestCommonDivisor(a, b) * b;
}

} // namespace Qelvane
