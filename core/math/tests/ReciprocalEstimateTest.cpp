#include "core/math/ReciprocalEstimate.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Qelvane {
namespace {

using Testing::Bits;
using Testing::FromBits;

// 12 significant bits by another route: scale so that the leading bit is bit 11, round to an
// integer (ties to even), scale back.
double RoundTo12BitsReference(double v) {
  int exponent;
  std::frexp(v, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(v, 12 - exponent)), exponent - 12);
}

struct EstimateCase {
  std::uint32_t in, reciprocal, reciprocalSqrt;
};

TEST(ReciprocalEstimateTest, ExactBitsIncludingTheInstructionsSpecialValues) {
  const EstimateCase cases[] = {
      {0x3F800000, 0x3F800000, 0x3F800000}, // 1
      {0x40800000, 0x3E800000, 0x3F000000}, // 4
      {0x40400000, 0x3EAAB000, 0x3F13D000}, // 3: 1/3 rounds up, 1/√3 = 0.57739...
      {0xC0000000, 0xBF000000, 0xFFC00000}, // −2: the square-root form gives the default NaN
      {0x00000000, 0x7F800000, 0x7F800000}, // +0 → +∞
      {0x80000000, 0xFF800000, 0xFF800000}, // −0 → −∞
      {0x00000001, 0x7F800000, 0x7F800000}, // subnormals count as zero
      {0x80400000, 0xFF800000, 0xFF800000},
      {0x7F800000, 0x00000000, 0x00000000}, // +∞ → +0
      {0xFF800000, 0x80000000, 0xFFC00000}, // −∞
      {0x7FA00000, 0x7FE00000, 0x7FE00000}, // a signalling NaN comes back quiet
      {0xFFC00001, 0xFFC00001, 0xFFC00001},
      {0x7F000000, 0x00000000, 0x1FB50000}, // 2^127: the reciprocal is subnormal and flushes
      {0x7E800000, 0x00800000, 0x20000000}, // 2^126: exactly the smallest normal
      {0x00800000, 0x7E800000, 0x5F000000}, // the smallest normal
  };
  for (const EstimateCase &c : cases) {
    const float x = FromBits(c.in);
    EXPECT_EQ(Bits(ReciprocalEstimate(x)), c.reciprocal) << std::hex << c.in;
    EXPECT_EQ(Bits(ReciprocalSqrtEstimate(x)), c.reciprocalSqrt) << std::hex << c.in;
  }
}

TEST(ReciprocalEstimateTest, NormalInputsRoundTheExactValueToTwelveBits) {
  std::uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1664525u + 1013904223u;
    // Normal positive floats from 2^-100 to 2^100.
    const std::uint32_t bits = (((state >> 9) % 200u + 27u) << 23) | (state & 0x7FFFFFu);
    const float x = FromBits(bits);
    ASSERT_EQ(ReciprocalEstimate(x), static_cast<float>(RoundTo12BitsReference(1.0 / x))) << x;
    ASSERT_EQ(ReciprocalEstimate(-x), -ReciprocalEstimate(x));
    // The bound the estimate instructions promise, which callers' refinements rely on.
    ASSERT_LE(std::fabs(ReciprocalEstimate(x) * double(x) - 1.0), 1.5 / 4096.0) << x;
    ASSERT_LE(std::fabs(ReciprocalSqrtEstimate(x) * std::sqrt(double(x)) - 1.0), 1.5 / 4096.0) << x;
    ASSERT_EQ(ReciprocalSqrtEstimate(x),
              static_cast<float>(RoundTo12BitsReference(1.0 / std::sqrt(double(x)))))
        << x;
  }
}

