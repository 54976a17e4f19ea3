#include "core/runtime/CallStack.h"

#include "core/platform/Thread.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <thread>

namespace Qelvane {
namespace {

__attribute__((noinline)) TSimpleCallStack CaptureAtDepth(int depth) {
  if (depth > 0) {
    TSimpleCallStack stack = CaptureAtDepth(depth - 1);
    asm volatile(""); // keeps the recursion from becoming a loop
    return stack;
  }
  return TSimpleCallStack(0, TSimpleCallStack::kMaximumFrames, Platform::CurrentThreadId());
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The shape of one dumped frame: a quoted source file, " line ", a line number, a space and the
// symbol. Checked by hand: std::regex makes GCC 12 warn inside its own std::function members.
bool HasFrameShape(const std::string &line) {
  if (line.empty() || line[0] != '"') {
    return false;
  }
  const std::size_t close = line.find('"', 1);
  if (close == std::string::npos || line.compare(close + 1, 6, " line ") != 0) {
    return false;
  }
  std::size_t at = close + 7;
  const std::size_t digits = at;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
    ++at;
  }
  return at > digits && at < line.size() && line[at] == ' ';
}

TEST(CallStack, ExpectedMaximumKeepsTheCaptureWindow) {
  EXPECT_EQ(TSimpleCallStack::ExpectedMaximum(0, 62), 59u);
  EXPECT_EQ(TSimpleCallStack::ExpectedMaximum(2, 62), 57u);
  EXPECT_EQ(TSimpleCallStack::ExpectedMaximum(0, 10), 10u);
  EXPECT_EQ(TSimpleCallStack::ExpectedMaximum(0, 61), 59u);
  EXPECT_EQ(TSimpleCallStack::ExpectedMaximum(0, 60), 60u);
}

TEST(CallStack, DeepStacksAreCutAndMarkedIncomplete) {
  const uint32_t before = GetCallStackFramePoolLiveCount(62);
  {
    const TSimpleCallStack deep = CaptureAtDepth(100);
    EXPECT_EQ(deep.GetFrameCount(), 59u);
    EXPECT_FALSE(deep.IsComplete());
    EXPECT_EQ(deep.GetThreadId(), Platform::CurrentThreadId());
    EXPECT_EQ(GetCallStackFramePoolLiveCount(62), before + 1);
    const TSimpleCallStack copy(deep);
    EXPECT_NE(copy.GetFrames(), deep.GetFrames());
    EXPECT_EQ(copy.GetFrames()[10], deep.GetFrames()[10]);
    EXPECT_EQ(GetCallStackFramePoolLiveCount(62), before + 2);
  }
  EXPECT_EQ(GetCallStackFramePoolLiveCount(62), before);

  // A fresh thread's stack is short: complete, and its array comes from the small pool.
  std::thread([] {
    const TSimpleCallStack shallow = CaptureAtDepth(2);
    EXPECT_TRUE(shallow.IsComplete());
    EXPECT_GT(shallow.GetFrameCount(), 2u);
    EXPECT_LT(shallow.GetFrameCount(), 32u);
  }).join();
}

TEST(CallStack, ArraysComeFromThePoolOfTheirCount) {
  const uint32_t small = GetCallStackFramePoolLiveCount(32);
  const uint32_t large = GetCallStackFramePoolLiveCount(62);
  void **a31 = AllocateCallStackFrames(31);
  EXPECT_EQ(GetCallStackFramePoolLiveCount(32), small + 1);
  void **a32 = AllocateCallStackFrames(32);
  EXPECT_EQ(GetCallStackFramePoolLiveCount(62), large + 1);
  for (uint32_t i = 0; i < 32; ++i) {
    a32[i] = nullptr;
  }
  FreeCallStackFrames(a31, 31);
  FreeCallStackFrames(a32, 32);
  FreeCallStackFrames(nullptr, 5);
  EXPECT_EQ(GetCallStackFramePoolLiveCount(32), small);
  EXPECT_EQ(GetCallStackFramePoolLiveCount(62), large);
}

TEST(CallStack, DumpsOneLinePerFrameAndLooksSymbolsUpOnce) {
  const TSimpleCallStack stack = CaptureAtDepth(3);
  std::ostringstream first;
  const uint32_t before = GetSymbolLookupCount();
  DumpCallStack(first, stack);
  const uint32_t afterFirst = GetSymbolLookupCount();
  EXPECT_GT(afterFirst, before);
  std::ostringstream second;
  DumpCallStack(second, stack);
  EXPECT_EQ(GetSymbolLookupCount(), afterFirst);
  EXPECT_EQ(first.str(), second.str());

  const std::vector<std::string> lines = Lines(first.str());
  ASSERT_EQ(lines.size(), stack.GetFrameCount());
  for (const std::string &line : lines) {
    EXPECT_TRUE(HasFrameShape(line)) << line;
  }
  // The innermost frames are this file's own functions, with their source lines.
  EXPECT_NE(lines[0].find("CallStackTest.cpp\" line "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("CaptureAtDepth"), std::string::npos) << lines[0];

  std::wostringstream wide;
  DumpCallStack(wide, stack);
  const std::wstring wideText = wide.str();
  EXPECT_EQ(std::count(wideText.begin(), wideText.end(), L'\n'),
            static_cast<long>(stack.GetFrameCount()));

  const TSymbolRecord record = GetSymbolRecord(stack.GetFrames()[0], 0);
  EXPECT_EQ(record.Address, stack.GetFrames()[0]);
}

TEST(CallStack, EmptyStackOnlyWritesANotice) {
  TestSupport::DebugOutputCapture capture;
  std::ostringstream stream;
  DumpCallStack(stream, TSimpleCallStack());
  EXPECT_TRUE(stream.str().empty());
  EXPECT_EQ(capture.Count("Callstack dump error."), 1u);
}

} // namespace
} // namespace Qelvane
