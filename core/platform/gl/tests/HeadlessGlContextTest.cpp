// Headless GL contexts on Mesa's software driver: what the driver answers, the reason a refused
// context gives, repeated creation, the swap operations of a context without a surface, which
// thread a context belongs to, and how long a context and one clear take.
#include "core/platform/gl/GlContext.h"
#include "core/testsupport/gl/GlTestContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Qelvane::Platform {
namespace {

using TestSupport::GlTestContext;

TEST(HeadlessGlContext, IsCoreProfileOfAtLeastTheEngineVersionOnTheSoftwareRenderer) {
  GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  GlContext &context = gl.Context();
  EXPECT_TRUE(context.IsCoreProfile());
  EXPECT_GE(context.MajorVersion() * 10 + context.MinorVersion(), 41) << context.VersionText();
  EXPECT_NE(context.Renderer().find("llvmpipe"), std::string::npos) << context.Renderer();
  EXPECT_FALSE(context.Vendor().empty());
  EXPECT_NE(context.VersionText().find("Core Profile"), std::string::npos);
  EXPECT_FALSE(context.HasSurface());
  // llvmpipe offers this one in every version the engine runs on, and no driver offers the other.
  EXPECT_TRUE(context.HasExtension("GL_ARB_texture_filter_anisotropic") ||
              context.HasExtension("GL_EXT_texture_filter_anisotropic"));
  EXPECT_FALSE(context.HasExtension("GL_QEL_no_such_extension"));
  EXPECT_FALSE(context.HasExtension("GL_ARB"));
}

TEST(HeadlessGlContext, AVersionNoDriverHasFailsWithTheEglError) {
  GlContextOptions options;
  options.majorVersion = 9;
  options.minorVersion = 9;
  std::string reason;
  const std::unique_ptr<GlContext> context = GlContext::Create(nullptr, options, reason);
  EXPECT_EQ(context, nullptr);
  EXPECT_NE(reason.find("EGL_BAD_MATCH"), std::string::npos) << reason;
}

TEST(HeadlessGlContext, ResetNotificationIsOfferedAndReportsASoundContext) {
  GlContextOptions options;
  options.resetNotification = true;
  GlTestContext gl(options);
  ASSERT_TRUE(gl.IsReady());
  EXPECT_TRUE(gl.Context().HasResetNotification());
  EXPECT_EQ(gl.Context().ResetStatus(), GLenum(GL_NO_ERROR));

  GlTestContext plain;
  ASSERT_TRUE(plain.IsReady());
  EXPECT_FALSE(plain.Context().HasResetNotification());
}

TEST(HeadlessGlContext, TwentyCreationsAndDeletionsEachDraw) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    GlTestContext gl;
    ASSERT_TRUE(gl.IsReady());
    ASSERT_TRUE(gl.MakeFramebuffer(2, 2));
    gl.Clear(1, 0, 0, 1);
    ASSERT_TRUE(gl.EveryPixelEquals({255, 0, 0, 255})) << "cycle " << cycle;
  }
}

TEST(HeadlessGlContext, TakesEverySwapIntervalAndSwapsNothing) {
  GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  GlContext &context = gl.Context();
  for (int interval : {0, 1, 2}) {
    EXPECT_TRUE(context.SetSwapInterval(interval)) << interval;
  }
  for (int interval : {-1, 3}) {
    EXPECT_FALSE(context.SetSwapInterval(interval)) << interval;
  }
  EXPECT_TRUE(context.Swap());
  ASSERT_TRUE(context.Release());
  EXPECT_FALSE(context.Swap());
  EXPECT_TRUE(context.MakeCurrent());
}

TEST(HeadlessGlContext, BelongsToTheThreadThatMadeItCurrent) {
  GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  GlContext &context = gl.Context();
  EXPECT_TRUE(context.IsCurrentOnThisThread());

  bool madeCurrentElsewhere = true;
  std::thread([&] { madeCurrentElsewhere = context.MakeCurrent(); }).join();
  EXPECT_FALSE(madeCurrentElsewhere) << "current on the test thread";

  ASSERT_TRUE(context.Release());
  EXPECT_FALSE(context.IsCurrentOnThisThread());
  EXPECT_FALSE(context.Release());
  bool drewElsewhere = false;
  std::thread([&] {
    if (!context.MakeCurrent()) {
      return;
    }
    GLuint framebuffer = 0;
    context.Gl().glGenFramebuffers(1, &framebuffer);
    context.Gl().glDeleteFramebuffers(1, &framebuffer);
    drewElsewhere = framebuffer != 0 && context.Release();
  }).join();
  EXPECT_TRUE(drewElsewhere);
  ASSERT_TRUE(context.MakeCurrent());

  // A second context made current on the thread takes the thread over.
  GlTestContext second;
  ASSERT_TRUE(second.IsReady());
  EXPECT_TRUE(second.Context().IsCurrentOnThisThread());
  EXPECT_FALSE(context.IsCurrentOnThisThread());
  ASSERT_TRUE(context.MakeCurrent());
  EXPECT_FALSE(second.Context().IsCurrentOnThisThread());
  ASSERT_TRUE(second.Context().MakeCurrent());
}

TEST(HeadlessGlContext, AContextAndOneClearTakeWellUnderASecond) {
  const auto start = std::chrono::steady_clock::now();
  {
    GlTestContext gl;
    ASSERT_TRUE(gl.IsReady());
    ASSERT_TRUE(gl.MakeFramebuffer(4, 4));
    gl.Clear(0, 1, 0, 1);
    ASSERT_TRUE(gl.EveryPixelEquals({0, 255, 0, 255}));
  }
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  EXPECT_LT(taken.count(), 1.0);
}

} // namespace
} // namespace Qelvane::Platform
