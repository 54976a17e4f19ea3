#include "application/bootstrap/ClusterBootstrap.h"
#include "application/bootstrap/ModuleHooks.h"
#include "application/clusters/ClusterClassRegistration.h"
#include "application/clusters/ClusterInitDatabase.h"
#include "application/clusters/ClusterInitialisationDirectoryManager.h"
#include "application/clusters/ClusterNdfTransaction.h"
#include "application/clusters/DataOnlyClusters.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/commandbuffers/ASAPCallQueue.h"
#include "core/memory/Singleton.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/runtime/ValueBlockFastTokenHelper.h"
#include "core/runtime/VirtualNamedCallbackWithParameter.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "reflection/ndf/NdfDefines.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/QelBBase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <typeinfo>

namespace Qelvane {

namespace BootstrapTest {

std::string &BootstrapJournal() {
  static std::string journal;
  return journal;
}

// The data-described root of the tests' bootstrap data: it notes what it finds while it runs.
class TBootstrapTestRoot : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TBootstrapTestRoot, TClusterInitialisation)
  void DoRun() override {
    const evector<TQelString<char>> defines = GetNdfDefines();
    BootstrapJournal() += "root+";
    for (const TQelString<char> &define : defines) {
      BootstrapJournal() += std::string("[") + define.c_str() + "]";
    }
    if (TNdfDatabase::GetInstance() == nullptr || TVirtualFileSystem::GetInstance() == nullptr) {
      BootstrapJournal() += "<missing services>";
    }
  }
  void DoCleanUp() override { BootstrapJournal() += "root-"; }
};

QEL_IMPLEMENT_CLASS(TBootstrapTestRoot, 0, nullptr)

// Recording hooks for every slot: "s<slot>" at start, "x<slot>" at shutdown.
template <int Slot> void BootstrapRecordStart() {
  BootstrapJournal() += "s" + std::to_string(Slot) + " ";
}
template <int Slot> void BootstrapRecordStop() {
  BootstrapJournal() += "x" + std::to_string(Slot) + " ";
}

template <int... Slots> void BootstrapInstallRecorders(std::integer_sequence<int, Slots...>) {
  (SetModuleHooks(static_cast<EModuleSlot>(Slots + 1),
                  TModuleHooks{&BootstrapRecordStart<Slots + 1>, &BootstrapRecordStop<Slots + 1>,
                               true}),
   ...);
}

// Puts the recorders in every slot for one test and the real hooks back afterwards.
class RecordingHooks {
public:
  RecordingHooks() {
    for (std::int32_t slot = 1; slot <= kModuleSlotCount; ++slot) {
      Saved[slot - 1] = GetModuleHooks(static_cast<EModuleSlot>(slot));
    }
    BootstrapInstallRecorders(std::make_integer_sequence<int, kModuleSlotCount>());
  }
  ~RecordingHooks() {
    for (std::int32_t slot = 1; slot <= kModuleSlotCount; ++slot) {
      SetModuleHooks(static_cast<EModuleSlot>(slot), Saved[slot - 1]);
    }
  }

private:
  std::array<TModuleHooks, kModuleSlotCount> Saved;
};

using TBootstrapValueMap = TFastHashMap<TQelString<char>, refptr<TQelBBase>>;

} // namespace BootstrapTest

using BootstrapTest::BootstrapJournal;

namespace {

evector<TFileName> BootstrapFiles(std::initializer_list<const char *> names) {
  evector<TFileName> files;
  for (const char *name : names) {
    files.push_back(TFileName::FromPath(name));
  }
  return files;
}

bool BootstrapRegistriesExist() {
  return TNamedCallBackWithParameterManager<float>::GetInstance() != nullptr &&
         TNamedCallBackWithParameterManager<int>::GetInstance() != nullptr &&
         TNamedCallBackWithParameterManager<BootstrapTest::TBootstrapValueMap>::GetInstance() !=
             nullptr &&
         TNamedCallBackWithParameterManager<const TFileName &>::GetInstance() != nullptr &&
         TValueBlockFastTokenHelper::GetInstance() != nullptr &&
         TNamedCallBackManager::GetInstance() != nullptr;
}

bool BootstrapNoRegistryExists() {
  return TNamedCallBackWithParameterManager<float>::GetInstance() == nullptr &&
         TNamedCallBackWithParameterManager<int>::GetInstance() == nullptr &&
         TNamedCallBackWithParameterManager<BootstrapTest::TBootstrapValueMap>::GetInstance() ==
             nullptr &&
         TNamedCallBackWithParameterManager<const TFileName &>::GetInstance() == nullptr &&
         TValueBlockFastTokenHelper::GetInstance() == nullptr &&
         TNamedCallBackManager::GetInstance() == nullptr;
}

} // namespace