// Inputs whose exact estimate lies next to a rounding midpoint of the 12-bit grid, where a quotient
// computed in float must leave the rounding to the exact route: for every midpoint t of [0.5, 1),
// the floats around 1/t (the reciprocal) and around 1/t² (the square-root form, both parities of
// the exponent), in three binades each.
TEST(ReciprocalEstimateTest, InputsNextToARoundingMidpointRoundTheExactValue) {
  constexpr int kSpread = 48;
  for (int significand = 2048; significand < 4096; ++significand) {
    const double midpoint = (significand + 0.5) / 4096.0;
    for (const double centre : {1.0 / midpoint, 1.0 / (midpoint * midpoint)}) {
      for (const int scale : {-40, 0, 37}) {
        const std::uint32_t at = Bits(static_cast<float>(std::ldexp(centre, scale)));
        alignas(16) float in[4];
        for (int k = -kSpread; k <= kSpread; k += 4) {
          for (int lane = 0; lane < 4; ++lane) {
            in[lane] = FromBits(at + std::uint32_t(k + lane));
          }
          alignas(16) float rcp[4], rsqrt[4];
          _mm_store_ps(rcp, ReciprocalEstimate4(_mm_load_ps(in)));
          _mm_store_ps(rsqrt, ReciprocalSqrtEstimate4(_mm_load_ps(in)));
          for (int lane = 0; lane < 4; ++lane) {
            const float x = in[lane];
            const float reciprocal = static_cast<float>(RoundTo12BitsReference(1.0 / x));
            const float root = static_cast<float>(RoundTo12BitsReference(1.0 / std::sqrt(double(x))));
            ASSERT_EQ(Bits(ReciprocalEstimate(x)), Bits(reciprocal)) << std::hex << Bits(x);
            ASSERT_EQ(Bits(rcp[lane]), Bits(reciprocal)) << std::hex << Bits(x);
            ASSERT_EQ(Bits(ReciprocalSqrtEstimate(x)), Bits(root)) << std::hex << Bits(x);
            ASSERT_EQ(Bits(rsqrt[lane]), Bits(root)) << std::hex << Bits(x);
          }
        }
      }
    }
  }
}

TEST(ReciprocalEstimateTest, FourLaneFormsAgreeWithTheScalarOnes) {
  // Special values, the edges of the normal range, then bit patterns from every exponent.
  std::vector<std::uint32_t> patterns = {
      0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x00800000u, 0x80800000u,
      0x7F7FFFFFu, 0xFF7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00001u,
      0x7F800001u, 0xFF812345u, 0x40400000u, 0x3F800000u, 0xBF800000u, 0x7E800000u,
      0x00FFFFFFu, 0x01000000u, 0x3F7FF800u, 0x3F7FFC00u};
  std::uint32_t state = 2463534242u;
  for (int i = 0; i < 4000; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    patterns.push_back(state);
  }
  while (patterns.size() % 4 != 0) {
    patterns.push_back(0x3F800000u);
  }
  for (std::size_t i = 0; i < patterns.size(); i += 4) {
    alignas(16) float in[4], rcp[4], rsqrt[4];
    std::memcpy(in, &patterns[i], sizeof in);
    _mm_store_ps(rcp, ReciprocalEstimate4(_mm_load_ps(in)));
    _mm_store_ps(rsqrt, ReciprocalSqrtEstimate4(_mm_load_ps(in)));
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(Bits(rcp[k]), Bits(ReciprocalEstimate(in[k]))) << std::hex << patterns[i + k];
      ASSERT_EQ(Bits(rsqrt[k]), Bits(ReciprocalSqrtEstimate(in[k]))) << std::hex << patterns[i + k];
    }
  }
}

TEST(ReciprocalEstimateTest, OneNewtonStepReachesAboutTwentyTwoBits) {
  for (float s = 0.001f; s < 1000.0f; s *= 1.37f) {
    const float r = RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
    EXPECT_NEAR(r * std::sqrt(double(s)), 1.0, 4e-7) << s;
    const float q = RefineReciprocal(s, ReciprocalEstimate(s));
    EXPECT_NEAR(q * double(s), 1.0, 4e-7) << s;
    EXPECT_NEAR(FastInverseSqrt(s) * std::sqrt(double(s)), 1.0, 5e-6) << s;
  }
}

} // namespace
} // namespace Qelvane
