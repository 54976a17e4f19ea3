#include "core/geometry2d/CrossDirection.h"

#include "core/math/Vector3Operations.h"

#include <cmath>

namespace Qelvane {

Vector3 DecodeCrossDirection(float u, float v) {
  const float b = 4.0f * u - 2.0f;
  const float a = 4.0f * v - 2.0f;
  const bool bInside = std::fabs(b) <= 1.0f, aInside = std::fabs(a) <= 1.0f;
  if (bInside && aInside) {
    return NormaliseFast({b, a, 1.0f});
  }
  if (aInside) {
    return NormaliseFast({b < 0.0f ? -1.0f : 1.0f, 2.0f - std::fabs(b), a});
  }
  if (bInside) {
    return NormaliseFast({a < 0.0f ? -1.0f : 1.0f, 2.0f - std::fabs(a), b});
  }
  return {0.0f, 0.0f, 0.0f};
}

} // namespace Qelvane
