// Starts what the reflection needs once for the whole test binary, the way the program's start-up
// does: the core, the command-buffer system (for the post-load contexts), the reflection module,
// then every recorded class of the default list.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class ReflectionEnvironment final : public ::testing::Environment {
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

[[maybe_unused]] ::testing::Environment *const Environment =
    ::testing::AddGlobalTestEnvironment(new ReflectionEnvironment());

} // namespace
