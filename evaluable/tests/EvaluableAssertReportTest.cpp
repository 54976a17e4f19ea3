#include "evaluable/EvaluableAssertReport.h"

#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {
namespace {

TEvaluableAssertKey AssertTestKey(std::uintptr_t first) {
  TEvaluableAssertKey key;
  for (std::uintptr_t i = 0; i < 4; ++i) {
    key.Children[i] = reinterpret_cast<const void *>((first + i) * 16);
  }
  return key;
}

TEST(EvaluableAssertReport, KeyHashIsDjb2OverTheFourPointers) {
  TEvaluableAssertKey key;
  std::uint32_t expected = 5381;
  for (std::size_t i = 0; i < sizeof(key.Children); ++i) {
    expected = expected * 33;
  }
  EXPECT_EQ(HashEvaluableAssertKey(key), expected);
  EXPECT_NE(HashEvaluableAssertKey(AssertTestKey(1)), HashEvaluableAssertKey(AssertTestKey(2)));
}

TEST(EvaluableAssertReport, IgnoreAlwaysSilencesThatKeyOnly) {
  Qelvane::TestSupport::MessageBoxCapture capture({1, 13});
  const TEvaluableAssertKey failing = AssertTestKey(100);
  ReportEvaluableAssertFailed(failing, TQelString<char>("speed < 0"), TQelString<char>("unit.ndf"));
  ReportEvaluableAssertFailed(failing, TQelString<char>("speed < 0"), TQelString<char>("unit.ndf"));
  ReportEvaluableAssertFailed(failing, TQelString<char>("speed < 0"), TQelString<char>("unit.ndf"));
  ASSERT_EQ(capture.Count(), 2u);
  const Platform::MessageBoxRequest request = capture.Requests()[0];
  EXPECT_TRUE(request.caption.ends_with(u"Evaluable Assert Failed"));
  EXPECT_EQ(request.text, u"speed < 0");
  EXPECT_EQ(request.stackText, u"unit.ndf");
  EXPECT_EQ(request.buttons, 7u);
  EXPECT_EQ(request.icon, 16u);
  ReportEvaluableAssertFailed(AssertTestKey(200), TQelString<char>("other"), TQelString<char>(""));
  EXPECT_EQ(capture.Count(), 3u);
}

TEST(EvaluableAssertReport, QuitEndsTheProcessWithCodeTwo) {
  const Platform::ProcessExit exit = Qelvane::TestSupport::RunTestBodyInChild([] {
    Qelvane::TestSupport::MessageBoxCapture capture({14});
    ReportEvaluableAssertFailed(AssertTestKey(300), TQelString<char>("m"), TQelString<char>("s"));
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, 2);
}

} // namespace
} // namespace Qelvane::Evaluable
