// Starts what the reflection needs once for the whole test binary, the way the program's start-up
// does: the core, the command-buffer system (for the post-load contexts), the reflection module,
// then every recorded class of the default list. The game-data alias is made known as mounting
// would, so file names read in the tests keep it.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/ProjectType.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class ReflectionEnvironment final : public ::testing::Environment {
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

[[maybe_unused]] ::testing::Environment *const Environment =
    ::testing::AddGlobalTestEnvironment(new ReflectionEnvironment());

} // namespace
