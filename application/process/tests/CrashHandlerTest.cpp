// Crash reports of real faults, each in a child process that installs the handler and then
// crashes: the report's frame and text on the standard output, the exit code 6, and the dump file
// in the child's temporary folder.
#include "application/process/CrashHandler.h"
#include "core/platform/CrashSignals.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/Files.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/System.h"
#include "core/platform/store/StoreClient.h"
#include "core/runtime/ThreadHooks.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// Names the crash the child makes.
constexpr const char *kCrashCaseVariable = "QEL_CRASH_CASE";

constexpr const char *kCrashTestReportStart = "####UNHANDLED EXCEPTION START####\r\n";
constexpr const char *kCrashTestReportEnd = "\r\n####UNHANDLED EXCEPTION END####\r\n";

volatile int gCrashTestZero = 0;
// Where the crash cases store what they read, so the optimiser keeps every read and every frame.
volatile int gCrashTestSink = 0;
volatile int gCrashTestNumerator = 1000;
int *volatile gCrashTestNull = nullptr;

__attribute__((noinline)) void CrashTestWriteNull() {
  *gCrashTestNull = 1;
}

__attribute__((noinline)) int CrashTestReadNull() {
  gCrashTestSink = *gCrashTestNull;
  return gCrashTestSink;
}

// Recurses until the stack runs out: that is the case under test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int CrashTestRecurse(int depth) {
  volatile char frame[256];
  frame[depth % 256] = static_cast<char>(depth);
  return CrashTestRecurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

__attribute__((noinline)) int CrashTestDeep(int depth) {
  if (depth == 0) {
    CrashTestWriteNull();
    return 0;
  }
  const int below = CrashTestDeep(depth - 1);
  gCrashTestSink = below; // work after the call: no frame is folded into a loop
  return below + 1;
}

// A call of a pure function is undefined for the optimiser, which may drop it: these classes are
// built unoptimised in every build, so the call goes through the table the base installed.
#pragma GCC push_options
#pragma GCC optimize("O0")
struct TCrashTestBase {
  TCrashTestBase() { CallPure(); }
  virtual ~TCrashTestBase() = default;
  void CallPure() { Pure(); }
  virtual void Pure() = 0;
};
struct TCrashTestDerived : TCrashTestBase {
  void Pure() override {}
};
#pragma GCC pop_options

void CrashTestOverflowOnThread() {
  std::thread overflow([] {
    QelCore_StartupThread();
    CrashTestRecurse(0);
  });
  overflow.join();
}

void CrashTestTwoThreadsAtOnce() {
  std::atomic<int> ready{0};
  const auto crash = [&ready] {
    QelCore_StartupThread();
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    CrashTestWriteNull();
  };
  std::thread first(crash);
  std::thread second(crash);
  first.join();
  second.join();
}

// Breaks the C library's heap and then asks it for a block: the library finds the damage while it
// holds its arena's lock and aborts from inside the allocator. A report that allocates then never
// completes. The process has a second thread, so the allocator takes its locks.
__attribute__((noinline)) void CrashTestAbortInsideTheAllocator() {
  std::thread([] {}).join();
  constexpr std::size_t kSize = 40; // a size of the small bins
  constexpr int kCachedPerSize = 7; // blocks of one size the library keeps per thread
  void *volatile blocks[kCachedPerSize + 1];
  for (void *volatile &block : blocks) {
    block = std::malloc(kSize);
  }
  void *volatile guard = std::malloc(kSize);
  for (void *volatile &block : blocks) {
    std::free(block);
  }
  // The last block went past the per-thread cache into the shared bin: its link now leads to a
  // misaligned address (links are stored mixed with their own address shifted by 12 bits).
  auto *link = static_cast<std::uintptr_t *>(blocks[kCachedPerSize]);
  *link = (reinterpret_cast<std::uintptr_t>(link) >> 12) ^ 1;
  for (int i = 0; i <= kCachedPerSize; ++i) {
    blocks[i] = std::malloc(kSize);
  }
  gCrashTestSink = guard != nullptr;
}

