#include "core/platform/System.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/Files.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/SingleInstance.h"
#include "core/platform/Thread.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Qelvane::Platform {
namespace {

using TestSupport::RunInForkedChild;

TEST(System, ProcessorCounts) {
  const std::uint32_t logical = LogicalProcessorCount();
  const std::uint32_t physical = PhysicalProcessorCount();
  EXPECT_GE(logical, 1u);
  EXPECT_GE(physical, 1u);
  EXPECT_LE(physical, std::uint32_t(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_LE(logical, std::uint32_t(sysconf(_SC_NPROCESSORS_ONLN)));
}

// A topology folder as the system lays it out: (package, core, die or -1 for none) of each
// logical processor.
struct TLogicalProcessor {
  int package;
  int core;
  int die;
};

void WriteTopology(const TestSupport::TemporaryFolder &folder,
                   const std::vector<TLogicalProcessor> &processors) {
  for (std::size_t i = 0; i < processors.size(); ++i) {
    const std::string topology = "cpu" + std::to_string(i) + "/topology/";
    ASSERT_TRUE(folder.WriteFile(topology + "physical_package_id",
                                 std::to_string(processors[i].package) + "\n"));
    ASSERT_TRUE(folder.WriteFile(topology + "core_id", std::to_string(processors[i].core) + "\n"));
    if (processors[i].die >= 0) {
      ASSERT_TRUE(folder.WriteFile(topology + "die_id", std::to_string(processors[i].die) + "\n"));
    }
  }
}

TEST(System, CoresAreCountedOnceWhateverTheirLogicalProcessorsInTheAffinity) {
  TestSupport::TemporaryFolder folder;
  // Two packages; package 0 has two dies whose cores are both numbered 0 and 1; each core has two
  // logical processors, siblings numbered four apart as many machines do.
  WriteTopology(folder, {{0, 0, 0},
                         {0, 1, 0},
                         {0, 0, 1},
                         {0, 1, 1},
                         {0, 0, 0},
                         {0, 1, 0},
                         {0, 0, 1},
                         {0, 1, 1},
                         {1, 0, -1},
                         {1, 0, -1}});
  const struct {
    std::vector<std::uint32_t> affinity;
    std::uint32_t cores;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, 4}, // every sibling pair once
      {{0, 4}, 1},                   // two siblings are one core
      {{0, 1}, 2},
      {{0, 2}, 2}, // same core number on two dies
      {{0, 8}, 2}, // same core number in two packages
      {{8, 9}, 1}, // no die level
      {{0, 4, 1, 5, 2}, 3},
      {{}, 0},
      {{3, 10}, 0}, // processor 10 has no topology: the query fails
  };
  for (const auto &c : cases) {
    EXPECT_EQ(CountCoresOfLogicalProcessors(folder.Path(), c.affinity), c.cores)
        << ::testing::PrintToString(c.affinity);
  }
  EXPECT_EQ(CountCoresOfLogicalProcessors(folder.PathOf("missing"), {0}), 0u);
  const std::uint32_t available = AvailableProcessorCoreCount();
  EXPECT_GE(available, 1u);
  EXPECT_LE(available, LogicalProcessorCount());
  // A process bound to one logical processor has one core.
  const ProcessExit bound = RunInForkedChild([] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
      return 10;
    }
    int first = 0;
    while (!CPU_ISSET(first, &set)) {
      ++first;
    }
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      return 11;
    }
    return int(AvailableProcessorCoreCount());
  });
  EXPECT_EQ(bound.exitCode, 1);
}

TEST(System, ExecutableAndCommandLine) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(path.substr(0, ExecutableFolder().size() + 1), ExecutableFolder() + "/");
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_tests");
  const std::vector<std::string> arguments = CommandLineArguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("platform_tests"), std::string::npos);
}

TEST(System, WorkingFolderCanBeChanged) {
  TestSupport::TemporaryFolder folder;
  const std::string before = GetWorkingFolder();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(SetWorkingFolder(folder.Path()), 0);
  EXPECT_EQ(GetWorkingFolder(), folder.Path());
  EXPECT_EQ(SetWorkingFolder(folder.PathOf("missing")), ENOENT);
  EXPECT_EQ(SetWorkingFolder(before), 0);
}

TEST(System, TemporaryAndRuntimeFoldersExist) {
  EXPECT_TRUE(FolderExists(TemporaryFolder()));
  EXPECT_NE(TemporaryFolder().back(), '/');
  EXPECT_TRUE(FolderExists(RuntimeFolder()));
}

