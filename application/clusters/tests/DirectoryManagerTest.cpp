#include "application/clusters/ClusterInitialisationDirectoryManager.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/files/FileSystemComponentLink.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/runtime/BuildStamp.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Qelvane {

using StartupTest::ReadThroughFileSystem;

namespace {

class DirectoryManagerFixture : public TestSupport::TemporaryFolderTest {
protected:
  // The revision folder of the packs.
  std::string PackPath(const std::string &name) const {
    return "Data/PC/" + std::to_string(GetBuildRevision()) + "/" + name + ".dat";
  }
  void WritePack(const std::string &name, const std::string &file, const std::string &content) {
    TestSupport::DataPackWriter writer;
    writer.AddFile(file, content);
    ASSERT_TRUE(temporary_.WriteFile(PackPath(name), writer.Build()));
  }
  refptr<TClusterInitialisationDirectoryManager> MakeStep() {
    return refptr<TClusterInitialisationDirectoryManager>(new TClusterInitialisationDirectoryManager(
        0, TQelString<char>((temporary_.Path() + "/").c_str())));
  }
  static TFileSystemComponentUnion *UnionOf(const char *alias) {
    return dynamic_cast<TFileSystemComponentUnion *>(
        TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken(alias)));
  }
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(DirectoryManagerFixture, InstalledPacksServeTheirAliases) {
  WritePack("ZZ_PlovarNotPatchableWin", "GenPlovar\\base.txt", "plovar");
  WritePack("ZZ_Win", "zz.txt", "zz");
  WritePack("IA_Common", "ia.txt", "ia");
  WritePack("Data_Common", "common.txt", "common");
  WritePack("DataMap_Win", "map.txt", "datamap");
  ASSERT_TRUE(temporary_.WriteFile("Maps/PC/m1.txt", "map one"));
  refptr<TClusterInitialisationDirectoryManager> step = MakeStep();
  step->Run();
  ASSERT_NE(TVirtualFileSystem::GetInstance(), nullptr);
  EXPECT_TRUE(AreDataDirectoriesMounted());

  EXPECT_EQ(ReadThroughFileSystem("Plovar:GenPlovar/base.txt"), "plovar");
  EXPECT_EQ(ReadThroughFileSystem("ZZ:zz.txt"), "zz");
  EXPECT_EQ(ReadThroughFileSystem("ZZ:ia.txt"), "ia");
  EXPECT_EQ(ReadThroughFileSystem("GameData:common.txt"), "common");
  EXPECT_EQ(ReadThroughFileSystem("GameData:map.txt"), "datamap");
  EXPECT_EQ(ReadThroughFileSystem("MapDat:m1.txt"), "map one");
  // Both pack aliases reach the pack's folder.
  EXPECT_TRUE(VFS::FileExists(TFileName("PlovarPackNotPatchable:ZZ_PlovarNotPatchableWin.dat")));
  EXPECT_TRUE(VFS::FileExists(TFileName("PlovarPackPatchable:ZZ_Win.dat")));
  ASSERT_NE(UnionOf("DataDir"), nullptr);
  EXPECT_EQ(UnionOf("DataDir")->GetCount(), 0u);
  EXPECT_EQ(Boxes.Count(), 0u);

  step->CleanUp();
  EXPECT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
  EXPECT_FALSE(AreDataDirectoriesMounted());
}

TEST_F(DirectoryManagerFixture, WithoutPacksEveryAliasIsAnEmptyUnion) {
  refptr<TClusterInitialisationDirectoryManager> step = MakeStep();
  step->Run();
  for (const char *alias : {"Plovar", "DataDir", "ZZ", "GameData"}) {
    ASSERT_NE(UnionOf(alias), nullptr) << alias;
    EXPECT_EQ(UnionOf(alias)->GetCount(), 0u) << alias;
  }
  EXPECT_EQ(TVirtualFileSystem::GetInstance()->FindComponent(TMountAliasToken("PlovarPackNotPatchable")),
            nullptr);
  // The program folder is still served.
  ASSERT_TRUE(temporary_.WriteFile("loose.txt", "loose"));
  EXPECT_EQ(ReadThroughFileSystem("ProgDir:loose.txt"), "loose");
  step->CleanUp();
  EXPECT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
}

namespace {

// Takes the place of what is mounted under an alias and notes the alias in the log when the file
// system deletes it (at its unmounting, or with the file system).
class DirectoryManagerDeletionWitness : public TFileSystemComponentUnion {
public:
  DirectoryManagerDeletionWitness(std::string alias, std::vector<std::string> &log)
      : Alias(std::move(alias)), Log(log) {}
  ~DirectoryManagerDeletionWitness() override { Log.push_back(Alias); }

private:
  std::string Alias;
  std::vector<std::string> &Log;
};

} // namespace

TEST_F(DirectoryManagerFixture, CleanUpUnmountsItsAliasesInOrderBeforeTheFileSystemGoes) {
  WritePack("ZZ_PlovarNotPatchableWin", "GenPlovar\\base.txt", "plovar");
  refptr<TClusterInitialisationDirectoryManager> step = MakeStep();
  step->Run();
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  ASSERT_NE(files, nullptr);
  std::vector<std::string> deleted;
  for (const char *alias : {"ProgDir", "PlovarPackNotPatchable", "PlovarPackPatchable", "Plovar",
                            "DataDir", "ZZ", "GameData", "MapDat"}) {
    auto *witness = new DirectoryManagerDeletionWitness(alias, deleted);
    TAbstractFileSystemComponent *mounted = files->ReplaceMount(TMountAliasToken(alias), witness);
    ASSERT_NE(mounted, nullptr) << alias;
    witness->Add(mounted);
  }
  step->CleanUp();
  // The four unmounted aliases first, then the rest in mount order with the file system.
  EXPECT_EQ(deleted, (std::vector<std::string>{"ZZ", "DataDir", "Plovar", "ProgDir",
                                               "PlovarPackNotPatchable", "PlovarPackPatchable",
                                               "GameData", "MapDat"}));
  EXPECT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
}

TEST(DirectoryManagerFolder, TheProgramFolderIsTheExecutablesUnlessGiven) {
  const TQelString<char> executable = TVirtualFileSystem::GetProgramDirectory();
  EXPECT_EQ(TClusterInitialisationDirectoryManager(0).GetProgramDirectory(), executable);
  EXPECT_EQ(TClusterInitialisationDirectoryManager(3, TQelString<char>("/opt/game/"))
                .GetProgramDirectory(),
            TQelString<char>("/opt/game/"));
  EXPECT_EQ(TClusterInitialisationDirectoryManager(0, TQelString<char>("sub/"))
                .GetProgramDirectory(),
            executable + "sub/");
  EXPECT_EQ(TClusterInitialisationDirectoryManager(3).GetMode(), 3);
}

} // namespace Qelvane
