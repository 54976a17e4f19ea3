#include "core/testsupport/ChildProcessRunner.h"

#include "core/platform/Files.h"
#include "core/platform/System.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace Qelvane::TestSupport {

namespace {

// Names the test whose body the re-executed binary must run.
constexpr const char *kChildVariable = "QEL_TEST_CHILD_BODY";

std::string CurrentTestName() {
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) {
    return {};
  }
  return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace

bool IsTestBodyChild() {
  const std::string wanted = Platform::GetEnvironmentVariable(kChildVariable);
  return !wanted.empty() && wanted == CurrentTestName();
}

Platform::ProcessExit RunTestBodyInChild(const std::function<void()> &body) {
  return RunTestBodyInChild(body, {}, nullptr);
}

Platform::ProcessExit RunTestBodyInChild(const std::function<void()> &body,
                                         const std::vector<std::string> &environment,
                                         std::string *output) {
  const std::string name = CurrentTestName();
  if (IsTestBodyChild()) {
    body();
    // Ends here so the rest of the parent's test body does not run in the child.
    Platform::TerminateProcess(testing::Test::HasFailure() ? kChildBodyFailed : kChildBodyReturned);
  }
  Platform::ChildProcess child;
  const std::vector<std::string> arguments = {Platform::ExecutablePath(), "--gtest_filter=" + name};
  std::vector<std::string> childEnvironment = environment;
  childEnvironment.push_back(std::string(kChildVariable) + "=" + name);
  std::string outputPath;
  if (output != nullptr) {
    outputPath = Platform::TemporaryFolder() + "/qel-child-output-" +
                 std::to_string(Platform::CurrentProcessId()) + ".txt";
    child.SendOutputTo(outputPath);
  }
  const int error = child.Spawn(arguments, childEnvironment, true);
  EXPECT_EQ(error, 0) << "cannot start " << arguments[0];
  if (error != 0) {
    return {};
  }
  const Platform::ProcessExit exit = child.Wait();
  if (output != nullptr) {
    std::ifstream file(outputPath, std::ios::binary);
    output->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    file.close();
    Platform::DeleteFile(outputPath);
  }
  return exit;
}

Platform::ProcessExit RunInForkedChild(const std::function<int()> &body) {
  return Platform::RunInChildProcess(body);
}

} // namespace Qelvane::TestSupport
