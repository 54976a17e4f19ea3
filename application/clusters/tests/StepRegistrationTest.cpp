#include "application/clusters/ClusterFXLoader.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane {

// Data names the steps by class and sets their properties by name: every class and property the
// start-up data may use must be known to the registry.
TEST(StepRegistration, EveryStepClassPublishesItsProperties) {
  struct Case {
    const char *className;
    std::vector<const char *> properties;
  };
  const Case cases[] = {
      {"TClusterChooseSubClusterLoop", {"SubClusterIndex", "SubClusters", "BreakOnEvent"}},
      {"TClusterConfigForm",
       {"ClusterConfig", "SubCluster", "ShowConfigFormOption", "LaunchOutgameIfNotShownOption"}},
      {"TClusterConfig",
       {"DefaultConfigFileName", "CurrentConfigFileName", "LoadOptionNDFName",
        "SaveOtherOptionCommandName"}},
      {"TClusterCheckHDDFreeSpace", {"CommandExecuteWhenFinished"}},
      {"TClusterInitDatabase", {}},
      {"TClusterClassRegistration", {}},
      {"TClusterNdfTransaction", {"NdfTransaction", "UnloadingCallbacks", "_AllowNoTransaction"}},
      {"TClusterNdfTransactionForEditor", {"NdfTransaction", "LoadItIfInGenerateAll"}},
      {"TClusterNdfTransactionForIADebug", {"NdfTransaction"}},
      {"TClusterNdfTransactionCompilationDependent",
       {"Final", "NotFinal", "WithEditor", "NotWithEditor", "QelWinControl", "NotQelWinControl",
        "WithOnlive", "NotWithOnlive"}},
      {"TClusterWithNDFLoadedSubCluster", {"NdfTransaction", "SubClusterName", "AllowNoSubCluster"}},
      {"TClusterFXLoader", {"NdfTransactions", "LoadDefaultFX"}},
      {"TClusterMountMapDataPack",
       {"DataPack", "MapDirectory", "LevelBuildDirectory", "PatchDirectory",
        "AdditionalPackDescriptorFileName", "AdditionalPackDescriptorSection", "MountingPoint"}},
      {"TClusterLoadDataPack",
       {"DataPackList", "UseDataPackInMemory", "WithLoadingTick", "TolerantRead",
        "SubClusterList"}},
      {"TClusterLoadingTimeProfiler",
       {"ClusterName", "ClusterSectionName", "LoadingTimeContainerName"}},
      {"TLoadingTimePerClusterContainer", {}},
      {"TClusterLoadDLC",
       {"AdditionalPackDescriptorSection", "UnmoutSpecificFilesCommand", "VersionDLCReleasedName"}},
      {"TClusterResourceCheck", {"OutputReportFileName", "AutoOpenReportAtEnd", "ShowWindowOnError"}},
      {"TClusterLaunchEditor", {}},
      {"TClusterUnitTest", {"DoNotCheck"}},
      {"TClusterInitialisationIAConstantes", {}},
      {"TClusterFinalizeInitialisationIAKordane", {}},
      {"TDefaultOptionGraphicSetter",
       {"Resolution", "TrapMouse", "DesktopWidth", "DesktopHeight", "GAdapterVendorID",
        "GAdapterDesc", "WindowFormStyle", "DefaultMonitor", "GraphicAPI", "LaunchAutoSettings",
        "UpdateMouseTrapCommandName"}},
  };
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  for (const Case &c : cases) {
    RTTI::TMetaClass *metaClass = registry->FindMetaClass(c.className);
    ASSERT_NE(metaClass, nullptr) << c.className;
    EXPECT_FALSE(metaClass->IsAbstract()) << c.className;
    for (const char *property : c.properties) {
      EXPECT_NE(metaClass->FindProperty(property), nullptr) << c.className << "." << property;
    }
  }
  // Built by the bootstrap with its arguments only.
  ASSERT_NE(registry->FindMetaClass("TClusterInitialisationDirectoryManager"), nullptr);
  EXPECT_TRUE(registry->FindMetaClass("TClusterInitialisationDirectoryManager")->IsAbstract());
}

namespace {

class StepRegistrationFXFixture : public TestSupport::TemporaryFolderTest {
protected:
  StepRegistrationFXFixture() : Files(temporary_.Path(), {"Plovar"}) {}
  StartupTest::FileSystemScope Files;
  StartupTest::DatabaseScope Database;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(StepRegistrationFXFixture, EffectTransactionsLoadOverTheTemplatesFolder) {
  refptr<TClusterFXLoader> step(new TClusterFXLoader());
  for (const char *name : {"FX/First", "FX/Second"}) {
    refptr<TQelBInteger> marker(new TQelBInteger(1));
    ASSERT_TRUE(temporary_.WriteFile(StartupTest::GeneratedBinaryPath(name),
                                     StartupTest::NdfBinBytes({{marker.Get(), nullptr}})));
    refptr<TNDFTransaction> transaction(new TNDFTransaction());
    transaction->BaseName = TFileName::FromPath(name);
    step->NdfTransactions.push_back(transaction);
  }
  const TFileName templates = TFileName::FromPath("test/Action_Templates");
  for (int pass = 0; pass < 2; ++pass) {
    step->Run();
    for (const refptr<TNDFTransaction> &transaction : step->NdfTransactions) {
      EXPECT_TRUE(transaction->IsLoaded());
      EXPECT_EQ(transaction->GetObjectCount(), 1u);
      EXPECT_TRUE(transaction->ContainsDirectory(templates));
      EXPECT_EQ(transaction->NdfTransactionFileListList.size(), 1u) << "listed once";
    }
    step->CleanUp();
    for (const refptr<TNDFTransaction> &transaction : step->NdfTransactions) {
      EXPECT_FALSE(transaction->IsLoaded());
    }
  }
  EXPECT_EQ(Boxes.Count(), 0u);
}

} // namespace Qelvane
