// The program's entry, run whole in child processes: what it shows, whether the bootstrap runs,
// the working folder it leaves, and how the process ends.
#include "application/process/ProcessEntry.h"
#include "application/process/SplashScreen.h"
#include "core/platform/CrashSignals.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/SingleInstance.h"
#include "core/platform/System.h"
#include "core/platform/store/StoreClient.h"
#include "core/runtime/UnicodeConversion.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// Settings of the child, given by the parent through its environment.
constexpr const char *kEntryVersionVariable = "QEL_ENTRY_VERSION";        // "5.0", "5.1.1", "5.2"
constexpr const char *kEntryAnswerVariable = "QEL_ENTRY_ANSWER";          // the boxes' answer code
constexpr const char *kEntryNoMoviesVariable = "QEL_ENTRY_NO_MOVIES";     // the probe finds none
constexpr const char *kEntryReplayVariable = "QEL_ENTRY_REPLAY";          // adds "-replay a.rpl"
constexpr const char *kEntryStartFailsVariable = "QEL_ENTRY_START_FAILS"; // the bootstrap fails
constexpr const char *kEntryArgumentVariable = "QEL_ENTRY_ARGUMENT";      // one more argument

void EntryTestWrite(const std::string &text) {
  Platform::WriteStandardOutput(text.data(), text.size());
}

std::string EntryTestNarrow(const std::u16string &text) {
  std::string narrow;
  EncodeUtf16(text.data(), text.size(), narrow);
  return narrow;
}

// Writes every box to the standard output ("BOX <caption>|<text>|<buttons>\n") and answers it.
class TEntryTestPresenter final : public Platform::MessageBoxPresenter {
public:
  int Present(const Platform::MessageBoxRequest &request) override {
    EntryTestWrite("BOX " + EntryTestNarrow(request.caption) + "|" + EntryTestNarrow(request.text) +
                   "|" + std::to_string(request.buttons) + "\n");
    const std::string answer = Platform::GetEnvironmentVariable(kEntryAnswerVariable);
    return answer.empty() ? 1 : std::stoi(answer);
  }
};

// Copies the debug output to the standard output.
class TEntryTestDebugSink final : public Platform::DebugOutputSink {
public:
  void Write(std::string_view text) override { EntryTestWrite(std::string(text)); }
};

bool EntryTestVersion(TWindowsVersion &version) {
  const std::string text = Platform::GetEnvironmentVariable(kEntryVersionVariable);
  if (text.empty()) {
    return false;
  }
  version.Major = static_cast<std::uint32_t>(text[0] - '0');
  version.Minor = static_cast<std::uint32_t>(text[2] - '0');
  version.ServicePackMajor = text.size() > 4 ? static_cast<std::uint32_t>(text[4] - '0') : 0;
  return true;
}

bool EntryTestMovies() {
  return Platform::GetEnvironmentVariable(kEntryNoMoviesVariable).empty();
}

bool EntryTestBootstrap(const TBootstrapRequest &request) {
  EntryTestWrite("BOOTSTRAP folder=" + Platform::GetWorkingFolder() +
                 " files=" + std::to_string(request.BootstrapFiles->size()) +
                 " mode=" + std::to_string(request.DirectoryManagerMode) +
                 " splash=" + (GetSplashScreen() != nullptr ? "1" : "0") +
                 " running=" + (IsApplicationRunning() ? "1" : "0") + " overlay=" +
                 std::to_string(Platform::Store::GetOverlayNotificationPosition()) + "\n");
  CloseSplashScreen();
  return Platform::GetEnvironmentVariable(kEntryStartFailsVariable).empty();
}

// The child: the entry from the root folder, with the test's presenter, debug sink and seams.
void RunEntryChild() {
  static TEntryTestPresenter presenter;
  static TEntryTestDebugSink sink;
  Platform::SetMessageBoxPresenter(&presenter);
  Platform::SetDebugOutputSink(&sink);
  Platform::SetWorkingFolder("/");
  std::vector<std::string> arguments = {"qelvane"};
  if (!Platform::GetEnvironmentVariable(kEntryReplayVariable).empty()) {
    arguments.insert(arguments.end(), {"-replay", "a.rpl"});
  }
  if (const std::string extra = Platform::GetEnvironmentVariable(kEntryArgumentVariable);
      !extra.empty()) {
    arguments.push_back(extra);
  }
  TProcessEntrySeams seams;
  seams.QueryWindowsVersion = &EntryTestVersion;
  seams.ProbeMovieRuntime = &EntryTestMovies;
  seams.RunBootstrap = &EntryTestBootstrap;
  seams.Arguments = &arguments;
  const int code = QelvaneMain(seams);
  EntryTestWrite("RETURNED " + std::to_string(code) + "\n");
}

