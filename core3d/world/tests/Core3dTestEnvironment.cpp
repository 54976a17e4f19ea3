// Starts what the world tests need once for the binary, as the program's start-up does: the core,
// the command-buffer system (post-load contexts), the reflection module and every recorded class.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/ProjectType.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class Core3dEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::StartSoftwareCommandBufferSystem(false);
    [[maybe_unused]] const Qelvane::TMountAliasToken gameData(Qelvane::GetGameDataAlias());
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  }
  void TearDown() override {
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::StopSoftwareCommandBufferSystem();
    Qelvane::QelCoreCleanup();
  }
};

[[maybe_unused]] ::testing::Environment *const Core3dTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new Core3dEnvironment());

} // namespace