TEST(ClusterBootstrapHooks, ModulesStartInTableOrderAndStopInReverse) {
  BootstrapJournal().clear();
  BootstrapTest::RecordingHooks recording;
  ASSERT_TRUE(BootstrapNoRegistryExists());
  std::string started;
  {
    TClusterBootstrap bootstrap(BootstrapFiles({"ClusterBootstrapGame.ndf"}), false,
                                TClusterBootstrap::NormalMode);
    started = BootstrapJournal();
    EXPECT_TRUE(BootstrapRegistriesExist());
    EXPECT_TRUE(IsModuleStarted(EModuleSlot::NetworkEngine));
    EXPECT_TRUE(IsModuleStarted(EModuleSlot::ToleratedClassNames));
    BootstrapJournal().clear();
  }
  std::string expectedStart;
  for (int slot = 1; slot <= 25; ++slot) {
    expectedStart += "s" + std::to_string(slot) + " ";
  }
  std::string expectedStop;
  for (int slot = 23; slot >= 1; --slot) {
    expectedStop += "x" + std::to_string(slot) + " ";
  }
  EXPECT_EQ(started, expectedStart);
  EXPECT_EQ(BootstrapJournal(), expectedStop);
  EXPECT_TRUE(BootstrapNoRegistryExists());
  EXPECT_FALSE(IsModuleStarted(EModuleSlot::NetworkEngine));
  EXPECT_FALSE(IsModuleStarted(EModuleSlot::ToleratedClassNames));
}

namespace BootstrapTest {

// Notes in the journal when one of the bootstrap's registries comes ("+name") or goes ("-name"),
// as the singleton registry tells it; other singletons are not noted.
template <class T> bool BootstrapIsInstance(Meta::TSingletonBase *singleton) {
  T *instance = T::GetInstance();
  return instance != nullptr && static_cast<Meta::TSingletonBase *>(instance) == singleton;
}

void BootstrapRecordRegistry(Meta::TSingletonBase *singleton, bool registered) {
  const char *name = nullptr;
  if (BootstrapIsInstance<TNamedCallBackWithParameterManager<float>>(singleton)) {
    name = "float";
  } else if (BootstrapIsInstance<TNamedCallBackWithParameterManager<int>>(singleton)) {
    name = "int";
  } else if (BootstrapIsInstance<TNamedCallBackWithParameterManager<TBootstrapValueMap>>(
                 singleton)) {
    name = "map";
  } else if (BootstrapIsInstance<TNamedCallBackWithParameterManager<const TFileName &>>(
                 singleton)) {
    name = "file";
  } else if (BootstrapIsInstance<TValueBlockFastTokenHelper>(singleton)) {
    name = "tokens";
  } else if (BootstrapIsInstance<TNamedCallBackManager>(singleton)) {
    name = "callbacks";
  }
  if (name != nullptr) {
    BootstrapJournal() += (registered ? "+" : "-") + std::string(name) + " ";
  }
}

// Listens to the singleton registry for one test.
class RecordingRegistries {
public:
  RecordingRegistries() : Previous(Meta::SetSingletonRegistryListener(&BootstrapRecordRegistry)) {}
  ~RecordingRegistries() { Meta::SetSingletonRegistryListener(Previous); }

private:
  Meta::TSingletonRegistryListener Previous;
};

} // namespace BootstrapTest

