#include "core/runtime/RandomGenerator.h"

#include <cmath>
#include <ctime>

namespace Qelvane {

namespace {

// The three prime moduli of the generator and the seed ranges derived from them.
constexpr std::uint32_t kModulus1 = 30269u;
constexpr std::uint32_t kModulus2 = 30307u;
constexpr std::uint32_t kModulus3 = 30323u;
constexpr std::uint64_t kSeedRange12 = 917302008ull; // 30268 * 30306

// The reciprocals are the single-precision nearest values, widened: stored sequences were made
// with those and not with the exact double reciprocals.
const double kInverse1 = static_cast<double>(1.0f / 30269.0f);
const double kInverse2 = static_cast<double>(1.0f / 30307.0f);
const double kInverse3 = static_cast<double>(1.0f / 30323.0f);

// Scale of NextInt32: the unit interval spread over 2^32 - 1 steps.
constexpr double kUnsignedSpan = 4294967295.0;
constexpr std::int64_t kSignedOffset = 2147483648ll;

} // namespace

TRandomGenerator::TRandomGenerator() {
  Seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::time(nullptr))) * 256u);
}

void TRandomGenerator::Seed(std::uint64_t seed) {
  S1 = static_cast<std::uint32_t>(seed % (kModulus1 - 1) + 1);
  S2 = static_cast<std::uint32_t>((seed / (kModulus1 - 1)) % (kModulus2 - 1) + 1);
  S3 = static_cast<std::uint32_t>((seed / kSeedRange12) % (kModulus3 - 1) + 1);
  SeedValue = seed;
}

double TRandomGenerator::NextUnit() {
  S1 = 171u * S1 % kModulus1;
  S2 = 172u * S2 % kModulus2;
  S3 = 170u * S3 % kModulus3;
  // The order of the sums is part of the result: s1 and s3 first, then s2.
  double x = static_cast<double>(S1) * kInverse1 + static_cast<double>(S3) * kInverse3;
  x = x + static_cast<double>(S2) * kInverse2;
  return std::fmod(x, 1.0);
}

float TRandomGenerator::Range(float a, float b) {
  return static_cast<float>(a + NextUnit() * (b - a));
}

std::int32_t TRandomGenerator::RangeInt(std::int32_t a, std::int32_t b) {
  if (a >= b) {
    return a;
  }
  const std::int64_t span = static_cast<std::int64_t>(b) - a;
  const auto offset = static_cast<std::int64_t>(NextUnit() * static_cast<double>(span));
  return static_cast<std::int32_t>(a + offset);
}

std::uint32_t TRandomGenerator::RangeUnsigned(std::uint32_t a, std::uint32_t b) {
  if (a >= b) {
    return a;
  }
  const std::uint64_t span = static_cast<std::uint64_t>(b) - a;
  const auto offset = static_cast<std::uint64_t>(NextUnit() * static_cast<double>(span));
  return static_cast<std::uint32_t>(a + offset);
}

std::int32_t TRandomGenerator::NextInt32() {
  const auto value = static_cast<std::int64_t>(NextUnit() * kUnsignedSpan);
  return static_cast<std::int32_t>(value - kSignedOffset);
}

std::uint32_t TRandomGenerator::NextUnsigned() {
  return RangeUnsigned(0u, 0xFFFFFFFFu);
}

} // namespace Qelvane
