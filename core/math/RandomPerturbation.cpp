#include "core/math/RandomPerturbation.h"

#include <cmath>

namespace Qelvane {
namespace {

// A linear congruential generator whose bits 16 to 30 make the 15-bit value: the classic C library
// recurrence, cheap and with a period long enough for jitter.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
thread_local std::uint32_t tRandState = 1;

// 2^-15: maps rand() + 1 onto (0, 1].
constexpr float kUnitStep = 1.0f / 32768.0f;
// The float 0x8001·2^-30, just above 1/32767.
constexpr float kRandScale3 = 32769.0f / 1073741824.0f;

float TwoPi() {
  static const float twoPi = static_cast<float>(std::atan(1.0) * 8.0);
  return twoPi;
}

float AroundComponent(float a, float f) {
  const float lo = a - a * f;
  const float hi = a + a * f;
  return lo + static_cast<float>(Rand15()) * (hi - lo) * kRandScale3;
}

} // namespace

int Rand15() {
  tRandState = tRandState * kMultiplier + kIncrement;
  return static_cast<int>((tRandState >> 16) & 0x7FFFu);
}

void SeedRand15(std::uint32_t seed) {
  tRandState = seed;
}

float GaussianPair::Next() {
  if (index == -1) {
    Generate();
  }
  return value[index--];
}

void GaussianPair::Generate() {
  const float u1 = static_cast<float>(Rand15() + 1) * kUnitStep;
  const float u2 = static_cast<float>(Rand15() + 1) * kUnitStep;
  const double r = std::sqrt(-2.0 * std::log(static_cast<double>(u1)));
  const double angle = static_cast<double>(TwoPi() * u2);
  value[0] = static_cast<float>(r * std::cos(angle));
  value[1] = static_cast<float>(r * std::sin(angle));
  index = 1;
}

std::int32_t GaussianPairIndex(const GaussianPair *pair) {
  return pair ? pair->index : -1;
}

float RandomAround(float a, float f) {
  if (f == 0.0f) {
    return a;
  }
  const double lo = a - a * f;
  const double hi = a + a * f;
  return static_cast<float>(lo + Rand15() * (hi - lo) * (1.0 / kRand15Max));
}

Vector3 RandomAround3(const Vector3 &a, const Vector3 &f) {
  if (f.x == 0.0f && f.y == 0.0f && f.z == 0.0f) {
    return a;
  }
  const float x = AroundComponent(a.x, f.x);
  const float y = AroundComponent(a.y, f.y);
  const float z = AroundComponent(a.z, f.z);
  return {x, y, z};
}

int RandomAroundInt(int a, float f) {
  if (f == 0.0f) {
    return a;
  }
  const double scaled = std::round(static_cast<double>(static_cast<float>(a) * f));
  // A spread that does not fit an int cannot be drawn from 15-bit values anyway.
  if (!(std::fabs(scaled) < 1073741824.0)) {
    return a;
  }
  const long long b = static_cast<long long>(scaled);
  if (a + b <= 0) {
    return 0;
  }
  if (b == 0) {
    return a;
  }
  return static_cast<int>((a - b) + Rand15() % (2 * b));
}

int RandomRound(float a, float f) {
  const float c = RandomAround(a, f);
  const float t = std::trunc(c);
  // Values past the int range wrap (as unsigned arithmetic would) instead of being undefined.
  const long long whole = std::fabs(t) < 9.2e18f ? static_cast<long long>(t) : 0;
  if ((c - t) * static_cast<float>(kRand15Max) > static_cast<float>(Rand15())) {
    return static_cast<int>(whole + 1);
  }
  return static_cast<int>(whole);
}

int RandomRoundInt(int a, float f) {
  if (f == 0.0f) {
    return a;
  }
  return RandomRound(static_cast<float>(static_cast<std::uint32_t>(a)), f);
}

} // namespace Qelvane
