#include "core/math/Color.h"

#include "core/math/tests/MathTestHelpers.h"

namespace Qelvane {
namespace {

using Testing::ExpectNear;

TEST(ColorTest, HsvToRgbSectorsFollowTheIntegerPartOfTheHue) {
  // A negative sector (remainder −1) is pure red whatever s and v are.
  EXPECT_EQ(HsvToRgb({-90.0f, 0.5f, 0.3f}), (Vector3{1.0f, 0.0f, 0.0f}));
  // h = −30 has the integer part 0: sector 0 with a negative fraction.
  ExpectNear(HsvToRgb({-30.0f, 1.0f, 1.0f}), {1.0f, -0.5f, 0.0f}, 1e-6f);
  for (float s : {0.0f, 0.25f, 0.7f, 1.0f}) {
    for (float v : {0.1f, 0.6f, 1.0f}) {
      EXPECT_EQ(HsvToRgb({360.0f, s, v}), HsvToRgb({0.0f, s, v}));
    }
  }
  ExpectNear(HsvToRgb({120.0f, 1.0f, 1.0f}), {0.0f, 1.0f, 0.0f}, 1e-6f);
  ExpectNear(HsvToRgb({240.0f, 1.0f, 0.5f}), {0.0f, 0.0f, 0.5f}, 1e-6f);
  ExpectNear(HsvToRgb({300.0f, 0.5f, 1.0f}), {1.0f, 0.5f, 1.0f}, 1e-6f);
}

TEST(ColorTest, ColourModelsRoundTrip) {
  const Vector3 colours[] = {{1.0f, 0.0f, 0.0f}, {0.2f, 0.4f, 0.6f}, {0.9f, 0.9f, 0.1f},
                             {0.3f, 0.7f, 0.2f}, {0.5f, 0.1f, 0.8f}, {0.25f, 0.25f, 0.25f}};
  for (const Vector3 &c : colours) {
    ExpectNear(HsvToRgb(RgbToHsv(c)), c, 1e-5f);
    ExpectNear(HslToRgb(RgbToHsl(c)), c, 1e-5f);
  }
}

TEST(ColorTest, RgbToHslAndHsvGiveTheExpectedChannels) {
  ExpectNear(RgbToHsl({0.2f, 0.4f, 0.6f}), {210.0f, 0.5f, 0.4f}, 1e-4f);
  ExpectNear(RgbToHsv({0.2f, 0.4f, 0.6f}), {210.0f, 2.0f / 3.0f, 0.6f}, 1e-4f);
  // Magenta-ish red: g < b adds a full turn.
  EXPECT_NEAR(RgbToHsv({1.0f, 0.0f, 0.5f}).x, 330.0f, 1e-4f);
  EXPECT_EQ(RgbToHsv({0.0f, 0.0f, 0.0f}), (Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(RgbToHsl({0.5f, 0.5f, 0.5f}), (Vector3{0.0f, 0.0f, 0.5f}));
}

TEST(ColorTest, HslWithoutSaturationIgnoresTheHue) {
  EXPECT_EQ(HslToRgb({123.0f, 0.0f, 0.3f}), (Vector3{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(WrapHue(-0.25f), 0.75f);
  EXPECT_EQ(WrapHue(1.25f), 0.25f);
  EXPECT_EQ(WrapHue(0.5f), 0.5f);
}

TEST(ColorTest, BytesAndThirtyTwoBitColours) {
  const std::uint8_t bytes[4] = {0, 255, 51, 128};
  ExpectNear(BytesToColor4(bytes), {0.0f, 1.0f, 0.2f, 0.50196f}, 1e-5f);
  EXPECT_EQ(BytesToColor4(bytes).y, 255 * 0.003921569f);

  const std::uint32_t a = 0x00FF10FFu, b = 0xFF0020FFu;
  EXPECT_EQ(LerpColor32(a, b, 0), a);
  EXPECT_EQ(LerpColor32(a, b, 255), b);
  // k = 64: channel 0 → 255 and 255 → 0 both give 127; 0x10 → 0x20 gives 0x18.
  EXPECT_EQ(LerpColor32(0x00FF0000u, 0xFF00FFFFu, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(LerpColor32(0x10u, 0x20u, 128), 0x18u);
}

} // namespace
} // namespace Qelvane
