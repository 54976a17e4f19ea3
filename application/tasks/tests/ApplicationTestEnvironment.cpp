// Starts what the task code needs once for the whole test binary, the way the program's start-up
// does: the core, the command-buffer system (for the layers' completion ports), the reflection
// module with every recorded class, and the named-callback registry.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/NamedCallBackManager.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class ApplicationTasksEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::StartSoftwareCommandBufferSystem(false);
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
    CallbackManager = new Qelvane::TNamedCallBackManager();
  }
  void TearDown() override {
    delete CallbackManager;
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::StopSoftwareCommandBufferSystem();
    Qelvane::QelCoreCleanup();
  }

private:
  Qelvane::TNamedCallBackManager *CallbackManager = nullptr;
};

[[maybe_unused]] ::testing::Environment *const ApplicationTasksTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationTasksEnvironment());

} // namespace