TEST(ClusterBootstrapHooks, RegistriesComeAfterTheModulesAndGoBeforeThemInReverse) {
  BootstrapJournal().clear();
  BootstrapTest::RecordingHooks recording;
  BootstrapTest::RecordingRegistries registries;
  ASSERT_TRUE(BootstrapNoRegistryExists());
  std::string construction;
  {
    TClusterBootstrap bootstrap(BootstrapFiles({"ClusterBootstrapGame.ndf"}), false,
                                TClusterBootstrap::NormalMode);
    construction = BootstrapJournal();
    BootstrapJournal().clear();
  }
  std::string expectedConstruction;
  for (int slot = 1; slot <= 25; ++slot) {
    expectedConstruction += "s" + std::to_string(slot) + " ";
  }
  expectedConstruction += "+float +int +map +file +tokens +callbacks ";
  std::string expectedDestruction = "-callbacks -tokens -file -map -int -float ";
  for (int slot = 23; slot >= 1; --slot) {
    expectedDestruction += "x" + std::to_string(slot) + " ";
  }
  EXPECT_EQ(construction, expectedConstruction);
  EXPECT_EQ(BootstrapJournal(), expectedDestruction);
}

TEST(ClusterBootstrapHooks, EmptySlotsAreSkippedAndTheRealHooksUndoOnlyWhatTheyMade) {
  BootstrapJournal().clear();
  const bool queueBefore = TASAPCallQueue::GetInstance() != nullptr;
  const TNdfOpenFunction openBefore = GetNdfOpenFunction();
  {
    TClusterBootstrap bootstrap(BootstrapFiles({"ClusterBootstrapGame.ndf"}), false,
                                TClusterBootstrap::NormalMode);
    EXPECT_FALSE(IsModuleStarted(EModuleSlot::NetworkEngine)) << "an empty slot";
    EXPECT_TRUE(IsModuleStarted(EModuleSlot::ReflectionCore));
    EXPECT_NE(TASAPCallQueue::GetInstance(), nullptr);
    EXPECT_NE(GetNdfOpenFunction(), openBefore) << "NDF files open with loading ticks";
    // Every retired class name is tolerated, and none becomes a class.
    RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
    for (const char *name :
         {"TAuditViewTextureController", "TAuditViewTextureEntry", "TBoxAuditRatios", "TLayer",
          "TLayerBehavior", "TLayerBehaviorRefreshGeoDatabase",
          "TLayerBehaviorShaderGlobalSubstitution", "TLayerBehaviorToggleRenderTreeContextFlag",
          "TLayerBehaviorUpdateSharedState", "TLevelBuildCadTransaction", "TLevelBuildCadImporter",
          "TLevelBuildCadImporterProxy", "TMouvementHandler_Parachutiste_Descriptor",
          "TPatternLayers", "TPolygonMapperDebug", "TSharedLayerState",
          "TSceneryDescriptorNavigationAspect", "TShaderDescriptorForScaleFormRenderer",
          "TUniformShaderParameterFromScaleFormBackgroundColor",
          "TUniformShaderParameterFromScaleFormColor",
          "TUniformShaderParameterFromScaleFormCxFormAdd",
          "TUniformShaderParameterFromScaleFormCxFormMul",
          "TUniformShaderParameterFromScaleFormMatrix",
          "TUniformShaderParameterFromScaleFormTexGen",
          "TUniformShaderParameterFromScaleFormTexture"}) {
      EXPECT_TRUE(registry->IsSkippedClassName(RTTI::TClassNameToken(name))) << name;
      EXPECT_EQ(registry->FindMetaClass(name), nullptr) << name;
    }
  }
  EXPECT_EQ(TASAPCallQueue::GetInstance() != nullptr, queueBefore);
  EXPECT_EQ(GetNdfOpenFunction(), openBefore);
  // The reflection was started before the bootstrap: its stop leaves it.
  EXPECT_NE(RTTI::TMetaClassRegistry::GetInstance(), nullptr);
}

