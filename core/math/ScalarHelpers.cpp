#include "core/math/ScalarHelpers.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

float LinearStep(float x, float a, float b) {
  const float r = (x - a) / (b - a);
  if (r <= 0.0f) {
    return 0.0f;
  }
  if (r >= 1.0f) {
    return 1.0f;
  }
  return r;
}

float TrapezoidStep(float x, float a, float b, float c, float d) {
  if (x < a) {
    return 0.0f;
  }
  if (x < b) {
    return std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  }
  if (x < c) {
    return 1.0f;
  }
  if (x < d) {
    return std::clamp((x - d) / (c - d), 0.0f, 1.0f);
  }
  return 0.0f;
}

float FloatMin(float a, float b) {
  return a < b ? a : b;
}

float FloatMax(float a, float b) {
  return a > b ? a : b;
}

bool NearlyEqual(float a, float b, float epsilon) {
  return epsilon >= std::fabs(a - b);
}

float AbsFloat(float x) {
  return x > -x ? x : -x;
}

double AbsFloat(double x) {
  return std::fabs(x);
}

int PositiveModulo(int a, int b) {
  const int r = a % b;
  return r < 0 ? r + b : r;
}

bool TestBit(std::uint32_t a, int n) {
  return ((a >> (static_cast<unsigned>(n) & 31u)) & 1u) != 0;
}

IntervalClass ClassifyInInterval(double v, double e1, double e2) {
  const double lo = std::min(e1, e2);
  const double hi = std::max(e1, e2);
  return {!(v > lo), !(v < lo) && !(v > hi), !(v < hi)};
}

std::uint32_t HashInt32(std::uint32_t x) {
  const std::uint32_t x1 = (x ^ 0xDEADBEEFu) + (x << 4);
  const std::uint32_t x2 = x1 ^ (x1 >> 10);
  const std::uint32_t x3 = (x2 + (x2 >> 24)) * 129u;
  return x3 ^ (x3 >> 13);
}

} // namespace Qelvane
