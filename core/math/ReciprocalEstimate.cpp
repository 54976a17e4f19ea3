// The exact route of the estimates: the value in double precision, rounded to 12 bits from
// there, with the special inputs of the estimate instructions.
#include "core/math/ReciprocalEstimate.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Qelvane {
namespace {

// A double keeps 52 fraction bits; the estimate keeps 11 of them.
constexpr int kDroppedBits = 52 - 11;
constexpr std::uint32_t kDefaultNaN = 0xFFC00000u;
constexpr std::uint32_t kQuietBit = 0x00400000u;
// Results below the smallest normal float flush to zero, as the estimate instructions do.
constexpr float kSmallestNormal = 1.17549435e-38f;

float RoundTo12Bits(double v) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t half = (std::uint64_t{1} << (kDroppedBits - 1)) - 1;
  bits += half + ((bits >> kDroppedBits) & 1);
  bits &= ~((std::uint64_t{1} << kDroppedBits) - 1);
  float r = static_cast<float>(std::bit_cast<double>(bits));
  if (std::fabs(r) < kSmallestNormal) {
    return std::copysign(0.0f, r);
  }
  return r;
}

bool IsZeroOrSubnormal(std::uint32_t bits) {
  return (bits & 0x7F800000u) == 0;
}
bool IsNaN(std::uint32_t bits) {
  return (bits & 0x7FFFFFFFu) > 0x7F800000u;
}
float Quieted(std::uint32_t bits) {
  return std::bit_cast<float>(bits | kQuietBit);
}

} // namespace

namespace ReciprocalEstimateDetail {

float ReciprocalExact(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (IsNaN(bits)) {
    return Quieted(bits);
  }
  if (IsZeroOrSubnormal(bits)) {
    return std::copysign(HUGE_VALF, x);
  }
  return RoundTo12Bits(1.0 / static_cast<double>(x));
}

float ReciprocalSqrtExact(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (IsNaN(bits)) {
    return Quieted(bits);
  }
  if (IsZeroOrSubnormal(bits)) {
    return std::copysign(HUGE_VALF, x);
  }
  if (x < 0.0f) {
    return std::bit_cast<float>(kDefaultNaN);
  }
  return RoundTo12Bits(1.0 / std::sqrt(static_cast<double>(x)));
}

namespace {

// Each lane through the scalar form: the common case inline, the rest by the exact route.
template <float (*Estimate)(float)> __m128 LaneByLane(__m128 x) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, x);
  for (float &lane : lanes) {
    lane = Estimate(lane);
  }
  return _mm_load_ps(lanes);
}

} // namespace

__m128 ReciprocalExact4(__m128 x) {
  return LaneByLane<&ReciprocalEstimate>(x);
}

__m128 ReciprocalSqrtExact4(__m128 x) {
  return LaneByLane<&ReciprocalSqrtEstimate>(x);
}

} // namespace ReciprocalEstimateDetail

float FastInverseSqrt(float s) {
  // The classic magic constant: the bit pattern of √2^127 adjusted for the mantissa's mean error.
  constexpr std::int32_t kMagic = 1597463007;
  float r = std::bit_cast<float>(kMagic - (std::bit_cast<std::int32_t>(s) >> 1));
  r = r * (1.5f - ((0.5f * s) * r) * r);
  r = r * (1.5f - ((0.5f * s) * r) * r);
  return r;
}

} // namespace Qelvane
