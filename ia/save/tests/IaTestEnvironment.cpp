// The name tables the typed messages intern their kind names in, for the whole test binary.
#include "core/runtime/FastToken.h"

#include <gtest/gtest.h>

namespace {

class IaTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!Qelvane::FastTokenTablesExist()) {
      Qelvane::CreateFastTokenTables();
    }
  }
};

// Registered before main runs; GoogleTest owns and deletes it.
[[maybe_unused]] ::testing::Environment *const IaEnvironment =
    ::testing::AddGlobalTestEnvironment(new IaTestEnvironment());

} // namespace
