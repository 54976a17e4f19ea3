#include "application/clusters/ClusterLoadDataPack.h"
#include "application/clusters/ClusterMountMapDataPack.h"
#include "application/clusters/ClusterNdfTransaction.h"
#include "application/clusters/tests/ClusterTestClasses.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/Exception.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/runtime/VirtualNamedCallback.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/rtti/ClassImplementation.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {

using ClusterTest::Journal;
using StartupTest::ReadThroughFileSystem;

namespace DataStepsTest {

// A cluster that data can name and label: it logs its label when run and cleaned up.
class TDataStepsLabelCluster : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TDataStepsLabelCluster, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    ClusterDetail::RegisterField(metaClass, "Label", &TDataStepsLabelCluster::Label);
  }
  void DoRun() override { Journal() += Label.c_str() + std::string("+"); }
  void DoCleanUp() override { Journal() += Label.c_str() + std::string("-"); }
  TQelString<char> Label;
};

QEL_IMPLEMENT_CLASS(TDataStepsLabelCluster, 0, &TDataStepsLabelCluster::RegisterProperties)

// Counts the calls of an unloading callback.
struct TDataStepsCallbackCounter {
  void Call() { ++Calls; }
  int Calls = 0;
};

} // namespace DataStepsTest

using DataStepsTest::TDataStepsLabelCluster;

namespace {

class DataStepsFixture : public TestSupport::TemporaryFolderTest {
protected:
  DataStepsFixture() : Files(temporary_.Path(), {"Plovar", "ProgDir"}) {
    Journal().clear();
    if (TNamedCallBackManager::GetInstance() == nullptr) {
      Callbacks = std::make_unique<TNamedCallBackManager>();
    }
  }
  // Writes the generated binary of a transaction holding one labelled cluster under the name.
  refptr<TNDFTransaction> Transaction(const std::string &baseName, const char *label,
                                      const char *objectName) {
    refptr<TDataStepsLabelCluster> cluster(new TDataStepsLabelCluster());
    cluster->Label = label;
    EXPECT_TRUE(temporary_.WriteFile(StartupTest::GeneratedBinaryPath(baseName),
                                     StartupTest::NdfBinBytes({{cluster.Get(), objectName}})));
    refptr<TNDFTransaction> transaction(new TNDFTransaction());
    transaction->BaseName = TFileName::FromPath(baseName.c_str());
    return transaction;
  }
  std::string PackWith(const std::string &file, const std::string &content) {
    TestSupport::DataPackWriter writer;
    writer.AddFile(file, content);
    return writer.Build();
  }