TEST(ClusterBootstrapSteps, TheBuiltInStepsAndTheDefinesFrameTheRun) {
  BootstrapTest::RecordingHooks recording;
  TClusterBootstrap bootstrap(
      BootstrapFiles({"Boot/ClusterBootstrapGame.ndf", "Boot/Extra.ndf", "More/Last.ndf"}), true,
      TClusterBootstrap::ReplayMode);
  bootstrap.BuildSubClusters();
  const evector<TQelString<char>> defines = GetNdfDefines();
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(defines[0], TQelString<char>("WITH_KORDANE"));

  const evector<refptr<TClusterInitialisation>> &steps = bootstrap.SubClusterList;
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_NE(dynamic_cast<TClusterInitialisationProfile *>(steps[0].Get()), nullptr);
  auto *directories = dynamic_cast<TClusterInitialisationDirectoryManager *>(steps[1].Get());
  ASSERT_NE(directories, nullptr);
  EXPECT_EQ(directories->GetMode(), 3);
  EXPECT_EQ(typeid(*steps[2]), typeid(TClusterInitDatabase));
  EXPECT_EQ(typeid(*steps[3]), typeid(TClusterClassRegistration));
  auto *tree = dynamic_cast<TClusterWithNDFLoadedSubCluster *>(steps[4].Get());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->SubClusterName.ToText(), TQelString<char>("ClusterBootstrap/ClusterBootstrap"));
  EXPECT_FALSE(tree->AllowNoSubCluster);
  EXPECT_TRUE(tree->AreFilesFromCommandLine());
  ASSERT_NE(tree->NdfTransaction, nullptr);
  EXPECT_EQ(tree->NdfTransaction->BaseName,
            TFileName::FromPath("NonPatchable/ClusterBootstrapGame"));
  EXPECT_EQ(tree->NdfTransaction->NameSpace.ToText(), TQelString<char>("ClusterBootstrap"));
  // One transaction over every file, in order.
  ASSERT_EQ(tree->NdfTransaction->NdfTransactionFileListList.size(), 1u);
  evector<TFileName> files;
  tree->NdfTransaction->NdfTransactionFileListList[0]->AppendFiles(files);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], TFileName::FromPath("Boot/ClusterBootstrapGame.ndf"));
  EXPECT_EQ(files[2], TFileName::FromPath("More/Last.ndf"));

  bootstrap.AfterSubClustersCleanUp();
  EXPECT_TRUE(GetNdfDefines().empty());
  EXPECT_TRUE(bootstrap.SubClusterList.empty());
}

namespace BootstrapTest {

// Stands for a retired class in written data: its name is one letter off "TLayer", and the test
// turns that letter in the file's bytes.
class TLayez : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TLayez, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    ClusterDetail::RegisterField(metaClass, "Depth", &TLayez::Depth);
  }
  std::int32_t Depth = 0;
};

QEL_IMPLEMENT_CLASS(TLayez, 0, &TLayez::RegisterProperties)

// Data that refers to a retired object and carries values of its own.
class TBootstrapLayerHolder : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TBootstrapLayerHolder, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    ClusterDetail::RegisterField(metaClass, "Layer", &TBootstrapLayerHolder::Layer);
    ClusterDetail::RegisterField(metaClass, "Count", &TBootstrapLayerHolder::Count);
  }
  refptr<RTTI::TBaseClass> Layer;
  std::int32_t Count = 0;
};

QEL_IMPLEMENT_CLASS(TBootstrapLayerHolder, 0, &TBootstrapLayerHolder::RegisterProperties)

} // namespace BootstrapTest

