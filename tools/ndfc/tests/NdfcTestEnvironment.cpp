// Starts what the compiler needs once for the whole test binary, the way the ndfc program does:
// the core, the command-buffer system (for the loader's post-load contexts), the reflection with
// every recorded class, and the mount aliases the tests' file names use.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/ProjectType.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class NdfcTestEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::StartSoftwareCommandBufferSystem(false);
    [[maybe_unused]] const Qelvane::TMountAliasToken gameData(Qelvane::GetGameDataAlias());
    [[maybe_unused]] const Qelvane::TMountAliasToken plovar("Plovar");
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  }
  void TearDown() override {
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::StopSoftwareCommandBufferSystem();
    Qelvane::QelCoreCleanup();
  }
};

[[maybe_unused]] ::testing::Environment *const NdfcEnvironment =
    ::testing::AddGlobalTestEnvironment(new NdfcTestEnvironment());

} // namespace
