#include "application/clusters/ModuleRegistration.h"

#include "application/clusters/ModuleFlags.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Qelvane {

namespace {

std::uint32_t ModuleTestCode(const char bytes[4]) {
  std::uint32_t code = 0;
  std::memcpy(&code, bytes, 4);
  return code;
}

} // namespace

TEST(ModuleRegistration, EveryClassOfTheModuleIsRegistered) {
  RegisterModuleClasses();
  RegisterModuleClasses();
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  ASSERT_NE(registry, nullptr);
  for (const char *name :
       {"TSharablePauseLock", "TVariability", "TClusterInitialisation",
        "TClusterInitialisationJustOneTime", "TClusterInitialisationWithOptionalCluster",
        "TClusterInitialisationWithSubClusters", "TTaskController", "TMainTaskController",
        "TCounter", "TObjectCounter", "TAccumulationCounter", "TFileDependency",
        "TFileDependencyList", "TSaveChunkCarac"}) {
    RTTI::TMetaClass *metaClass = registry->FindMetaClass(name);
    ASSERT_NE(metaClass, nullptr) << name;
    EXPECT_TRUE(metaClass->IsRegistered()) << name;
  }
}

TEST(ModuleRegistration, FourCharCodesReadAsText) {
  EXPECT_EQ(FourCharCodeToStdText(ModuleTestCode("NDFB")), "NDFB");
  EXPECT_EQ(std::string(FourCharCodeToText(ModuleTestCode("NDFB")).c_str()), "NDFB");
  const char withZero[4] = {'A', 0, 'C', 'D'};
  EXPECT_EQ(FourCharCodeToStdText(ModuleTestCode(withZero)), "A?CD");
  const char withHigh[4] = {'A', 'B', static_cast<char>(0x80), static_cast<char>(0xFF)};
  EXPECT_EQ(FourCharCodeToStdText(ModuleTestCode(withHigh)), "AB??");
}

TEST(ModuleRegistration, ProcessFlagsStartAsDocumented) {
  EXPECT_FALSE(IsEffectsMapReloading());
  EXPECT_TRUE(IsActionLaunchAllowed());
  SetActionLaunchAllowed(false);
  SetEffectsMapReloading(true);
  EXPECT_FALSE(IsActionLaunchAllowed());
  EXPECT_TRUE(IsEffectsMapReloading());
  SetActionLaunchAllowed(true);
  SetEffectsMapReloading(false);
}

} // namespace Qelvane
