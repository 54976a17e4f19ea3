// The dispatch table: replaced entries see the calls (counting, injected errors), a call from a
// thread that does not have the context current ends the process, and contexts on two threads
// draw at the same time without seeing each other's pixels.
#include "core/platform/gl/GlContext.h"
#include "core/testsupport/gl/GlTestContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <utility>

namespace Qelvane::Platform {
namespace {

using TestSupport::GlTestContext;

PFNGLCLEARPROC gDriverClear = nullptr;
int gCountedClears = 0;

void APIENTRY CountingClear(GLbitfield mask) {
  ++gCountedClears;
  gDriverClear(mask);
}

PFNGLGETERRORPROC gDriverGetError = nullptr;
GLenum gInjectedError = GL_NO_ERROR;

GLenum APIENTRY InjectingGetError() {
  if (gInjectedError != GL_NO_ERROR) {
    return std::exchange(gInjectedError, GLenum(GL_NO_ERROR));
  }
  return gDriverGetError();
}

TEST(GlDispatch, AReplacedEntrySeesEveryCall) {
  GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  ASSERT_TRUE(gl.MakeFramebuffer(4, 4));
  gCountedClears = 0;
  gDriverClear = gl.Gl().glClear.Replace(&CountingClear);
  for (int clear = 1; clear <= 3; ++clear) {
    gl.Clear(0, 0, 1, 1);
    EXPECT_EQ(gCountedClears, clear);
  }
  EXPECT_TRUE(gl.EveryPixelEquals({0, 0, 255, 255})) << "the driver still clears";
  EXPECT_EQ(gl.Gl().glClear.Replace(gDriverClear), &CountingClear);
  gl.Clear(0, 0, 0, 1);
  EXPECT_EQ(gCountedClears, 3);
}

TEST(GlDispatch, AnInjectedErrorComesBackFromGetError) {
  GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  gDriverGetError = gl.Gl().glGetError.Replace(&InjectingGetError);
  gInjectedError = GL_OUT_OF_MEMORY;
  EXPECT_EQ(gl.Gl().glGetError(), GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(gl.Gl().glGetError(), GLenum(GL_NO_ERROR));
  gl.Gl().glGetError.Replace(gDriverGetError);
}

TEST(GlDispatchDeathTest, ACallOnAThreadWithoutTheContextEndsTheProcess) {
  if (!kGlChecksOwningThread) {
    GTEST_SKIP() << "release builds do not check the calling thread";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        GlTestContext gl;
        std::thread([&] { gl.Gl().glFinish(); }).join();
      },
      "GL call on thread [0-9]+, but its context is current on thread [0-9]+");
  EXPECT_DEATH(
      {
        GlTestContext gl;
        gl.Context().Release();
        gl.Gl().glFinish();
      },
      "but its context is current on no thread");
}

TEST(GlDispatch, ContextsOnTwoThreadsDrawAtOnceAndEachReadsItsOwnColour) {
  constexpr int kClearsPerThread = 50;
  std::latch start(2);
  std::atomic<int> mismatches{0};
  std::atomic<int> ready{0};
  const auto draw = [&](float red, float blue) {
    GlTestContext gl;
    if (!gl.IsReady() || !gl.MakeFramebuffer(8, 8)) {
      start.count_down();
      return;
    }
    ++ready;
    start.arrive_and_wait();
    const std::uint8_t r = red > 0 ? 255 : 0;
    const std::uint8_t b = blue > 0 ? 255 : 0;
    for (int clear = 0; clear < kClearsPerThread; ++clear) {
      gl.Clear(red, 0, blue, 1);
      if (!gl.EveryPixelEquals({r, 0, b, 255})) {
        ++mismatches;
      }
    }
  };
  std::thread redThread(draw, 1.0f, 0.0f);
  std::thread blueThread(draw, 0.0f, 1.0f);
  redThread.join();
  blueThread.join();
  EXPECT_EQ(ready.load(), 2);
  EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace Qelvane::Platform