  StartupTest::FileSystemScope Files;
  StartupTest::DatabaseScope Database;
  std::unique_ptr<TNamedCallBackManager> Callbacks;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(DataStepsFixture, TheBuildDecidesWhichTransactionsLoad) {
  struct Case {
    const char *name;
    refptr<TClusterNdfTransaction> step;
    bool loads;
  };
  auto dependent = [](bool all) {
    refptr<TClusterNdfTransactionCompilationDependent> step(
        new TClusterNdfTransactionCompilationDependent());
    step->Final = true;
    step->NotWithEditor = all;
    step->NotQelWinControl = all;
    step->NotWithOnlive = all;
    // Flags of other builds change nothing.
    step->WithEditor = true;
    step->NotFinal = true;
    return refptr<TClusterNdfTransaction>(step);
  };
  const Case cases[] = {
      {"plain", refptr<TClusterNdfTransaction>(new TClusterNdfTransaction()), true},
      {"final only", dependent(false), false},
      {"final build", dependent(true), true},
      {"editor", refptr<TClusterNdfTransaction>(new TClusterNdfTransactionForEditor()), false},
      {"debug", refptr<TClusterNdfTransaction>(new TClusterNdfTransactionForIADebug()), false},
  };
  DataStepsTest::TDataStepsCallbackCounter counter;
  TNamedCallbackItem<DataStepsTest::TDataStepsCallbackCounter,
                     &DataStepsTest::TDataStepsCallbackCounter::Call>
      callback(TQelString<char>("DataSteps::Count"), &counter);
  int expectedCalls = 0;
  for (const Case &c : cases) {
    refptr<TNDFTransaction> transaction = Transaction("Bin/Kind", "kind", "$/Kind/Root");
    c.step->NdfTransaction = transaction;
    c.step->UnloadingCallbacks.push_back(TQelString<char>("DataSteps::Count"));
    c.step->UnloadingCallbacks.push_back(TQelString<char>("DataSteps::NoSuchCallback"));
    c.step->Run();
    EXPECT_EQ(transaction->IsLoaded(), c.loads) << c.name;
    EXPECT_EQ(c.step->IsLoadedByMe(), c.loads) << c.name;
    c.step->CleanUp();
    ++expectedCalls;
    EXPECT_EQ(counter.Calls, expectedCalls) << c.name << ": the callbacks run in every case";
    EXPECT_FALSE(transaction->IsLoaded()) << c.name;
  }
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(DataStepsFixture, ATransactionLoadedElsewhereIsNotReloadedAndIsUnloadedOnlyByALoader) {
  refptr<TNDFTransaction> transaction = Transaction("Bin/Shared", "shared", "$/Shared/Root");
  transaction->Load();
  const refptr<RTTI::TBaseClass> first = transaction->GetObject(0);
  refptr<TClusterNdfTransactionForEditor> editor(new TClusterNdfTransactionForEditor());
  refptr<TClusterNdfTransaction> plain(new TClusterNdfTransaction());
  editor->NdfTransaction = transaction;
  plain->NdfTransaction = transaction;
  plain->Run();
  EXPECT_EQ(transaction->GetObject(0), first) << "not loaded again";
  editor->Run();
  editor->CleanUp();
  EXPECT_TRUE(transaction->IsLoaded()) << "a step that should not load leaves it";
  plain->CleanUp();
  EXPECT_FALSE(transaction->IsLoaded());
}

TEST_F(DataStepsFixture, TheNamedSubClusterRunsInsideTheTransaction) {
  Transaction("NonPatchable/Tree", "tree", "$/Tree/Root");
  refptr<TClusterWithNDFLoadedSubCluster> step(new TClusterWithNDFLoadedSubCluster(
      {}, TFileName::FromPath("NonPatchable/Tree"), TNdfName("Tree"), TNdfName("Tree/Root"),
      false, false, false));
  step->Run();
  EXPECT_EQ(Journal(), "tree+");
  step->CleanUp();
  EXPECT_EQ(Journal(), "tree+tree-");
  EXPECT_FALSE(step->NdfTransaction->IsLoaded());
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(DataStepsFixture, AMissingSubClusterIsReportedWithItsNearNames) {
  Transaction("NonPatchable/Near", "near", "$/Tree/Root");
  struct Case {
    const char *wanted;
    bool allowed;
    const char16_t *text;
  };
  const Case cases[] = {
      {"Tree/Other", false, u"Sub cluster not found event with another case: Tree/Other."},
      {"tree/root", false, u"Sub cluster not found : tree/root. Could be : (could be $/Tree/Root)"},
      {"Tree/Other", true, nullptr},
  };
  for (const Case &c : cases) {
    TestSupport::MessageBoxCapture boxes;
    refptr<TClusterWithNDFLoadedSubCluster> step(new TClusterWithNDFLoadedSubCluster(
        {}, TFileName::FromPath("NonPatchable/Near"), TNdfName("Tree"), TNdfName(c.wanted), false,
        false, c.allowed));
    step->Run();
    step->CleanUp();
    EXPECT_EQ(Journal(), "") << c.wanted;
    if (c.text == nullptr) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u) << c.wanted;
    EXPECT_EQ(boxes.Requests()[0].text, c.text);
    EXPECT_NE(boxes.Requests()[0].caption.find(u"Quit game ?"), std::u16string::npos);
  }
}

TEST_F(DataStepsFixture, DataPacksServeOnlyWhileTheSubClustersRunTheLastListedFirst) {
  ASSERT_TRUE(temporary_.WriteFile("a.dat", PackWith("same.txt", "from a")));
  ASSERT_TRUE(temporary_.WriteFile("b.dat", PackWith("same.txt", "from b")));
  // Every opener: with or without loading ticks, streamed or in memory.
  for (int opener = 0; opener < 4; ++opener) {
    refptr<TClusterLoadDataPack> step(new TClusterLoadDataPack());
    step->WithLoadingTick = (opener & 1) != 0;
    step->UseDataPackInMemory = (opener & 2) != 0;
    step->TolerantRead = opener == 3;
    evector<TFileName> packs;
    packs.push_back(TFileName::FromPath("a.dat"));
    packs.push_back(TFileName("ProgDir:b.dat"));
    packs.push_back(TFileName("ProgDir:missing.dat"));
    step->DataPackList.push_back({TMountAliasToken("DataStepsPacks"), packs});
    refptr<ClusterTest::TLoggingCluster> reader(new ClusterTest::TLoggingCluster());
    std::string seen;
    reader->RunFailure = [&seen] { seen = ReadThroughFileSystem("DataStepsPacks:same.txt"); };
    step->AddSubCluster(reader.Get());
    step->Run();
    EXPECT_EQ(seen, "from b") << opener;
    EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsPacks")),
              nullptr)
        << opener;
    step->CleanUp();
  }
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(DataStepsFixture, TheListsAliasesAreMountedInAliasOrder) {
  ASSERT_TRUE(temporary_.WriteFile("zulu.dat", PackWith("same.txt", "from zulu")));
  ASSERT_TRUE(temporary_.WriteFile("alpha.dat", PackWith("same.txt", "from alpha")));
  refptr<TClusterLoadDataPack> step(new TClusterLoadDataPack());
  evector<TFileName> zulu;
  zulu.push_back(TFileName("ProgDir:zulu.dat"));
  evector<TFileName> alpha;
  alpha.push_back(TFileName("ProgDir:alpha.dat"));
  step->DataPackList.push_back({TMountAliasToken("DataStepsZulu"), zulu});
  step->DataPackList.push_back({TMountAliasToken("DataStepsAlpha"), alpha});
  // A name without alias is served by the first mount that has it.
  refptr<ClusterTest::TLoggingCluster> reader(new ClusterTest::TLoggingCluster());
  std::string seen;
  reader->RunFailure = [&seen] { seen = ReadThroughFileSystem("same.txt"); };
  step->AddSubCluster(reader.Get());
  step->Run();
  EXPECT_EQ(seen, "from alpha");
  for (const char *alias : {"DataStepsZulu", "DataStepsAlpha"}) {
    EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken(alias)), nullptr)
        << alias;
  }
  step->CleanUp();
}

TEST_F(DataStepsFixture, AnAliasAlreadyMountedKeepsItsComponent) {
  ASSERT_TRUE(temporary_.WriteFile("a.dat", PackWith("packed.txt", "packed")));
  auto *base = new TFileSystemComponentUnion();
  TVirtualFileSystem::GetInstance()->Mount(TMountAliasToken("DataStepsBase"), base);
  refptr<TClusterLoadDataPack> step(new TClusterLoadDataPack());
  evector<TFileName> packs;
  packs.push_back(TFileName("ProgDir:a.dat"));
  step->DataPackList.push_back({TMountAliasToken("DataStepsBase"), packs});
  // An alias none of whose packs opens is not mounted.
  evector<TFileName> none;
  none.push_back(TFileName("ProgDir:missing.dat"));
  step->DataPackList.push_back({TMountAliasToken("DataStepsNone"), none});
  step->UseDataPackInMemory = true;
  std::size_t countWhileRunning = 0;
  refptr<ClusterTest::TLoggingCluster> reader(new ClusterTest::TLoggingCluster());
  std::string seen;
  reader->RunFailure = [&] {
    seen = ReadThroughFileSystem("DataStepsBase:packed.txt");
    countWhileRunning = base->GetCount();
  };
  step->AddSubCluster(reader.Get());
  step->Run();
  EXPECT_EQ(seen, "packed");
  EXPECT_EQ(countWhileRunning, 1u);
  EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsBase")),
            base);
  EXPECT_EQ(base->GetCount(), 0u);
  EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsNone")),
            nullptr);
}

