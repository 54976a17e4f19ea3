// Starts the core and the reflection once for the cluster tests, the way the program's start-up
// does, so that reflected clusters can be made and registered.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class ClusterTestEnvironment final : public ::testing::Environment {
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

[[maybe_unused]] ::testing::Environment *const ClusterEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterTestEnvironment());

} // namespace
