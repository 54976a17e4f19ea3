// The GL tests' fixture: a headless GL 4.1 core context current on the test's thread, a
// framebuffer of a given size and format to draw into, byte read-back and an "every pixel equals"
// check. Tests compute the bytes they expect (unorm8 = round(c × 255)); nothing is compared with
// stored pictures. A context that cannot be made fails the test, it is never skipped: continuous
// integration has Mesa's software driver, so a missing context is a fault of the set-up.
#pragma once

#include "core/platform/gl/GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::TestSupport {

// The largest framebuffer side a GL test draws: software rendering stays fast.
inline constexpr int kGlTestMaximumSide = 256;

class GlTestContext {
public:
  // Makes the context, current on the calling thread; records a test failure with the reason
  // when it cannot.
  explicit GlTestContext(const Platform::GlContextOptions &options = {});
  // Deletes the framebuffer and the context (on the thread that made them).
  ~GlTestContext();
  GlTestContext(const GlTestContext &) = delete;
  GlTestContext &operator=(const GlTestContext &) = delete;

  // True when the context was made.
  bool IsReady() const { return context_ != nullptr; }
  // Why the context could not be made (empty when it was).
  const std::string &Failure() const { return failure_; }
  // The context and its entry points (the context must be ready).
  Platform::GlContext &Context() { return *context_; }
  Platform::GlDispatch &Gl() { return context_->Gl(); }

  // Makes a framebuffer of width × height (each 1 to 256) with one colour buffer of the internal
  // format, bound for drawing and reading, with the viewport over it; records a test failure and
  // answers false when it cannot.
  bool MakeFramebuffer(int width, int height, GLenum internalFormat = GL_RGBA8);
  // Clears the colour buffer to the colour (one glClear).
  void Clear(float red, float green, float blue, float alpha);
  // Reads every pixel, rows from the bottom up, in the format and type (packed without padding).
  std::vector<std::uint8_t> ReadPixels(GLenum format = GL_RGBA,
                                       GLenum type = GL_UNSIGNED_BYTE) const;
  // Success when every pixel read in the format and type has exactly the expected bytes;
  // otherwise names the first pixel that differs and how many do.
  ::testing::AssertionResult EveryPixelEquals(const std::vector<std::uint8_t> &expected,
                                              GLenum format = GL_RGBA,
                                              GLenum type = GL_UNSIGNED_BYTE) const;

  // The framebuffer's size (0 before one is made).
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  void DeleteFramebuffer();

  std::unique_ptr<Platform::GlContext> context_;
  std::string failure_;
  GLuint framebuffer_ = 0;
  GLuint colourBuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// The bytes of one pixel of a read in the format and type; 0 for one the fixture does not know.
std::size_t GlPixelSize(GLenum format, GLenum type);

} // namespace Qelvane::TestSupport
