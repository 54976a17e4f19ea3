#include "application/clusters/ClusterInitialisationDirectoryManager.h"
#include "application/clusters/ClusterLoadDLC.h"
#include "application/clusters/ClusterLoadingTimeProfiler.h"
#include "application/clusters/tests/ClusterTestClasses.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/platform/Clock.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {

namespace {

class ProfilerFixture : public ::testing::Test {
protected:
  refptr<TClusterLoadingTimeProfiler> Loaded(const char *container, const char16_t *section,
                                             const char16_t *cluster) {
    refptr<TClusterLoadingTimeProfiler> profiler(new TClusterLoadingTimeProfiler());
    profiler->LoadingTimeContainerName = container;
    profiler->ClusterSectionName = TQelString<char16_t>(section);
    profiler->ClusterName = TQelString<char16_t>(cluster);
    profiler->QelLoaded(nullptr);
    return profiler;
  }
  StartupTest::DatabaseScope Database;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(ProfilerFixture, ProfilersOfOneContainerAddIntoOneEntry) {
  refptr<TClusterLoadingTimeProfiler> first = Loaded("$/Loading/Times", u"Boot", u"Data");
  refptr<TClusterLoadingTimeProfiler> second = Loaded("$/Loading/Times", u"Boot", u"Data");
  ASSERT_NE(first->GetContainer(), nullptr);
  EXPECT_EQ(first->GetContainer(), second->GetContainer());
  refptr<ClusterTest::TLoggingCluster> slow(new ClusterTest::TLoggingCluster());
  slow->RunFailure = [] {
    const std::uint64_t start = Platform::PerformanceCounter();
    while (Platform::PerformanceCounter() - start < Platform::kPerformanceFrequency / 100) {
    }
  };
  first->AddSubCluster(slow.Get());
  first->Run();
  const auto &times = first->GetContainer()->GetTimes();
  ASSERT_EQ(times.size(), 1u);
  const double once = times.begin()->second;
  EXPECT_EQ(times.begin()->first, TQelString<char16_t>(u"Boot/Data"));
  EXPECT_GE(once, 0.01);
  // A profiler without sub-clusters still files its (near zero) time.
  second->Run();
  ASSERT_EQ(times.size(), 1u);
  EXPECT_GE(times.begin()->second, once);
  EXPECT_LT(times.begin()->second, once + 0.5);
}

TEST_F(ProfilerFixture, ANameHeldByAnotherClassGetsANewContainerAndAnEmptySectionIsMisc) {
  refptr<TQelBInteger> other(new TQelBInteger(1));
  TNdfDatabase::GetInstance()->Add(TNdfName("$/Loading/Taken"), other.Get());
  TestSupport::MessageBoxCapture boxes;
  refptr<TClusterLoadingTimeProfiler> profiler = Loaded("$/Loading/Taken", u"", u"Menu");
  ASSERT_NE(profiler->GetContainer(), nullptr);
  refptr<TLoadingTimePerClusterContainer> registered;
  EXPECT_TRUE(TNdfDatabase::GetObjectAs(TNdfName("$/Loading/Taken"), registered));
  EXPECT_EQ(registered.Get(), profiler->GetContainer());
  profiler->Run();
  ASSERT_EQ(profiler->GetContainer()->GetTimes().size(), 1u);
  EXPECT_EQ(profiler->GetContainer()->GetTimes().begin()->first,
            TQelString<char16_t>(u"Misc/Menu"));
}

namespace {

// The base installation of a temporary program folder, mounted by the directory manager.
class DLCFixture : public TestSupport::TemporaryFolderTest {
protected:
  DLCFixture() {
    Revision = std::to_string(GetBuildRevision());
    if (TNamedCallBackManager::GetInstance() == nullptr) {
      Callbacks = std::make_unique<TNamedCallBackManager>();
    }
  }
  ~DLCFixture() override {
    if (Manager) {
      Manager->CleanUp();
    }
  }
  void WritePack(const std::string &path, const std::string &file, const std::string &content) {
    TestSupport::DataPackWriter writer;
    writer.AddFile(file, content);
    ASSERT_TRUE(temporary_.WriteFile(path, writer.Build()));
  }
  void Mount() {
    Manager = refptr<TClusterInitialisationDirectoryManager>(
        new TClusterInitialisationDirectoryManager(
            0, TQelString<char>((temporary_.Path() + "/").c_str())));
    Manager->Run();
  }
  std::string PackFolder() const { return "Data/PC/" + Revision + "/"; }
  // The not-patchable pack holding the file, and the four packs of the two base sets.
  void WriteBaseInstallation(const std::string &file, const std::string &content) {
    WritePack(PackFolder() + "ZZ_PlovarNotPatchableWin.dat", file, content);
    WritePack(PackFolder() + "ZZ_Win.dat", "zz.txt", "zz");
    WritePack(PackFolder() + "IA_Common.dat", "ia.txt", "ia");
    WritePack(PackFolder() + "Data_Common.dat", "c.txt", "c");
    WritePack(PackFolder() + "DataMap_Win.dat", "d.txt", "d");
  }

