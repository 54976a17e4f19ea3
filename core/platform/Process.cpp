#include "core/platform/Process.h"

#include <pthread.h>

#include "core/platform/Thread.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Qelvane::Platform {

namespace {

ProcessExit Decode(int status) {
  ProcessExit result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

} // namespace

ChildProcess::~ChildProcess() {
  if (pid_ != 0) {
    Kill();
    Wait();
  }
}

int ChildProcess::Fork(const std::function<int()> &body) {
  if (pid_ != 0) {
    return EBUSY;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    return errno;
  }
  if (pid == 0) {
    int code = 255;
    try {
      code = body();
    } catch (...) {
      code = 255;
    }
    ::_exit(code);
  }
  pid_ = std::uint32_t(pid);
  return 0;
}

int ChildProcess::Spawn(const std::vector<std::string> &argv,
                        const std::vector<std::string> &extraEnvironment, bool silenceOutput) {
  if (pid_ != 0) {
    return EBUSY;
  }
  if (argv.empty()) {
    return EINVAL;
  }
  std::vector<char *> arguments;
  for (const std::string &argument : argv) {
    arguments.push_back(const_cast<char *>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  std::vector<char *> environment;
  // An inherited entry of a name given again is dropped: lookups take the first entry of a name.
  auto overridden = [&](const char *entry) {
    for (const std::string &extra : extraEnvironment) {
      const std::size_t equals = extra.find('=');
      if (equals != std::string::npos && std::strncmp(extra.c_str(), entry, equals + 1) == 0) {
        return true;
      }
    }
    return false;
  };
  for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!overridden(*entry)) {
      environment.push_back(*entry);
    }
  }
  for (const std::string &entry : extraEnvironment) {
    environment.push_back(const_cast<char *>(entry.c_str()));
  }
  environment.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputPath_.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  } else if (silenceOutput) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  int error =
      ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, arguments.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    return error;
  }
  pid_ = std::uint32_t(pid);
  return 0;
}

ProcessExit ChildProcess::Wait() {
  if (pid_ == 0) {
    return {};
  }
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid_t(pid_), &status, 0);
  } while (result < 0 && errno == EINTR);
  pid_ = 0;
  return result < 0 ? ProcessExit{} : Decode(status);
}

bool ChildProcess::TryWait(std::uint32_t milliseconds, ProcessExit *result) {
  if (pid_ == 0) {
    return false;
  }
  // Polls: a child's end has no descriptor to wait on without a signal handler. The time is
  // read from the clock, since each pause may last well over its millisecond on a busy machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid_t(pid_), &status, WNOHANG);
    if (done == pid_t(pid_)) {
      pid_ = 0;
      *result = Decode(status);
      return true;
    }
    if (done < 0 && errno != EINTR) {
      pid_ = 0;
      *result = ProcessExit{};
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    Sleep(1);
  }
}

void ChildProcess::Kill() {
  if (pid_ != 0) {
    ::kill(pid_t(pid_), SIGKILL);
  }
}

ProcessExit RunInChildProcess(const std::function<int()> &body) {
  ChildProcess child;
  if (child.Fork(body) != 0) {
    return {};
  }
  return child.Wait();
}

int RegisterForkHandlers(void (*prepare)(), void (*parent)(), void (*child)()) {
  return pthread_atfork(prepare, parent, child);
}

} // namespace Qelvane::Platform
