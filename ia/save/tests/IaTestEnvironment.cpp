// What the simulation needs of the core start-up, for the whole test binary: the name tables the
// typed messages intern their kind names in, and the per-thread services that kills go through.
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/FastToken.h"

#include <gtest/gtest.h>

namespace {

class IaTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!Qelvane::FastTokenTablesExist()) {
      Qelvane::CreateFastTokenTables();
    }
    Qelvane::TestSupport::StartThreadLocalServices();
  }
};

// Registered before main runs; GoogleTest owns and deletes it.
[[maybe_unused]] ::testing::Environment *const IaEnvironment =
    ::testing::AddGlobalTestEnvironment(new IaTestEnvironment());

} // namespace