TEST(ClusterBootstrapHooks, DataHoldingARetiredClassLoadsWithoutItsObjects) {
  TClusterBootstrap bootstrap(BootstrapFiles({"ClusterBootstrapGame.ndf"}), false,
                              TClusterBootstrap::NormalMode);
  StartupTest::DatabaseScope database;
  std::string bytes;
  {
    refptr<BootstrapTest::TBootstrapLayerHolder> holder(new BootstrapTest::TBootstrapLayerHolder());
    refptr<BootstrapTest::TLayez> layer(new BootstrapTest::TLayez());
    layer->Depth = 9;
    holder->Layer = layer;
    holder->Count = 4;
    bytes = StartupTest::NdfBinBytes({{holder.Get(), nullptr}, {layer.Get(), nullptr}});
  }
  const std::size_t at = bytes.find("Layez");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 4] = 'r';
  ASSERT_EQ(bytes.find("Layez"), std::string::npos);
  refptr<TMemoryStream> stream(new TMemoryStream());
  stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream->SetPosition(0);
  TestSupport::MessageBoxCapture boxes;
  evector<refptr<RTTI::TBaseClass>> objects;
  EXPECT_TRUE(LoadNdfBinStream(objects, *stream, TFileName::FromPath("retired.ndfbin")));
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(objects.size(), 2u);
  auto *holder = dynamic_cast<BootstrapTest::TBootstrapLayerHolder *>(objects[0].Get());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Layer, nullptr);
  EXPECT_EQ(holder->Count, 4);
  EXPECT_EQ(objects[1], nullptr);
}

namespace {

class BootstrapRunFixture : public TestSupport::TemporaryFolderTest {
protected:
  // A bootstrap over the temporary program folder.
  std::unique_ptr<TClusterBootstrap> Make() {
    return std::make_unique<TClusterBootstrap>(
        BootstrapFiles({"Bootstrap/ClusterBootstrapGame.ndf"}), false,
        TClusterBootstrap::NormalMode, TQelString<char>((temporary_.Path() + "/").c_str()));
  }
  // The installation: the bootstrap data in the not-patchable pack of the build's revision.
  void Install() {
    std::string tree;
    {
      StartupTest::DatabaseScope database;
      refptr<BootstrapTest::TBootstrapTestRoot> root(new BootstrapTest::TBootstrapTestRoot());
      tree = StartupTest::NdfBinBytes({{root.Get(), "$/ClusterBootstrap/ClusterBootstrap"}});
    }
    TestSupport::DataPackWriter pack;
    pack.AddFile("GenPlovar\\NonPatchable\\ClusterBootstrapGame.cpp.PlovarNDFBin", tree);
    ASSERT_TRUE(temporary_.WriteFile("Data/PC/" + std::to_string(GetBuildRevision()) +
                                         "/ZZ_PlovarNotPatchableWin.dat",
                                     pack.Build()));
  }
};

} // namespace

TEST_F(BootstrapRunFixture, TheDataDescribedTreeRunsInsideTheBootstrap) {
  Install();
  BootstrapJournal().clear();
  TestSupport::MessageBoxCapture boxes;
  {
    const std::unique_ptr<TClusterBootstrap> bootstrap = Make();
    bootstrap->Run();
    EXPECT_EQ(BootstrapJournal(), "root+[WITH_KORDANE]");
    EXPECT_EQ(bootstrap->SubClusterList.size(), 5u);
    bootstrap->CleanUp();
    EXPECT_EQ(BootstrapJournal(), "root+[WITH_KORDANE]root-");
    EXPECT_TRUE(GetNdfDefines().empty());
    EXPECT_TRUE(bootstrap->SubClusterList.empty());
    EXPECT_EQ(TNdfDatabase::GetInstance(), nullptr);
    EXPECT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
  }
  // Only the pack-set builder's reports of the sets this installation lacks.
  for (const auto &box : boxes.Requests()) {
    EXPECT_EQ(box.text.find(u"Sub cluster"), std::u16string::npos);
  }
}

TEST_F(BootstrapRunFixture, AMissingTreeIsReported) {
  BootstrapJournal().clear();
  TestSupport::MessageBoxCapture boxes;
  const std::unique_ptr<TClusterBootstrap> bootstrap = Make();
  bootstrap->Run();
  bootstrap->CleanUp();
  EXPECT_EQ(BootstrapJournal(), "");
  bool reported = false;
  for (const auto &box : boxes.Requests()) {
    reported |= box.text == u"Sub cluster not found event with another case: "
                            u"ClusterBootstrap/ClusterBootstrap.";
  }
  EXPECT_TRUE(reported);
}

} // namespace Qelvane
