// Starts the engine's core once for the hand-over tests (singleton registry, global time manager)
// and tears it down at the end.
#include "core/runtime/CoreStartup.h"

#include <gtest/gtest.h>

namespace {

class SyncCoreEnvironment final : public ::testing::Environment {
public:
  void SetUp() override { Qelvane::QelCoreStartup(); }
  void TearDown() override { Qelvane::QelCoreCleanup(); }
};

[[maybe_unused]] ::testing::Environment *const SyncTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new SyncCoreEnvironment());

} // namespace