TEST_F(DataStepsFixture, PacksLeftByAFailedRunGoWithTheStepOrWithTheFileSystem) {
  ASSERT_TRUE(temporary_.WriteFile("a.dat", PackWith("same.txt", "from a")));
  for (const bool fileSystemFirst : {false, true}) {
    TestSupport::MessageBoxCapture boxes;
    refptr<TClusterLoadDataPack> step(new TClusterLoadDataPack());
    evector<TFileName> packs;
    packs.push_back(TFileName("ProgDir:a.dat"));
    step->DataPackList.push_back({TMountAliasToken("DataStepsFailed"), packs});
    step->DataPackList.push_back({TMountAliasToken("ProgDir"), packs});
    refptr<ClusterTest::TLoggingCluster> failing(new ClusterTest::TLoggingCluster());
    failing->RunFailure = [] { throw EException("broken data"); };
    step->AddSubCluster(failing.Get());
    EXPECT_THROW(step->Run(), EException);
    EXPECT_EQ(ReadThroughFileSystem("DataStepsFailed:same.txt"), "from a");
    if (fileSystemFirst) {
      delete TVirtualFileSystem::GetInstance();
      step = nullptr;
      new TVirtualFileSystem();
      continue;
    }
    step = nullptr;
    EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsFailed")),
              nullptr);
    EXPECT_EQ(ReadThroughFileSystem("ProgDir:same.txt"), "<none>");
    EXPECT_EQ(ReadThroughFileSystem("ProgDir:a.dat").empty(), false);
  }
}