struct TEntryRun {
  Platform::ProcessExit Exit;
  std::string Output;
  bool Has(const std::string &fragment) const { return Output.find(fragment) != std::string::npos; }
};

class ProcessEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!TestSupport::IsTestBodyChild()) {
      runtime_.emplace();
    }
  }

  // The entry in a child whose runtime folder (where the single-instance lock lives) is the
  // test's own, with the extra environment entries.
  TEntryRun Run(std::vector<std::string> environment = {}) {
    environment.push_back("XDG_RUNTIME_DIR=" + RuntimeFolder());
    TEntryRun run;
    run.Exit = TestSupport::RunTestBodyInChild(RunEntryChild, environment, &run.Output);
    return run;
  }
  std::string RuntimeFolder() const { return runtime_ ? runtime_->Path() : std::string(); }

  std::optional<TestSupport::TemporaryFolder> runtime_;
};

const std::string kEntryMessage11 =
    "Only one instance of game can be launched at a time. Make sure the game is not running in "
    "the background or reboot the machine.";

TEST_F(ProcessEntryTest, NormalRunBootsFromTheProgramFolderAndReturnsZero) {
  const TEntryRun run = Run();
  EXPECT_TRUE(run.Exit.exited);
  EXPECT_EQ(run.Exit.exitCode, 0) << run.Output;
  const std::string folder = Platform::ExecutableFolder();
  EXPECT_TRUE(run.Has("BOOTSTRAP folder=" + folder +
                      " files=1 mode=0 splash=1 running=1 "
                      "overlay=2\n"))
      << run.Output;
  EXPECT_TRUE(run.Has("Game main() exit\n")) << run.Output;
  EXPECT_TRUE(run.Has("RETURNED 0\n"));
  EXPECT_FALSE(run.Has("BOX "));
}

TEST_F(ProcessEntryTest, SecondInstanceIsRefusedUnlessItPlaysAReplay) {
  Platform::SetEnvironmentVariable("XDG_RUNTIME_DIR", RuntimeFolder().c_str());
  Platform::SingleInstanceLock first(kSingleInstanceLockName);
  ASSERT_EQ(first.Acquire(), Platform::SingleInstanceResult::Acquired);

  const TEntryRun refused = Run();
  EXPECT_EQ(refused.Exit.exitCode, 5);
  EXPECT_TRUE(refused.Has("BOX Error|" + kEntryMessage11 + "|0\n")) << refused.Output;
  EXPECT_FALSE(refused.Has("BOOTSTRAP"));

  const TEntryRun replay = Run({std::string(kEntryReplayVariable) + "=1"});
  EXPECT_EQ(replay.Exit.exitCode, 0) << replay.Output;
  // A replay run shows no splash screen and starts the bootstrap in the replay mode.
  EXPECT_TRUE(replay.Has(" mode=3 splash=0 ")) << replay.Output;
  EXPECT_FALSE(replay.Has("BOX "));
}

TEST_F(ProcessEntryTest, UnreachableStoreShowsItsBoxRunsNoBootstrapAndReturnsOne) {
  const TEntryRun run = Run({std::string(Platform::Store::kUnreachableVariable) + "=1"});
  EXPECT_TRUE(run.Exit.exited);
  EXPECT_EQ(run.Exit.exitCode, 0) << run.Output; // the child's own end, after the return
  EXPECT_TRUE(run.Has("BOX Fatal Error|Connection to Steam client failed.|0\n")) << run.Output;
  EXPECT_FALSE(run.Has("BOOTSTRAP"));
  EXPECT_TRUE(run.Has("Game main() exit\nRETURNED 1\n")) << run.Output;
}

