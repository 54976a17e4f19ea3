// Clearing a small framebuffer and reading every pixel back, in the order of the colour buffer and
// swapped to blue-first: the bytes are the colour's unorm8 values, round(c × 255).
#include "core/testsupport/gl/GlTestContext.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace Qelvane::Platform {
namespace {

std::uint8_t ClearTestUnorm8(float component) {
  return static_cast<std::uint8_t>(std::lround(double(component) * 255.0));
}

TEST(GlClearReadBack, EveryPixelOfA4x4Rgba8FramebufferHoldsTheClearColour) {
  struct Case {
    float red, green, blue, alpha;
  };
  const Case cases[] = {{0.5f, 0.25f, 1.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 0.8f}, {0, 0, 0, 0}};
  TestSupport::GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  ASSERT_TRUE(gl.MakeFramebuffer(4, 4, GL_RGBA8));
  for (const Case &colour : cases) {
    SCOPED_TRACE(testing::Message() << colour.red << ", " << colour.green << ", " << colour.blue
                                    << ", " << colour.alpha);
    gl.Clear(colour.red, colour.green, colour.blue, colour.alpha);
    const std::uint8_t r = ClearTestUnorm8(colour.red);
    const std::uint8_t g = ClearTestUnorm8(colour.green);
    const std::uint8_t b = ClearTestUnorm8(colour.blue);
    const std::uint8_t a = ClearTestUnorm8(colour.alpha);
    const std::vector<std::uint8_t> pixels = gl.ReadPixels();
    ASSERT_EQ(pixels.size(), 16u * 4u);
    EXPECT_TRUE(gl.EveryPixelEquals({r, g, b, a}, GL_RGBA));
    EXPECT_TRUE(gl.EveryPixelEquals({b, g, r, a}, GL_BGRA));
    EXPECT_EQ(gl.Gl().glGetError(), GLenum(GL_NO_ERROR));
  }
  // The values the engine's colour tables were checked against.
  gl.Clear(0.5f, 0.25f, 1.0f, 1.0f);
  EXPECT_TRUE(gl.EveryPixelEquals({128, 64, 255, 255}));
  gl.Clear(0.2f, 0.4f, 0.6f, 0.8f);
  EXPECT_TRUE(gl.EveryPixelEquals({51, 102, 153, 204}));
  EXPECT_TRUE(gl.EveryPixelEquals({153, 102, 51, 204}, GL_BGRA));
}

TEST(GlClearReadBack, TheEveryPixelCheckNamesTheFirstPixelThatDiffers) {
  TestSupport::GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  ASSERT_TRUE(gl.MakeFramebuffer(4, 2));
  gl.Clear(0, 0, 0, 1);
  GlDispatch &calls = gl.Gl();
  // Only pixel (2, 1) is cleared to white.
  calls.glEnable(GL_SCISSOR_TEST);
  calls.glScissor(2, 1, 1, 1);
  gl.Clear(1, 1, 1, 1);
  calls.glDisable(GL_SCISSOR_TEST);
  const testing::AssertionResult result = gl.EveryPixelEquals({0, 0, 0, 255});
  ASSERT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "1 of 8 pixels differ; the first, at (2, 1), is (255, 255, 255, 255) for "
               "(0, 0, 0, 255)");
  EXPECT_FALSE(gl.EveryPixelEquals({0, 0, 0}));
}

TEST(GlClearReadBack, FramebuffersLargerThanTheTestLimitAreRefused) {
  TestSupport::GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  bool made = true;
  EXPECT_NONFATAL_FAILURE(made = gl.MakeFramebuffer(257, 1), "1 to 256 pixels a side");
  EXPECT_FALSE(made);
  EXPECT_TRUE(gl.MakeFramebuffer(256, 256));
}

} // namespace
} // namespace Qelvane::Platform