TEST_F(DataStepsFixture, AMapPackIsMountedUntilTheCleanUpAndAMissingOneIsReported) {
  ASSERT_TRUE(temporary_.WriteFile("Maps/m1.dat", PackWith("terrain.txt", "hills")));
  refptr<TClusterMountMapDataPack> step(new TClusterMountMapDataPack());
  step->SetMountingPointName(TQelString<char>("DataStepsMap"));
  EXPECT_EQ(step->GetMountingPointName(), TQelString<char>("DataStepsMap"));
  step->DataPack = TFileName("ProgDir:Maps/m1.dat");
  step->Run();
  EXPECT_EQ(ReadThroughFileSystem("DataStepsMap:terrain.txt"), "hills");
  step->CleanUp();
  EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsMap")),
            nullptr);
  EXPECT_EQ(Boxes.Count(), 0u);

  step->DataPack = TFileName("ProgDir:Maps/m2.dat");
  step->Run();
  ASSERT_EQ(Boxes.Count(), 1u);
  EXPECT_EQ(Boxes.Requests()[0].text, u"Unable to load map datapack ProgDir:\\Maps\\m2.dat!");
  EXPECT_NE(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("DataStepsMap")),
            nullptr);
  step->CleanUp();
}

TEST_F(DataStepsFixture, TheMapsPatchesForTheBuildAreSearchedBeforeItsPack) {
  const std::string revision = std::to_string(GetBuildRevision());
  const std::string earlier = std::to_string(GetBuildRevision() - 1);
  TestSupport::DataPackWriter map;
  map.AddFile("terrain.txt", "hills");
  map.AddFile("units.txt", "tanks");
  ASSERT_TRUE(temporary_.WriteFile("Maps/m1.dat", map.Build()));
  ASSERT_TRUE(temporary_.WriteFile("Patches/" + earlier + "/" + revision + "/m1.dat",
                                   PackWith("terrain.txt", "patched hills")));
  // Patches of another map and of another revision are no concern of this one.
  ASSERT_TRUE(temporary_.WriteFile("Patches/" + earlier + "/" + revision + "/m2.dat",
                                   PackWith("terrain.txt", "other map")));
  refptr<TClusterMountMapDataPack> step(new TClusterMountMapDataPack());
  step->SetMountingPointName(TQelString<char>("DataStepsPatchedMap"));
  step->DataPack = TFileName("ProgDir:Maps/m1.dat");
  step->PatchDirectory = TFileName("ProgDir:Patches");
  step->Run();
  EXPECT_EQ(ReadThroughFileSystem("DataStepsPatchedMap:terrain.txt"), "patched hills");
  EXPECT_EQ(ReadThroughFileSystem("DataStepsPatchedMap:units.txt"), "tanks");
  step->CleanUp();

  // A map that no patch names mounts its pack alone, without a report.
  ASSERT_TRUE(temporary_.WriteFile("Maps/m3.dat", PackWith("terrain.txt", "plains")));
  step->DataPack = TFileName("ProgDir:Maps/m3.dat");
  step->Run();
  EXPECT_EQ(ReadThroughFileSystem("DataStepsPatchedMap:terrain.txt"), "plains");
  step->CleanUp();
  EXPECT_EQ(Boxes.Count(), 0u);
}

} // namespace Qelvane
