// The crash report's helper process: symbols of this process's return addresses, boxes presented
// through the presenter installed when it started, and its end with the process that started it.
#include "core/platform/CrashHelper.h"
#include "core/platform/CrashSignals.h"
#include "core/platform/Files.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/System.h"
#include "core/testsupport/ChildProcessRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace Qelvane::Platform {
namespace {

// Where the helper may take longer than a report would wait: a loaded test machine.
constexpr int kCrashHelperTestTimeoutMilliseconds = 30000;

int gCrashHelperTestCallLine = 0;

__attribute__((noinline)) void *CrashHelperTestReturnAddress() {
  return __builtin_return_address(0);
}

// The return address of a call in this function, and the line of that call.
__attribute__((noinline)) void *CrashHelperTestCaller() {
  gCrashHelperTestCallLine = __LINE__ + 1;
  void *inside = CrashHelperTestReturnAddress();
  asm volatile("" ::: "memory"); // keeps the call from being the function's last instruction
  return inside;
}

TEST(CrashHelper, NamesTheFunctionsOfReturnAddressesAsWrittenWithTheirFilesAndLines) {
  ASSERT_TRUE(StartCrashHelper());
  EXPECT_NE(GetCrashHelperProcessId(), 0u);
  void *frames[] = {CrashHelperTestCaller(), nullptr};
  CrashFrameSymbol symbols[2];
  char room[4096];
  ASSERT_TRUE(LookUpCrashSymbols(frames, 2, symbols, room, sizeof(room),
                                 kCrashHelperTestTimeoutMilliseconds));
  EXPECT_STREQ(symbols[0].name,
               "Qelvane::Platform::(anonymous namespace)::CrashHelperTestCaller()");
  EXPECT_STREQ(symbols[0].file, "core/platform/tests/CrashHelperTest.cpp");
  EXPECT_EQ(symbols[0].line, gCrashHelperTestCallLine);
  // An address of no module is answered with nothing.
  EXPECT_STREQ(symbols[1].name, "");
  EXPECT_STREQ(symbols[1].file, "");
  EXPECT_EQ(symbols[1].line, 0);

  // A room too small for the answer keeps the whole lines it holds and leaves the rest empty.
  char small[16];
  ASSERT_TRUE(LookUpCrashSymbols(frames, 1, symbols, small, sizeof(small),
                                 kCrashHelperTestTimeoutMilliseconds));
  EXPECT_STREQ(symbols[0].name, "");
}

// Writes the box to the standard output and answers No.
class TCrashHelperTestPresenter final : public MessageBoxPresenter {
public:
  int Present(const MessageBoxRequest &request) override {
    const std::string line = "BOX " + std::string(request.caption.begin(), request.caption.end()) +
                             "|" + std::string(request.text.begin(), request.text.end()) + "|" +
                             std::to_string(request.buttons) + "\n";
    WriteStandardOutput(line.data(), line.size());
    return 7;
  }
};

TEST(CrashHelper, PresentsBoxesThroughThePresenterOfItsStart) {
  std::string output;
  const ProcessExit exit = TestSupport::RunTestBodyInChild(
      [] {
        static TCrashHelperTestPresenter presenter;
        SetMessageBoxPresenter(&presenter);
        ASSERT_TRUE(StartCrashHelper());
        SetMessageBoxPresenter(nullptr); // the helper keeps the one it started with
        const std::u16string caption = u"Crash!";
        const std::u16string text = u"the report";
        EXPECT_EQ(
            PresentBoxInCrashHelper(caption.data(), caption.size(), text.data(), text.size(), 1),
            7);
      },
      {}, &output);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned) << output;
  EXPECT_NE(output.find("BOX Crash!|the report|1\n"), std::string::npos) << output;

  // Without a presenter nobody sees the box.
  const ProcessExit silent = TestSupport::RunTestBodyInChild([] {
    SetMessageBoxPresenter(nullptr);
    ASSERT_TRUE(StartCrashHelper());
    const std::u16string caption = u"Crash!";
    EXPECT_EQ(PresentBoxInCrashHelper(caption.data(), caption.size(), caption.data(), 0, 1),
              kCrashBoxNotShown);
  });
  EXPECT_EQ(silent.exitCode, TestSupport::kChildBodyReturned);
}

TEST(CrashHelper, EndsWithTheProcessThatStartedIt) {
  // A process of its own: this one may have its helper already.
  std::string output;
  const ProcessExit exit = TestSupport::RunTestBodyInChild(
      [] {
        ASSERT_TRUE(StartCrashHelper());
        const std::string line = "HELPER " + std::to_string(GetCrashHelperProcessId()) + "\n";
        WriteStandardOutput(line.data(), line.size());
      },
      {}, &output);
  ASSERT_EQ(exit.exitCode, TestSupport::kChildBodyReturned) << output;
  const std::size_t at = output.find("HELPER ");
  ASSERT_NE(at, std::string::npos) << output;
  const pid_t helper = static_cast<pid_t>(std::atoi(output.c_str() + at + 7));
  ASSERT_GT(helper, 0) << output;
  // Ended: gone, or a zombie waiting for whoever reaps orphans.
  const auto running = [helper] {
    std::ifstream status("/proc/" + std::to_string(helper) + "/stat");
    std::string pid, name, state;
    status >> pid >> name >> state;
    return status && state != "Z" && state != "X";
  };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(running()) << "the helper outlived its process";
}

} // namespace
} // namespace Qelvane::Platform
