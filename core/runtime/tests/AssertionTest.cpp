#include "core/runtime/Assertion.h"

#include "core/runtime/WindowsErrorMessage.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

TEST(Assertion, CheckIsCompiledOutByDefault) {
  int evaluations = 0;
  QEL_ASSERT(++evaluations == 0, "never evaluated");
  EXPECT_EQ(evaluations, 0);
}

TEST(Assertion, ReportWritesStackAndFailureThenAsks) {
  TestSupport::DebugOutputCapture output;
  TestSupport::MessageBoxCapture boxes({12});
  ReportAssertionFailure("Unit.cpp", 12, "a == b", nullptr);
  const std::string text = output.Text();
  EXPECT_NE(text.find("\" line "), std::string::npos); // the call stack comes first
  EXPECT_NE(text.find("Unit.cpp(12): ASSERTION FAILED: (a == b): (no message)\n\n"),
            std::string::npos);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, u"Assert!\nUnit.cpp (12)\na == b\n(no message)");
  EXPECT_EQ(boxes.Requests()[0].buttons, 7u);
  EXPECT_FALSE(IsAssertionIgnored("Unit.cpp", "a == b", 12));
}

TEST(Assertion, DisabledSkippedAndIgnoredReportsStaySilent) {
  TestSupport::DebugOutputCapture output;
  TestSupport::MessageBoxCapture boxes;
  AssertionsDisabled = true;
  ReportAssertionFailure("Unit.cpp", 1, "x", "disabled");
  ReportMinimalistAssertionFailure();
  AssertionsDisabled = false;
  AssertionSkipCount = 2;
  ReportAssertionFailure("Unit.cpp", 2, "x", "skipped");
  ReportMinimalistAssertionFailure();
  EXPECT_EQ(AssertionSkipCount.load(), 0);
  EXPECT_TRUE(output.Text().empty());
  EXPECT_EQ(boxes.Count(), 0u);

  ReportMinimalistAssertionFailure();
  EXPECT_NE(output.Text().find("MINIMALIST ASSERTION FAILED\n"), std::string::npos);
}

// In a child process: the answer "Ignore always" is remembered for the rest of the process, and
// the other tests of the binary must still see their boxes.
TEST(Assertion, IgnoreAlwaysIgnoresThatAssertion) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TestSupport::DebugOutputCapture output;
    TestSupport::MessageBoxCapture boxes({13});
    ReportAssertionFailure("Other.cpp", 7, "ptr", "null");
    EXPECT_TRUE(IsAssertionIgnored("Other.cpp", "ptr", 7));
    output.Clear();
    ReportAssertionFailure("Other.cpp", 7, "ptr", "null");
    EXPECT_TRUE(output.Text().empty());
    EXPECT_EQ(boxes.Count(), 1u);
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(WindowsErrorMessage, KnownAndUnknownCodes) {
  EXPECT_EQ(GetWindowsErrorMessage(2).ToStdString(), "No such file or directory");
  EXPECT_EQ(GetWindowsErrorMessage(987654).ToStdString(),
            "Unable to retrieve windows error message");
}

} // namespace
} // namespace Qelvane
