#include "core/testsupport/gl/GlTestContext.h"

#include <algorithm>
#include <sstream>

namespace Qelvane::TestSupport {

namespace {

std::size_t GlComponentCount(GLenum format) {
  switch (format) {
  case GL_RED:
  case GL_RED_INTEGER:
  case GL_DEPTH_COMPONENT:
  case GL_STENCIL_INDEX:
    return 1;
  case GL_RG:
  case GL_RG_INTEGER:
    return 2;
  case GL_RGB:
  case GL_BGR:
  case GL_RGB_INTEGER:
    return 3;
  case GL_RGBA:
  case GL_BGRA:
  case GL_RGBA_INTEGER:
    return 4;
  default:
    return 0;
  }
}

std::size_t GlComponentSize(GLenum type) {
  switch (type) {
  case GL_UNSIGNED_BYTE:
  case GL_BYTE:
    return 1;
  case GL_UNSIGNED_SHORT:
  case GL_SHORT:
  case GL_HALF_FLOAT:
    return 2;
  case GL_UNSIGNED_INT:
  case GL_INT:
  case GL_FLOAT:
    return 4;
  default:
    return 0;
  }
}

std::string GlTestBytesText(const std::uint8_t *bytes, std::size_t count) {
  std::ostringstream text;
  text << '(';
  for (std::size_t index = 0; index < count; ++index) {
    text << (index == 0 ? "" : ", ") << int(bytes[index]);
  }
  text << ')';
  return text.str();
}

} // namespace

std::size_t GlPixelSize(GLenum format, GLenum type) {
  return GlComponentCount(format) * GlComponentSize(type);
}

GlTestContext::GlTestContext(const Platform::GlContextOptions &options) {
  context_ = Platform::GlContext::Create(nullptr, options, failure_);
  if (context_ == nullptr) {
    ADD_FAILURE() << "no GL context: " << failure_;
  }
}

GlTestContext::~GlTestContext() {
  if (context_ != nullptr && context_->IsCurrentOnThisThread()) {
    DeleteFramebuffer();
  }
}

bool GlTestContext::MakeFramebuffer(int width, int height, GLenum internalFormat) {
  if (context_ == nullptr) {
    ADD_FAILURE() << "no GL context for a framebuffer";
    return false;
  }
  if (width < 1 || height < 1 || width > kGlTestMaximumSide || height > kGlTestMaximumSide) {
    ADD_FAILURE() << "a GL test framebuffer is 1 to " << kGlTestMaximumSide
                  << " pixels a side, not " << width << " x " << height;
    return false;
  }
  DeleteFramebuffer();
  const Platform::GlDispatch &gl = context_->Gl();
  gl.glGenRenderbuffers(1, &colourBuffer_);
  gl.glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
  gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  gl.glGenFramebuffers(1, &framebuffer_);
  gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               colourBuffer_);
  const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ADD_FAILURE() << "framebuffer of format 0x" << std::hex << internalFormat
                  << " is incomplete: 0x" << status;
    DeleteFramebuffer();
    return false;
  }
  gl.glViewport(0, 0, width, height);
  width_ = width;
  height_ = height;
  return true;
}

void GlTestContext::DeleteFramebuffer() {
  const Platform::GlDispatch &gl = context_->Gl();
  if (framebuffer_ != 0) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
  }
  if (colourBuffer_ != 0) {
    gl.glDeleteRenderbuffers(1, &colourBuffer_);
    colourBuffer_ = 0;
  }
  width_ = height_ = 0;
}

void GlTestContext::Clear(float red, float green, float blue, float alpha) {
  const Platform::GlDispatch &gl = context_->Gl();
  gl.glClearColor(red, green, blue, alpha);
  gl.glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint8_t> GlTestContext::ReadPixels(GLenum format, GLenum type) const {
  const std::size_t pixelSize = GlPixelSize(format, type);
  std::vector<std::uint8_t> bytes(pixelSize * std::size_t(width_) * std::size_t(height_));
  if (bytes.empty()) {
    return bytes;
  }
  const Platform::GlDispatch &gl = context_->Gl();
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.glReadPixels(0, 0, width_, height_, format, type, bytes.data());
  return bytes;
}

::testing::AssertionResult
GlTestContext::EveryPixelEquals(const std::vector<std::uint8_t> &expected, GLenum format,
                                GLenum type) const {
  const std::size_t pixelSize = GlPixelSize(format, type);
  if (pixelSize == 0 || expected.size() != pixelSize) {
    return ::testing::AssertionFailure()
           << "expected " << pixelSize << " bytes a pixel, given " << expected.size();
  }
  const std::vector<std::uint8_t> bytes = ReadPixels(format, type);
  if (bytes.empty()) {
    return ::testing::AssertionFailure() << "no framebuffer to read";
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t pixel = 0; pixel * pixelSize < bytes.size(); ++pixel) {
    if (!std::equal(expected.begin(), expected.end(), bytes.begin() + pixel * pixelSize)) {
      first = differing == 0 ? pixel : first;
      ++differing;
    }
  }
  if (differing == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << differing << " of " << bytes.size() / pixelSize << " pixels differ; the first, at ("
         << first % std::size_t(width_) << ", " << first / std::size_t(width_) << "), is "
         << GlTestBytesText(&bytes[first * pixelSize], pixelSize) << " for "
         << GlTestBytesText(expected.data(), pixelSize);
}

} // namespace Qelvane::TestSupport
