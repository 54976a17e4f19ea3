#include "network/transport/Packing.h"

#include <bit>
#include <cfloat>
#include <cmath>

namespace Qelvane::Network {
namespace {

// Bits of the fraction field of each width; the encoder's factor adds one half so that the
// truncation of (magnitude - 1) x factor lands on the exact fraction despite rounding below it.
constexpr int kSingleFractionBits = 23;
constexpr int kDoubleFractionBits = 52;
constexpr int kSingleExponentBias = 127;
constexpr int kDoubleExponentBias = 1023;
constexpr std::uint32_t kSingleExponentMask = 0xFF;
constexpr std::uint64_t kDoubleExponentMask = 0x7FF;
// The smallest magnitude that rounds to infinity in single precision: the largest float plus half
// of its last place (a tie goes to infinity, whose pattern is even).
constexpr double kSingleOverflow = 0x1.ffffffp+127;

// The sign, the unbiased exponent and the fraction of a finite normal nonzero value, taken by
// halving and doubling its magnitude into [1, 2).
template <class TBits>
TBits EncodeNormal(double value, int fractionBits, int exponentBias, int totalBits) {
  const TBits sign = value < 0 ? TBits(1) << (totalBits - 1) : 0;
  double magnitude = std::fabs(value);
  int exponent = 0;
  while (magnitude >= 2.0) {
    magnitude /= 2.0;
    ++exponent;
  }
  while (magnitude < 1.0) {
    magnitude *= 2.0;
    --exponent;
  }
  const double factor = std::ldexp(1.0, fractionBits) + 0.5;
  const auto fraction = static_cast<TBits>((magnitude - 1.0) * factor);
  const auto biased = static_cast<TBits>(exponent + exponentBias);
  return sign | (biased << fractionBits) | fraction;
}

} // namespace

std::uint32_t EncodeSingleField(double value) {
  float rounded;
  if (std::fabs(value) >= kSingleOverflow) {
    // Out of the single range (no conversion may be asked of the compiler there).
    rounded = value < 0 ? -INFINITY : INFINITY;
  } else {
    rounded = static_cast<float>(value);
  }
  if (rounded == 0.0f) {
    return 0;
  }
  // Infinities, NaNs and subnormals would never reach [1, 2) by halving and doubling.
  if (!std::isfinite(rounded) || std::fabs(rounded) < FLT_MIN) {
    return std::bit_cast<std::uint32_t>(rounded);
  }
  return EncodeNormal<std::uint32_t>(rounded, kSingleFractionBits, kSingleExponentBias, 32);
}

std::uint64_t EncodeDoubleField(double value) {
  if (value == 0.0) {
    return 0;
  }
  if (!std::isfinite(value) || std::fabs(value) < DBL_MIN) {
    return std::bit_cast<std::uint64_t>(value);
  }
  return EncodeNormal<std::uint64_t>(value, kDoubleFractionBits, kDoubleExponentBias, 64);
}

float DecodeSingleField(std::uint32_t bits) {
  if (bits == 0) {
    return 0.0f;
  }
  const std::uint32_t exponent = (bits >> kSingleFractionBits) & kSingleExponentMask;
  // Patterns the encoder sends as they stand (infinities, NaNs, subnormals) read back as such.
  if (exponent == 0 || exponent == kSingleExponentMask) {
    return std::bit_cast<float>(bits);
  }
  const std::uint32_t fraction = bits & ((1u << kSingleFractionBits) - 1);
  const double magnitude = std::ldexp(1.0 + std::ldexp(double(fraction), -kSingleFractionBits),
                                      static_cast<int>(exponent) - kSingleExponentBias);
  return static_cast<float>((bits >> 31) != 0 ? -magnitude : magnitude);
}

double DecodeDoubleField(std::uint64_t bits) {
  if (bits == 0) {
    return 0.0;
  }
  const std::uint64_t exponent = (bits >> kDoubleFractionBits) & kDoubleExponentMask;
  if (exponent == 0 || exponent == kDoubleExponentMask) {
    return std::bit_cast<double>(bits);
  }
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << kDoubleFractionBits) - 1);
  const double magnitude = std::ldexp(1.0 + std::ldexp(double(fraction), -kDoubleFractionBits),
                                      static_cast<int>(exponent) - kDoubleExponentBias);
  return (bits >> 63) != 0 ? -magnitude : magnitude;
}

} // namespace Qelvane::Network