TEST_F(ProcessEntryTest, MissingStoreInterfaceShowsMessageTwoAndEndsWithTwelve) {
  const TEntryRun run =
      Run({std::string(Platform::Store::kMissingInterfaceVariable) + "=SteamNetworking005"});
  EXPECT_EQ(run.Exit.exitCode, 12) << run.Output;
  EXPECT_TRUE(run.Has("BOX Error|Corrupted installation detected. Please verify the game cache "
                      "integrity or reinstall.|0\n"))
      << run.Output;
  EXPECT_FALSE(run.Has("BOOTSTRAP"));
}

TEST_F(ProcessEntryTest, AFailedStartIsCleanedUpAndEndsWithThree) {
  const TEntryRun run = Run({std::string(kEntryStartFailsVariable) + "=1"});
  EXPECT_EQ(run.Exit.exitCode, 0) << run.Output; // the child's own end, after the return
  EXPECT_TRUE(run.Has("BOOTSTRAP ")) << run.Output;
  EXPECT_TRUE(run.Has("Game main() exit\nRETURNED 3\n")) << run.Output;
}

TEST_F(ProcessEntryTest, HelpAndVersionAnswerWithoutStartingAnything) {
  for (const char *question : {"--help", "--version"}) {
    SCOPED_TRACE(question);
    const TEntryRun run = Run({std::string(kEntryArgumentVariable) + "=" + question});
    EXPECT_EQ(run.Exit.exitCode, 0);
    EXPECT_TRUE(run.Has("qelvane v.")) << run.Output;
    EXPECT_EQ(run.Has("usage: qelvane"), std::string(question) == "--help") << run.Output;
    // Not even the crash handler is installed, and no box is shown.
    EXPECT_FALSE(run.Has("DbgHelp")) << run.Output;
    EXPECT_FALSE(run.Has("BOOTSTRAP")) << run.Output;
    EXPECT_FALSE(run.Has("BOX ")) << run.Output;
    EXPECT_TRUE(run.Has("RETURNED 0\n")) << run.Output;
  }
}

TEST_F(ProcessEntryTest, OldSystemsAreRefusedOrQuestioned) {
  const std::string version = kEntryVersionVariable;
  const std::string answer = kEntryAnswerVariable;

  const TEntryRun win2000 = Run({version + "=5.0"});
  EXPECT_EQ(win2000.Exit.exitCode, 4);
  EXPECT_TRUE(win2000.Has("BOX Checking operating system|This game requires Windows XP or later "
                          "to run.|0\n"))
      << win2000.Output;

  const TEntryRun declined = Run({version + "=5.1.1", answer + "=7"});
  EXPECT_EQ(declined.Exit.exitCode, 2);
  EXPECT_TRUE(declined.Has("BOX Checking operating system|This game is officially supported on "
                           "Windows XP Service Pack 2, Windows VISTA and Windows SEVEN.\nDo you "
                           "want to continue?|4\n"))
      << declined.Output;
  EXPECT_FALSE(declined.Has("BOOTSTRAP"));

  const TEntryRun accepted = Run({version + "=5.1.1", answer + "=6"});
  EXPECT_EQ(accepted.Exit.exitCode, 0);
  EXPECT_TRUE(accepted.Has("RETURNED 0\n")) << accepted.Output;

  const TEntryRun servicePack2 = Run({version + "=5.1.2"});
  const TEntryRun x64 = Run({version + "=5.2"});
  for (const TEntryRun *run : {&servicePack2, &x64}) {
    EXPECT_EQ(run->Exit.exitCode, 0);
    EXPECT_FALSE(run->Has("BOX ")) << run->Output;
    EXPECT_TRUE(run->Has("RETURNED 0\n"));
  }
}

TEST_F(ProcessEntryTest, MissingMovieRuntimeOnlyShowsItsBox) {
  const TEntryRun run = Run({std::string(kEntryNoMoviesVariable) + "=1"});
  EXPECT_EQ(run.Exit.exitCode, 0);
  EXPECT_TRUE(run.Has("BOX Error|WMVCore.dll not found! Videos will not be played.\nFor more "
                      "informations, please visit the technical forum.|0\n"))
      << run.Output;
  EXPECT_TRUE(run.Has("RETURNED 0\n"));
}

} // namespace
} // namespace Qelvane
