// Runs code in a child process for tests of paths that end the process (exit codes, terminate on
// a quit answer) or that need a second process (single-instance lock).
//
// RunTestBodyInChild re-executes the test binary with a filter naming only the current test and
// runs the body there: a fresh process with no other threads, safe whatever the parent runs. The
// test calls it unconditionally; in the child the call runs the body and ends the process, in the
// parent it returns how the child ended:
//
//   TEST(Quit, EndsWithTwo) {
//     auto exit = RunTestBodyInChild([] { Platform::TerminateProcess(2); });
//     EXPECT_EQ(exit.exitCode, 2);
//   }
//
// RunInForkedChild forks without exec: cheaper, but the child is a copy of a process that may
// have other threads, so the body should stay simple.
#pragma once

#include "core/platform/Process.h"

#include <functional>
#include <string>
#include <vector>

namespace Qelvane::TestSupport {

// Exit code of a child body that returned normally without a failed expectation.
constexpr int kChildBodyReturned = 0;
// Exit code of a child body that returned after a failed expectation or assertion.
constexpr int kChildBodyFailed = 250;

// Runs the body in a re-executed copy of the test binary (see above); in the parent returns the
// child's exit. Must be called from inside a test body; the body must not rely on state the parent
// built before the call.
Platform::ProcessExit RunTestBodyInChild(const std::function<void()> &body);

// The same with "NAME=value" entries added to the child's environment; when output is given, it
// receives what the child wrote to its standard output.
Platform::ProcessExit RunTestBodyInChild(const std::function<void()> &body,
                                         const std::vector<std::string> &environment,
                                         std::string *output);

// True inside the child process started by RunTestBodyInChild.
bool IsTestBodyChild();

// Forks and runs the body in the child, which ends with the body's result; returns its exit.
Platform::ProcessExit RunInForkedChild(const std::function<int()> &body);

} // namespace Qelvane::TestSupport