// Copies the debug output to the standard output, or never returns from a write.
class TCrashTestDebugSink final : public Platform::DebugOutputSink {
public:
  explicit TCrashTestDebugSink(bool hang) : hang_(hang) {}
  void Write(std::string_view text) override {
    if (hang_ && text.find("Unhandled Exception Filter...") != std::string_view::npos) {
      Platform::WaitForProcessEnd();
    }
    Platform::WriteStandardOutput(text.data(), text.size());
  }

private:
  bool hang_;
};

// Writes the "Crash!" box to the standard output and answers it with OK.
class TCrashTestPresenter final : public Platform::MessageBoxPresenter {
public:
  int Present(const Platform::MessageBoxRequest &request) override {
    const std::string line = "BOX " + std::string(request.caption.begin(), request.caption.end()) +
                             " buttons=" + std::to_string(request.buttons) + "\n";
    Platform::WriteStandardOutput(line.data(), line.size());
    return 1;
  }
};

// Runs in the child: installs the handler and makes the named crash.
void RunCrashCase() {
  const std::string which = Platform::GetEnvironmentVariable(kCrashCaseVariable);
  static TCrashTestDebugSink sink(which == "hang");
  static TCrashTestPresenter presenter;
  Platform::SetDebugOutputSink(&sink);
  if (which == "mail") {
    Platform::SetMessageBoxPresenter(&presenter);
  }
  // Only the hanging case wants the watchdog soon; the others keep the default so that a report
  // written on a loaded machine is not cut short.
  SetCrashReportWatchdogSeconds(which == "hang" ? 1 : kCrashReportWatchdogSeconds);
  InstallCrashHandler();
  if (which == "write") {
    CrashTestWriteNull();
  } else if (which == "read") {
    CrashTestReadNull();
  } else if (which == "overflow") {
    CrashTestOverflowOnThread();
  } else if (which == "divide") {
    std::printf("%d\n", gCrashTestNumerator / gCrashTestZero);
  } else if (which == "pure") {
    TCrashTestDerived derived;
  } else if (which == "exception") {
    // Thrown where nothing catches it (the test framework would catch it in the test body).
    std::thread thrower([] { throw std::runtime_error("nobody catches this"); });
    thrower.join();
  } else if (which == "deep") {
    CrashTestDeep(60);
  } else if (which == "two") {
    CrashTestTwoThreadsAtOnce();
  } else if (which == "mail" || which == "hang") {
    CrashTestWriteNull();
  } else if (which == "heap") {
    CrashTestAbortInsideTheAllocator();
  } else if (which == "sent-fpe") {
    std::raise(SIGFPE);
  } else if (which == "sent-segv") {
    std::raise(SIGSEGV);
  }
}

struct TCrashRun {
  Platform::ProcessExit Exit;
  std::string Output;
};

// Runs the crash case in a child whose temporary folder is the given one.
TCrashRun RunCrashChild(const char *which, const std::string &temporaryFolder,
                        std::vector<std::string> environment = {}) {
  TCrashRun run;
  environment.push_back(std::string(kCrashCaseVariable) + "=" + which);
  environment.push_back("TMPDIR=" + temporaryFolder);
  run.Exit = TestSupport::RunTestBodyInChild(RunCrashCase, environment, &run.Output);
  return run;
}

// The report between its frame lines; empty when the frame is not whole.
std::string CrashTestReportBody(const std::string &output) {
  const std::size_t start = output.find(kCrashTestReportStart);
  const std::size_t end = output.find(kCrashTestReportEnd);
  if (start == std::string::npos || end == std::string::npos || end < start) {
    return {};
  }
  return output.substr(start + std::strlen(kCrashTestReportStart),
                       end - start - std::strlen(kCrashTestReportStart));
}

