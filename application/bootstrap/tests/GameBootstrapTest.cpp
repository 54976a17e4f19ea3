// The program's start-up over the data the build made: the not-patchable pack beside the program
// holds the bootstrap transaction compiled from data/ndf, and a program folder holding that pack
// boots, runs the data-described tree and shuts down without a message.
#include "application/bootstrap/GameBootstrap.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/BuildStamp.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/ProgramStamp.h"
#include "core/testsupport/TemporaryFolder.h"
#include "core/testsupport/TestProgramPaths.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfDefines.h"
#include "reflection/rtti/ClassImplementation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Qelvane {

namespace GameBootstrapTest {

std::string &GameBootstrapJournal() {
  static std::string journal;
  return journal;
}

// A step that notes its run and clean-up.
class TGameBootstrapNotingStep : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TGameBootstrapNotingStep, TClusterInitialisation)
  void DoRun() override { GameBootstrapJournal() += "run "; }
  void DoCleanUp() override { GameBootstrapJournal() += "cleanup "; }
};

QEL_IMPLEMENT_CLASS(TGameBootstrapNotingStep, 0, nullptr)

// A step whose run fails.
class TGameBootstrapFailingStep : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TGameBootstrapFailingStep, TClusterInitialisation)
  void DoRun() override { throw std::runtime_error("the step failed"); }
};

QEL_IMPLEMENT_CLASS(TGameBootstrapFailingStep, 0, nullptr)

} // namespace GameBootstrapTest

namespace {

using GameBootstrapTest::GameBootstrapJournal;

std::string GameBootstrapReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Whether a box shown so far holds the text.
bool GameBootstrapShown(const TestSupport::MessageBoxCapture &boxes, const std::u16string &text) {
  for (const auto &box : boxes.Requests()) {
    if (box.text.find(text) != std::u16string::npos) {
      return true;
    }
  }
  return false;
}

class GameBootstrapRun : public TestSupport::TemporaryFolderTest {
protected:
  // Where the directory manager of this binary looks for the not-patchable pack.
  std::string PackPath() const {
    return "Data/PC/" + std::to_string(GetBuildRevision()) + "/ZZ_PlovarNotPatchableWin.dat";
  }
  // The program folder holding the pack the build put beside the program.
  void InstallBuiltPack() {
    const std::string pack = GameBootstrapReadFile(TestSupport::GetProgramNotPatchablePack(
        Qelvane::TestSupport::PathFromTestProgram(QEL_BOOTSTRAP_PROGRAM)));
    ASSERT_FALSE(pack.empty());
    ASSERT_TRUE(temporary_.WriteFile(PackPath(), pack));
  }
  // The program folder holding a pack whose bootstrap tree is the steps given.
  void InstallTree(std::initializer_list<TClusterInitialisation *> steps) {
    std::string tree;
    {
      StartupTest::DatabaseScope database;
      refptr<TClusterInitialisationWithSubClusters> root(
          new TClusterInitialisationWithSubClusters());
      for (TClusterInitialisation *step : steps) {
        root->AddSubCluster(step);
      }
      tree = StartupTest::NdfBinBytes({{root.Get(), "$/ClusterBootstrap/ClusterBootstrap"}});
    }
    TestSupport::DataPackWriter pack;
    pack.AddFile("GenPlovar\\NonPatchable\\ClusterBootstrapGame.cpp.PlovarNDFBin", tree);
    ASSERT_TRUE(temporary_.WriteFile(PackPath(), pack.Build()));
  }
  bool Run() {
    return RunGameBootstrap({}, false, 0, TQelString<char>((temporary_.Path() + "/").c_str()));
  }
  // Nothing of the start-up outlives it.
  static void ExpectAllUndone() {
    EXPECT_EQ(TNdfDatabase::GetInstance(), nullptr);
    EXPECT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
    EXPECT_TRUE(GetNdfDefines().empty());
  }
};

TEST(GameBootstrapFiles, TheDefaultFileNamesTheBootstrapTransaction) {
  const TFileName file = GetDefaultBootstrapFile();
  EXPECT_EQ(file, TFileName("CommonData:Clusters\\Bootstraps\\ClusterBootstrapGame.ndf"));
  EXPECT_EQ(file.GetNameWithoutExtension(), TQelString<char>("ClusterBootstrapGame"));
}

TEST_F(GameBootstrapRun, TheBuiltPackBootsRunsTheTreeAndShutsDownWithoutAMessage) {
  InstallBuiltPack();
  TestSupport::MessageBoxCapture boxes;
  EXPECT_TRUE(Run());
  for (const auto &box : boxes.Requests()) {
    ADD_FAILURE() << "message shown: " << std::string(box.text.begin(), box.text.end()).c_str();
  }
  ExpectAllUndone();
}

TEST_F(GameBootstrapRun, WithoutThePackTheMissingTreeIsReportedAndTheRunIsNotClean) {
  TestSupport::MessageBoxCapture boxes;
  EXPECT_FALSE(Run());
  EXPECT_TRUE(GameBootstrapShown(boxes, u"ClusterBootstrap/ClusterBootstrap"));
  ExpectAllUndone();
}

TEST_F(GameBootstrapRun, AFailingStepIsReportedAndWhatRanIsUndone) {
  InstallTree({new GameBootstrapTest::TGameBootstrapNotingStep(),
               new GameBootstrapTest::TGameBootstrapFailingStep()});
  GameBootstrapJournal().clear();
  TestSupport::MessageBoxCapture boxes;
  EXPECT_FALSE(Run());
  EXPECT_EQ(GameBootstrapJournal(), "run ");
  EXPECT_TRUE(GameBootstrapShown(boxes, u"the step failed"));
  ExpectAllUndone();
}

TEST_F(GameBootstrapRun, ATreeThatRunsIsCleanedUpOnce) {
  InstallTree({new GameBootstrapTest::TGameBootstrapNotingStep()});
  GameBootstrapJournal().clear();
  TestSupport::MessageBoxCapture boxes;
  EXPECT_TRUE(Run());
  EXPECT_EQ(GameBootstrapJournal(), "run cleanup ");
  EXPECT_EQ(boxes.Count(), 0u);
  ExpectAllUndone();
}

} // namespace

} // namespace Qelvane
