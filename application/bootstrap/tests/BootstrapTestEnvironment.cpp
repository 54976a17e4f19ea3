// Starts the core and the reflection once for the bootstrap tests, as the program entry does
// before it builds the bootstrap, so that reflected steps can be made and loaded.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class BootstrapTestEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::StartSoftwareCommandBufferSystem(false);
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  }
  void TearDown() override {
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::StopSoftwareCommandBufferSystem();
    Qelvane::QelCoreCleanup();
  }
};

[[maybe_unused]] ::testing::Environment *const BootstrapEnvironment =
    ::testing::AddGlobalTestEnvironment(new BootstrapTestEnvironment());

} // namespace
