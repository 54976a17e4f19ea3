#include "core/math/HalfFloat.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using Testing::Bits;

struct HalfCase {
  float value;
  Half half;
};

TEST(HalfFloatTest, FloatToHalfRoundsAndSaturatesAsTheTableSays) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const HalfCase cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {65504.0f, 0x7BFF},
      {65519.0f, 0x7BFF},
      {65520.0f, 0x7C00},
      {131008.0f, 0x7FFF},
      {131039.0f, 0x7FFF},
      {1e9f, 0x7FFF},
      {-1e9f, 0xFFFF},
      {inf, 0x7FFF},
      {-inf, 0xFFFF},
      {nan, 0x7FFF},
      {std::ldexp(1.0f, -14), 0x0400},
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -26), 0x0000},
      {-std::ldexp(1.0f, -26), 0x8000},
      {1e-30f, 0x0000},
      {-1e-30f, 0x8000},
      {std::ldexp(3.0f, -25), 0x0002}, // a subnormal tie rounds to even
      {std::ldexp(1.0f, -25), 0x0000}, // exactly half the smallest: to even 0
      {1.0009765625f, 0x3C01},
      {1.00048828125f, 0x3C00}, // a normal tie rounds to even
  };
  for (const HalfCase &c : cases) {
    const Half4 h = FloatToHalf4({c.value, c.value, c.value, c.value});
    EXPECT_EQ(h.x, c.half) << c.value;
    EXPECT_EQ(h.w, c.half) << c.value;
  }
}

TEST(HalfFloatTest, FloatToHalf4KeepsLaneOrder) {
  const Half4 h = FloatToHalf4({1.0f, 2.0f, -1.0f, 0.5f});
  EXPECT_EQ(h, (Half4{0x3C00, 0x4000, 0xBC00, 0x3800}));
}

TEST(HalfFloatTest, HalfToFloatReadsExponent31AsAnOrdinaryExponent) {
  EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(HalfToFloat(0x7FFF), 131008.0f);
  EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(HalfToFloat(0x03FF), std::ldexp(1023.0f, -24));
  EXPECT_EQ(HalfToFloat(0x0400), std::ldexp(1.0f, -14));
  EXPECT_EQ(Bits(HalfToFloat(0x8000)), 0x80000000u);
  EXPECT_EQ(Bits(HalfToFloat(0x0000)), 0u);
  EXPECT_EQ(HalfToFloat(0xBC00), -1.0f);
}

TEST(HalfFloatTest, EveryHalfSurvivesTheRoundTrip) {
  for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
    const float f = HalfToFloat(static_cast<Half>(h));
    ASSERT_TRUE(std::isfinite(f)) << h;
    ASSERT_EQ(FloatToHalf4({f, f, f, f}).y, h);
  }
}

TEST(HalfFloatTest, FitsHalfUsesTheIeeeHalfRange) {
  EXPECT_TRUE(FitsHalf(65504.0f));
  EXPECT_TRUE(FitsHalf(-65504.0f));
  EXPECT_FALSE(FitsHalf(65505.0f));
  EXPECT_FALSE(FitsHalf(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(FitsHalf4({0.0f, -65504.0f, 1.0f, 65504.0f}));
  EXPECT_FALSE(FitsHalf4({0.0f, 0.0f, 0.0f, -70000.0f}));
}

} // namespace
} // namespace Qelvane
