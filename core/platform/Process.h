// Child processes: a forked copy of this process running a callable, or another program. Used by
// exit-code tests (a body that must end the process) and by tools that run helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Qelvane::Platform {

// How a child ended.
struct ProcessExit {
  bool exited = false; // ended through exit or return
  int exitCode = -1;   // the exit code when exited
  int signal = 0;      // the signal that killed it, when not exited
};

class ChildProcess {
public:
  ChildProcess() = default;
  // Kills and reaps a child still running.
  ~ChildProcess();
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  // Forks; the child runs the body and ends with its result as exit code (without running this
  // process's exit handlers). Only async-signal-safe work is sure to be safe in the body when
  // other threads exist. 0 or an errno value.
  int Fork(const std::function<int()> &body);
  // Starts a program (argv[0] is its path) with the current environment plus the given
  // "NAME=value" entries (replacing inherited entries of the same names), its standard output sent
  // nowhere when asked; 0 or an errno value (also when the program cannot be executed).
  int Spawn(const std::vector<std::string> &argv,
            const std::vector<std::string> &extraEnvironment = {}, bool silenceOutput = false);
  // Sends the standard output of the next program started by Spawn into the file (created or
  // emptied), in place of the inherited output or of silencing; empty restores those.
  void SendOutputTo(const std::string &path) { outputPath_ = path; }
  // Waits for the child's end and reaps it.
  ProcessExit Wait();
  // Waits at most the milliseconds; true (and the result stored) when the child has ended.
  bool TryWait(std::uint32_t milliseconds, ProcessExit *result);
  // Sends the kill signal to a running child (then Wait reaps it).
  void Kill();
  // The child's process id, 0 when none.
  std::uint32_t Pid() const { return pid_; }
  // True between a successful start and its reaping.
  bool IsRunning() const { return pid_ != 0; }

private:
  std::uint32_t pid_ = 0;
  std::string outputPath_;
};

// Forks, runs the body in the child and waits for it: the child's exit.
ProcessExit RunInChildProcess(const std::function<int()> &body);

// Registers functions run around every fork of the process: prepare in the forking thread before
// the fork (registered later, run earlier), parent and child after it in each process (registered
// earlier, run earlier). A lock that prepare takes and both others release is free in the child
// whatever other threads held it. Any of the three may be null. 0 or an errno value.
int RegisterForkHandlers(void (*prepare)(), void (*parent)(), void (*child)());

} // namespace Qelvane::Platform
