// Starts what the simulation needs once for the whole test binary, the way the program's start-up
// does: the core (name tables, per-thread services that kills go through) and the reflection
// module with every recorded class.
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class IaTestEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  }
  void TearDown() override {
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::QelCoreCleanup();
  }
};

// Registered before main runs; GoogleTest owns and deletes it.
[[maybe_unused]] ::testing::Environment *const IaEnvironment =
    ::testing::AddGlobalTestEnvironment(new IaTestEnvironment());

} // namespace
