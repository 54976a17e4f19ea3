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

// RoundTo12Bits on two doubles: the same integer steps on their bit patterns.
__m128d RoundTo12Bits2(__m128d v) {
  const __m128i bits = _mm_castpd_si128(v);
  const __m128i half = _mm_set1_epi64x((std::int64_t{1} << (kDroppedBits - 1)) - 1);
  const __m128i odd = _mm_and_si128(_mm_srli_epi64(bits, kDroppedBits), _mm_set1_epi64x(1));
  const __m128i rounded = _mm_add_epi64(bits, _mm_add_epi64(half, odd));
  const __m128i kept = _mm_set1_epi64x(~((std::int64_t{1} << kDroppedBits) - 1));
  return _mm_castsi128_pd(_mm_and_si128(rounded, kept));
}

// Lanes of a where mask is set, else b.
__m128 SelectLanes(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The exact route on four lanes at once: Exact computes the exact value of two doubles; then the
// 12-bit rounding, the flush of results below the normal range and the special inputs, lane by
// lane as the scalar route does.
template <__m128d (*Exact)(__m128d)> __m128 Estimate4(__m128 x) {
  const __m128d low = RoundTo12Bits2(Exact(_mm_cvtps_pd(x)));
  const __m128d high = RoundTo12Bits2(Exact(_mm_cvtps_pd(_mm_movehl_ps(x, x))));
  __m128 r = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
  const __m128 signBit = _mm_set1_ps(-0.0f);
  const __m128 belowNormal = _mm_cmplt_ps(_mm_andnot_ps(signBit, r), _mm_set1_ps(kSmallestNormal));
  r = SelectLanes(belowNormal, _mm_and_ps(r, signBit), r);
  // ±0 and subnormal inputs give the infinity of their sign.
  const __m128i xBits = _mm_castps_si128(x);
  const __m128 zeroOrSubnormal = _mm_castsi128_ps(
      _mm_cmpeq_epi32(_mm_and_si128(xBits, _mm_set1_epi32(0x7F800000)), _mm_setzero_si128()));
  const __m128 signedInfinity = _mm_or_ps(_mm_and_ps(x, signBit), _mm_set1_ps(HUGE_VALF));
  r = SelectLanes(zeroOrSubnormal, signedInfinity, r);
  // NaN inputs come back quieted.
  const __m128 quieted = _mm_or_ps(x, _mm_castsi128_ps(_mm_set1_epi32(kQuietBit)));
  return SelectLanes(_mm_cmpunord_ps(x, x), quieted, r);
}

__m128d ExactReciprocal2(__m128d x) {
  return _mm_div_pd(_mm_set1_pd(1.0), x);
}
__m128d ExactReciprocalSqrt2(__m128d x) {
  return _mm_div_pd(_mm_set1_pd(1.0), _mm_sqrt_pd(x));
}

} // namespace

__m128 ReciprocalExact4(__m128 x) {
  return Estimate4<&ExactReciprocal2>(x);
}

__m128 ReciprocalSqrtExact4(__m128 x) {
  // Negative normal inputs give the default NaN (negative zeros and subnormals count as zero).
  const __m128 negative = _mm_cmple_ps(x, _mm_set1_ps(-kSmallestNormal));
  const __m128 nan = _mm_castsi128_ps(_mm_set1_epi32(std::int32_t(kDefaultNaN)));
  return SelectLanes(negative, nan, Estimate4<&ExactReciprocalSqrt2>(x));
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
