#include "core/math/ValueNoise.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace Qelvane {
namespace {

TEST(ValueNoiseTest, NoOctavesGiveZero) {
  EXPECT_EQ(ValueNoise2D(3.7f, -1.2f, 0), 0);
  EXPECT_EQ(ValueNoise2D4({1.0f, 2.0f, 3.0f, 4.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, 0),
            (Unsigned4{0, 0, 0, 0}));
}

TEST(ValueNoiseTest, OriginWorkedByHand) {
  // One octave at (0, 0): cell 0, hash 0x5208DD0D, value ((h >> 9) & 0x7F80) + 0x4000 = 0x4400,
  // summed as (0x4400 << 8) << 1 and shifted right by 18.
  EXPECT_EQ(ValueNoise2DSum(0, 0, 1), 0x4400 << 9);
  EXPECT_EQ(ValueNoise2D(0.0f, 0.0f, 1), 34);
  EXPECT_NEAR(ValueNoise2DUnit(0.0f, 0.0f, 1), 34 * 0.0039215684f, 1e-7f);
}

TEST(ValueNoiseTest, ScalarFormIsTheMagnitudeOfTheOctaveSum) {
  for (int n = 1; n <= 6; ++n) {
    for (float x = -3.0f; x < 3.0f; x += 0.37f) {
      for (float y = -2.0f; y < 2.0f; y += 0.53f) {
        const std::int32_t sum = ValueNoise2DSum(static_cast<std::int32_t>(x * 256.0f),
                                                 static_cast<std::int32_t>(y * 256.0f), n);
        ASSERT_EQ(ValueNoise2D(x, y, n), std::abs(sum) >> (n + 17)) << x << " " << y << " " << n;
      }
    }
  }
}

TEST(ValueNoiseTest, FourLaneFormMatchesTheScalarSum) {
  // On multiples of 1/256 rounding and truncation agree, so each lane is the scalar octave sum
  // shifted logically.
  for (int n = 1; n <= 7; ++n) {
    for (int i = -40; i < 40; ++i) {
      const float base = i * 0.171875f; // 44/256
      const Vector4 xs{base, base + 0.5f, -base, base * 2.0f};
      const Vector4 ys{0.25f * i, -base, base + 1.0f, 3.0f};
      const Unsigned4 lanes = ValueNoise2D4(xs, ys, n);
      const float px[4] = {xs.x, xs.y, xs.z, xs.w};
      const float py[4] = {ys.x, ys.y, ys.z, ys.w};
      const std::uint32_t got[4] = {lanes.x, lanes.y, lanes.z, lanes.w};
      for (int k = 0; k < 4; ++k) {
        const auto sum = static_cast<std::uint32_t>(
            ValueNoise2DSum(static_cast<std::int32_t>(px[k] * 256.0f),
                            static_cast<std::int32_t>(py[k] * 256.0f), n));
        ASSERT_EQ(got[k], sum >> (n + 17)) << px[k] << " " << py[k] << " " << n;
      }
    }
  }
}

TEST(ValueNoiseTest, FourLaneFormRoundsCoordinatesToNearest) {
  // 0.6/256 rounds to 1/256 but truncates to 0.
  const float nudge = 0.6f / 256.0f;
  const Unsigned4 lanes = ValueNoise2D4({nudge, 0, 0, 0}, {0, 0, 0, 0}, 3);
  EXPECT_EQ(lanes.x, static_cast<std::uint32_t>(ValueNoise2DSum(1, 0, 3)) >> 20);
  const Vector4 unit = ValueNoise2D4Unit({nudge, 0, 0, 0}, {0, 0, 0, 0}, 3);
  EXPECT_FLOAT_EQ(unit.y, static_cast<float>(lanes.y) * 0.003921569f);
}

TEST(ValueNoiseTest, NoiseVariesSmoothlyAcrossACell) {
  int previous = ValueNoise2D(10.0f, 4.0f, 1);
  int largestStep = 0;
  for (int i = 1; i <= 256; ++i) {
    const int v = ValueNoise2D(10.0f + i / 256.0f, 4.0f, 1);
    largestStep = std::max(largestStep, std::abs(v - previous));
    previous = v;
  }
  EXPECT_LE(largestStep, 2);
}

} // namespace
} // namespace Qelvane