  std::string Revision;
  std::unique_ptr<TNamedCallBackManager> Callbacks;
  StartupTest::DatabaseScope Database;
  refptr<TClusterInitialisationDirectoryManager> Manager;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(DLCFixture, WithoutTheBaseInstallationNothingIsAdded) {
  Mount();
  refptr<TClusterLoadDLC> step(new TClusterLoadDLC());
  step->VersionDLCReleasedName = "$/DLC/NoSuchVersion";
  // A patchable pack alone, without the base installation's, is not taken.
  WritePack("ZZ_PlovarPatchableWin.dat", "shared.txt", "patched");
  step->Run();
  EXPECT_EQ(step->GetVersionObject(), nullptr);
  auto *plovar = dynamic_cast<TFileSystemComponentUnion *>(
      TVirtualFileSystem::GetInstance()->FindComponent(TVirtualFileSystem::GetPlovarAlias()));
  ASSERT_NE(plovar, nullptr);
  EXPECT_EQ(plovar->GetCount(), 0u);
  step->CleanUp();
  EXPECT_EQ(plovar->GetCount(), 0u);
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(DLCFixture, ThePatchablePackTakesPrecedenceUntilTheCleanUp) {
  WriteBaseInstallation("shared.txt", "base");
  WritePack(PackFolder() + "ZZ_PlovarPatchableWin.dat", "shared.txt", "patched");
  Mount();
  refptr<TQelBInteger> version(new TQelBInteger(3));
  TNdfDatabase::GetInstance()->Add(TNdfName("$/DLC/Version"), version.Get());
  refptr<TClusterLoadDLC> step(new TClusterLoadDLC());
  step->VersionDLCReleasedName = "$/DLC/Version";
  step->UnmoutSpecificFilesCommand = "ClusterLoadDLC::Unmount";
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("Plovar:shared.txt"), "base");
  step->Run();
  EXPECT_EQ(step->GetVersionObject(), version.Get());
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("Plovar:shared.txt"), "patched");
  // The unmount command exists while the step is run and changes nothing.
  EXPECT_TRUE(TNamedCallBackManager::GetInstance()->Invoke(TQelString<char>("ClusterLoadDLC::Unmount")));
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("Plovar:shared.txt"), "patched");
  step->CleanUp();
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("Plovar:shared.txt"), "base");
  EXPECT_FALSE(TNamedCallBackManager::GetInstance()->IsRegistered(
      TQelString<char>("ClusterLoadDLC::Unmount")));
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(DLCFixture, TheThirdContentPackGoesFirstInZZAndStays) {
  WriteBaseInstallation("base.txt", "base");
  WritePack("Data/PC/DLC/ZZ_Win_DLC3.dat", "zz.txt", "dlc3");
  Mount();
  refptr<TClusterLoadDLC> step(new TClusterLoadDLC());
  step->Run();
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("ZZ:zz.txt"), "dlc3");
  step->CleanUp();
  EXPECT_EQ(StartupTest::ReadThroughFileSystem("ZZ:zz.txt"), "dlc3");
  EXPECT_EQ(Boxes.Count(), 0u);
}

} // namespace Qelvane
