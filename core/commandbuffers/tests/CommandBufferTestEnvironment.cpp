// Starts the engine's core once for the command-buffer tests and tears it down at the end.
#include "core/runtime/CoreStartup.h"

#include <gtest/gtest.h>

namespace {

class CoreEnvironment final : public ::testing::Environment {
public:
  void SetUp() override { Qelvane::QelCoreStartup(); }
  void TearDown() override { Qelvane::QelCoreCleanup(); }
};

[[maybe_unused]] ::testing::Environment *const Environment =
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment());

} // namespace