// Restores an environment variable (or its absence) when the scope ends.
class TSystemTestVariable {
public:
  explicit TSystemTestVariable(const char *name)
      : name_(name), had_(std::getenv(name) != nullptr), value_(GetEnvironmentVariable(name)) {}
  ~TSystemTestVariable() {
    if (had_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  const char *name_;
  bool had_;
  std::string value_;
};

TEST(System, WithoutXdgRuntimeDirTheRuntimeFolderIsTheUsersOwnWhateverTmpdirSays) {
  const TSystemTestVariable runtime("XDG_RUNTIME_DIR");
  const TSystemTestVariable temporary("TMPDIR");
  TestSupport::TemporaryFolder other;
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", "/tmp", 1);
  const std::string first = RuntimeFolder();
  setenv("TMPDIR", other.Path().c_str(), 1);
  EXPECT_EQ(RuntimeFolder(), first);
  EXPECT_EQ(first, "/tmp/qelvane-" + std::to_string(getuid()));
  struct stat status;
  ASSERT_EQ(lstat(first.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 077, 0u) << "nobody else may enter it";

  setenv("XDG_RUNTIME_DIR", (other.Path() + "/").c_str(), 1);
  EXPECT_EQ(RuntimeFolder(), other.Path());
}

TEST(System, PrivateFoldersAreTheUsersOwnFoldersAndNeverLinks) {
  TestSupport::TemporaryFolder folder;
  const std::string made = folder.PathOf("made");
  ASSERT_TRUE(MakePrivateFolder(made));
  struct stat status;
  ASSERT_EQ(stat(made.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  const std::string loose = folder.PathOf("loose");
  ASSERT_EQ(mkdir(loose.c_str(), 0777), 0);
  ASSERT_EQ(chmod(loose.c_str(), 0777), 0);
  EXPECT_TRUE(MakePrivateFolder(loose));
  ASSERT_EQ(stat(loose.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 077, 0u) << "closed to others";

  const std::string link = folder.PathOf("link");
  ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
  EXPECT_FALSE(MakePrivateFolder(link)) << "a link may lead anywhere";
  ASSERT_TRUE(folder.WriteFile("file", "x"));
  EXPECT_FALSE(MakePrivateFolder(folder.PathOf("file")));

  if (geteuid() == 0) {
    // Only a privileged test can give a folder to another user.
    const std::string foreign = folder.PathOf("foreign");
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(chown(foreign.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(MakePrivateFolder(foreign)) << "another user's folder";
  }
}

TEST(System, DebuggerAttachedFollowsTheTracer) {
  EXPECT_FALSE(IsDebuggerAttached());
  int toChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go = 0;
    (void)!read(toChild[0], &go, 1);
    _exit(IsDebuggerAttached() ? 0 : 1);
  }
  const bool traced = ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0;
  (void)!write(toChild[1], "g", 1);
  int status = 0;
  waitpid(child, &status, 0);
  close(toChild[0]);
  close(toChild[1]);
  if (!traced) {
    GTEST_SKIP() << "this machine does not allow tracing a child";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(System, TerminateSkipsExitHandlersAndExitRunsThem) {
  TestSupport::TemporaryFolder folder;
  static std::string marker;
  marker = folder.PathOf("marker");
  auto body = [](bool terminate) {
    std::atexit([] {
      File file;
      file.Open(marker, kOpenWrite | kOpenCreate);
    });
    if (terminate) {
      TerminateProcess(7);
    }
    ExitProcess(5);
  };
  ProcessExit exit = RunInForkedChild([&] {
    body(true);
    return 0;
  });
  EXPECT_EQ(exit.exitCode, 7);
  EXPECT_FALSE(FileExists(marker));
  exit = RunInForkedChild([&] {
    body(false);
    return 0;
  });
  EXPECT_EQ(exit.exitCode, 5);
  EXPECT_TRUE(FileExists(marker));
}

TEST(SingleInstance, ASecondProcessIsRefusedUntilTheFirstEnds) {
  const std::string name = "qelvane-test-single-" + std::to_string(CurrentProcessId());
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  ChildProcess first;
  ASSERT_EQ(first.Fork([&] {
    SingleInstanceLock lock(name);
    const char answer = lock.Acquire() == SingleInstanceResult::Acquired ? 'A' : 'X';
    (void)!write(ready[1], &answer, 1);
    char go = 0;
    (void)!read(finish[0], &go, 1);
    return 0; // ends without releasing: the system drops the lock
  }),
            0);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'A');

  auto secondProcess = [&] {
    return RunInForkedChild([&] {
      SingleInstanceLock lock(name);
      switch (lock.Acquire()) {
      case SingleInstanceResult::Acquired:
        return 0;
      case SingleInstanceResult::AlreadyHeld:
        return 1;
      default:
        return 2;
      }
    });
  };
  EXPECT_EQ(secondProcess().exitCode, 1);
  {
    SingleInstanceLock inProcess(name);
    EXPECT_EQ(inProcess.Acquire(), SingleInstanceResult::AlreadyHeld);
    EXPECT_FALSE(inProcess.IsHeld());
  }
  (void)!write(finish[1], "g", 1);
  EXPECT_EQ(first.Wait().exitCode, 0);
  EXPECT_EQ(secondProcess().exitCode, 0);

  SingleInstanceLock mine(name);
  EXPECT_EQ(mine.Acquire(), SingleInstanceResult::Acquired);
  EXPECT_EQ(mine.Acquire(), SingleInstanceResult::Acquired);
  EXPECT_EQ(secondProcess().exitCode, 1);
  mine.Release();
  EXPECT_EQ(secondProcess().exitCode, 0);
  DeleteFile(mine.Path());
  for (int descriptor : {ready[0], ready[1], finish[0], finish[1]}) {
    close(descriptor);
  }
}

TEST(SingleInstance, NamesBecomeSafeFileNames) {
  SingleInstanceLock lock("../a b/c");
  EXPECT_EQ(lock.Path(), RuntimeFolder() + "/.._a_b_c.lock");
}

TEST(DebugOutput, CaptureCollectsWritesAndRestoresThePreviousSink) {
  TestSupport::DebugOutputCapture outer;
  WriteDebugOutput("one\n");
  {
    TestSupport::DebugOutputCapture inner;
    WriteDebugOutput("two\n");
    EXPECT_EQ(inner.Text(), "two\n");
  }
  WriteDebugOutput("three\n");
  EXPECT_EQ(outer.Text(), "one\nthree\n");
  EXPECT_EQ(outer.Count("e\n"), 2u);
}

TEST(DebugOutput, WritesFromSeveralThreadsDoNotInterleave) {
  TestSupport::DebugOutputCapture capture;
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  {
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t] {
        const std::string line = "[" + std::string(40, char('a' + t)) + "]\n";
        for (int i = 0; i < kLines; ++i) {
          WriteDebugOutput(line);
        }
      });
    }
    for (std::thread &writer : writers) {
      writer.join();
    }
  }
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(capture.Count("[" + std::string(40, char('a' + t)) + "]\n"), std::size_t(kLines));
  }
}

TEST(DebugOutput, GoesToStandardErrorByDefault) {
  TestSupport::TemporaryFolder folder;
  const std::string path = folder.PathOf("stderr.txt");
  ProcessExit exit = RunInForkedChild([&] {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (descriptor < 0 || dup2(descriptor, 2) != 2) {
      return 2;
    }
    SetDebugOutputSink(nullptr);
    WriteDebugOutput("to stderr\n");
    return 0;
  });
  EXPECT_EQ(exit.exitCode, 0);
  EXPECT_EQ(folder.ReadFile("stderr.txt"), "to stderr\n");
}

TEST(MessageBox, SilentPresenterAnswersOk) {
  MessageBoxRequest request;
  request.caption = u"Quit game ?";
  request.text = u"texte";
  request.buttons = 7;
  request.icon = 16;
  EXPECT_EQ(PresentMessageBox(request), kMessageBoxAnswerOk);
}

TEST(MessageBox, CaptureRecordsAndAnswersFromItsScript) {
  TestSupport::MessageBoxCapture capture({14, 6});
  MessageBoxRequest request;
  request.caption = u"Erreur";
  request.text = u"\u00e9l\u00e8ve";
  request.buttons = 4;
  EXPECT_EQ(PresentMessageBox(request), 14);
  EXPECT_EQ(PresentMessageBox(request), 6);
  EXPECT_EQ(PresentMessageBox(request), kMessageBoxAnswerOk) << "script used up";
  capture.SetDefaultAnswer(2);
  EXPECT_EQ(PresentMessageBox(request), 2);
  ASSERT_EQ(capture.Count(), 4u);
  EXPECT_EQ(capture.Requests()[0].caption, u"Erreur");
  EXPECT_EQ(capture.Requests()[0].text, u"\u00e9l\u00e8ve");
  EXPECT_EQ(capture.Requests()[0].buttons, 4u);
  {
    TestSupport::MessageBoxCapture inner({13});
    EXPECT_EQ(PresentMessageBox(request), 13);
  }
  EXPECT_EQ(PresentMessageBox(request), 2) << "the outer capture is back";
}

TEST(ChildProcess, TestBodyInChildReportsItsExit) {
  ProcessExit exit = TestSupport::RunTestBodyInChild([] { TerminateProcess(2); });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, 2);
}

TEST(ChildProcess, TestBodyInChildReportsFailedExpectations) {
  ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    if (TestSupport::IsTestBodyChild()) {
      ADD_FAILURE() << "expected failure inside the child";
    }
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyFailed);
}

TEST(ChildProcess, SpawnPassesEnvironmentAndReportsSignals) {
  ChildProcess child;
  ASSERT_EQ(child.Spawn({"/bin/sh", "-c", "test \"$QEL_PROBE\" = yes && exit 3; exit 4"},
                        {"QEL_PROBE=yes"}),
            0);
  EXPECT_EQ(child.Wait().exitCode, 3);
  EXPECT_NE(child.Spawn({"/nonexistent/program"}), 0);
  ASSERT_EQ(child.Spawn({"/bin/sleep", "30"}), 0);
  ProcessExit exit;
  EXPECT_FALSE(child.TryWait(10, &exit));
  child.Kill();
  exit = child.Wait();
  EXPECT_FALSE(exit.exited);
  EXPECT_EQ(exit.signal, 9);
}

} // namespace
} // namespace Qelvane::Platform
