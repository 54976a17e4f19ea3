// A debug context writes the driver's reports to the debug output as the call that caused them
// returns; a context without debugging writes nothing.
#include "core/platform/gl/GlDebugOutput.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "core/testsupport/gl/GlTestContext.h"

#include <gtest/gtest.h>

namespace Qelvane::Platform {
namespace {

// No GL name has this value.
constexpr GLenum kNotAGlCapability = 0x1234567;

TEST(GlDebugOutput, ADebugContextReportsAnInvalidEnumAtOnce) {
  GlContextOptions options;
  options.debug = true;
  TestSupport::GlTestContext gl(options);
  ASSERT_TRUE(gl.IsReady());
  EXPECT_TRUE(gl.Context().IsDebug());
  TestSupport::DebugOutputCapture capture;
  gl.Gl().glEnable(kNotAGlCapability);
  EXPECT_NE(capture.Text().find("GL_INVALID_ENUM"), std::string::npos) << capture.Text();
  EXPECT_NE(capture.Text().find("GL high error from API"), std::string::npos) << capture.Text();
  EXPECT_EQ(gl.Gl().glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST(GlDebugOutput, APlainContextWritesNothing) {
  TestSupport::GlTestContext gl;
  ASSERT_TRUE(gl.IsReady());
  EXPECT_FALSE(gl.Context().IsDebug());
  TestSupport::DebugOutputCapture capture;
  gl.Gl().glEnable(kNotAGlCapability);
  EXPECT_EQ(capture.Text(), "");
  EXPECT_EQ(gl.Gl().glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST(GlDebugOutput, MessagesNameSeverityTypeSourceAndIdentifier) {
  EXPECT_EQ(FormatGlDebugMessage(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_PERFORMANCE, 7,
                                 GL_DEBUG_SEVERITY_MEDIUM, "slow"),
            "GL medium performance from shader compiler (7): slow\n");
}

} // namespace
} // namespace Qelvane::Platform