std::vector<std::string> CrashTestDumpFiles(const std::string &folder) {
  std::vector<Platform::FolderEntry> entries;
  Platform::ListFolder(folder, "*", &entries);
  std::vector<std::string> dumps;
  const std::regex pattern("[0-9]{6}_Kordane Final_[0-9a-f]+\\.dmp");
  for (const Platform::FolderEntry &entry : entries) {
    if (std::regex_match(entry.name, pattern)) {
      dumps.push_back(entry.name);
    }
  }
  return dumps;
}

class CrashHandlerTest : public ::testing::Test {
protected:
  void SetUp() override {
#if defined(QEL_SANITIZER_BUILD)
    GTEST_SKIP() << "the sanitizers report these faults themselves";
#endif
    if (!TestSupport::IsTestBodyChild()) {
      folder_.emplace();
    }
  }
  std::string Folder() const {
    return folder_ ? folder_->Path() : std::string();
  }

  std::optional<TestSupport::TemporaryFolder> folder_;
};

TEST_F(CrashHandlerTest, FaultsAreReportedByNameWithTheirDumpAndEndWithSix) {
  const struct {
    const char *Case;
    const char *Name;
  } cases[] = {
      {"write", "ACCESS VIOLATION (Writing 0x0000000000000000)"},
      {"read", "ACCESS VIOLATION (Reading 0x0000000000000000)"},
      {"overflow", "STACK_OVERFLOW"},
      {"divide", "INT_DIVIDE_BY_ZERO"},
      {"pure", "ACCESS VIOLATION (Writing 0x"},
      {"exception", "UNKNOWN_EXCEPTION (Probably C++)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    const TCrashRun run = RunCrashChild(c.Case, Folder());
    EXPECT_TRUE(run.Exit.exited);
    EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
    EXPECT_NE(run.Output.find("Entering Qelvane Unhandled Exception Filter...\n"),
              std::string::npos);
    const std::string report = CrashTestReportBody(run.Output);
    ASSERT_FALSE(report.empty()) << run.Output;
    EXPECT_EQ(report.rfind(std::string("Version  : Final\n") + c.Name, 0), 0u) << report;
    EXPECT_NE(report.find("\nOccurred the "), std::string::npos);
    EXPECT_NE(report.find(" (dd/mm/yyyy) at "), std::string::npos);
    EXPECT_NE(report.find("\nThe call stack was copied to the clipboard.\n"), std::string::npos);
    // The dump line names a file that exists in the child's temporary folder.
    const std::size_t dumped = report.find("\nCore dumped in " + Folder() + "/");
    ASSERT_NE(dumped, std::string::npos) << report;
    const std::size_t nameStart = dumped + std::strlen("\nCore dumped in ") + Folder().size() + 1;
    const std::string dumpName = report.substr(
        nameStart, report.find(" for post-mortem analysis.\n", nameStart) - nameStart);
    EXPECT_TRUE(Platform::FileExists(Folder() + "/" + dumpName)) << dumpName;
  }
  // One dump per run, each under its own number.
  EXPECT_EQ(CrashTestDumpFiles(Folder()).size(), std::size(cases));
}

TEST_F(CrashHandlerTest, ReportNamesTheFaultingFunctionAndCutsDeepStacksAtForty) {
  const TCrashRun run = RunCrashChild("deep", Folder());
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  const std::string report = CrashTestReportBody(run.Output);
  ASSERT_FALSE(report.empty()) << run.Output;
  const std::size_t first = report.find("\n\n") + 2;
  const std::size_t more = report.find("...and so on\n");
  ASSERT_NE(more, std::string::npos) << report;
  const std::string lines = report.substr(first, more - first);
  std::size_t count = 0;
  for (char c : lines) {
    count += c == '\n' ? 1 : 0;
  }
  EXPECT_EQ(count, 40u) << lines;
  // The faulting function comes first, named as written in the source, with its source file by
  // its path in the source tree.
  EXPECT_EQ(lines.rfind("Qelvane::(anonymous namespace)::CrashTestWriteNull() ", 0), 0u) << lines;
  EXPECT_NE(lines.find("application/process/tests/CrashHandlerTest.cpp("), std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("/../"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("/./"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Qelvane::(anonymous namespace)::CrashTestDeep(int)"), std::string::npos)
      << lines;
}

TEST_F(CrashHandlerTest, AFaultInsideTheAllocatorStillGivesTheWholeReport) {
  const TCrashRun run = RunCrashChild("heap", Folder());
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  const std::string report = CrashTestReportBody(run.Output);
  ASSERT_FALSE(report.empty()) << run.Output;
  EXPECT_NE(report.find("CrashTestAbortInsideTheAllocator()"), std::string::npos) << report;
  EXPECT_NE(report.find("\nCore dumped in "), std::string::npos) << report;
}

TEST_F(CrashHandlerTest, ASignalSentByAProcessIsReportedAsSuch) {
  for (const char *which : {"sent-fpe", "sent-segv"}) {
    SCOPED_TRACE(which);
    const TCrashRun run = RunCrashChild(which, Folder());
    EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
    const std::string report = CrashTestReportBody(run.Output);
    ASSERT_FALSE(report.empty()) << run.Output;
    const std::string name = std::string("SIGNAL SENT BY A PROCESS (") +
                             (std::string(which) == "sent-fpe" ? "SIGFPE" : "SIGSEGV") +
                             " from process ";
    EXPECT_EQ(report.find("Version  : Final\n" + name), 0u) << report;
  }
}

TEST_F(CrashHandlerTest, TwoThreadsCrashingTogetherGiveOneWholeReport) {
  const TCrashRun run = RunCrashChild("two", Folder());
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  std::size_t starts = 0;
  for (std::size_t at = run.Output.find(kCrashTestReportStart); at != std::string::npos;
       at = run.Output.find(kCrashTestReportStart, at + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 1u) << run.Output;
  const std::string report = CrashTestReportBody(run.Output);
  EXPECT_EQ(report.rfind("Version  : Final\nACCESS VIOLATION (Writing 0x", 0), 0u) << run.Output;
  EXPECT_NE(report.find("\nThe call stack was copied to the clipboard.\n"), std::string::npos);
}

TEST_F(CrashHandlerTest, WithoutADumpFileTheReportHasNoDumpLine) {
  // The temporary folder is a file: no dump can be made there.
  if (folder_) {
    ASSERT_TRUE(folder_->WriteFile("not-a-folder", "x"));
  }
  const TCrashRun run = RunCrashChild("write", Folder() + "/not-a-folder");
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  const std::string report = CrashTestReportBody(run.Output);
  ASSERT_FALSE(report.empty()) << run.Output;
  EXPECT_EQ(report.find("Core dumped"), std::string::npos);
}

TEST_F(CrashHandlerTest, WithoutStoreClientTheBoxOffersMailWhichCannotBeSent) {
  const TCrashRun run =
      RunCrashChild("mail", Folder(), {std::string(Platform::Store::kUnreachableVariable) + "=1"});
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  const std::string report = CrashTestReportBody(run.Output);
  EXPECT_NE(report.find("\nThe call stack was copied to the clipboard.\n\nPress OK to report the "
                        "dump by mail, CANCEL to quit.\n"),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("BOX Crash! buttons=1\n"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Sending core dump by mail...\nError: can't load mapi32.dll!\n"),
            std::string::npos)
      << run.Output;
}

TEST_F(CrashHandlerTest, HangingReportIsEndedByTheWatchdogWithSix) {
  const TCrashRun run = RunCrashChild("hang", Folder());
  EXPECT_TRUE(run.Exit.exited);
  EXPECT_EQ(run.Exit.exitCode, kCrashExitCode);
  EXPECT_EQ(run.Output.find("####UNHANDLED EXCEPTION START####"), std::string::npos);
}

} // namespace
} // namespace Qelvane
