#include "application/jobs/StreamLoadersWithLoadingTick.h"

#include "application/jobs/WorkingThreadPools.h"
#include "application/jobs/tests/JobTestSupport.h"
#include "core/files/AbstractMemoryStream.h"
#include "core/files/DataPackComponent.h"
#include "core/files/DataPackComponentInMemory.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfDirectoryListing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace Qelvane {

namespace {

std::string LoaderTestText(TAbstractMemoryStream &stream) {
  return std::string(static_cast<const char *>(stream.GetData()),
                     static_cast<std::size_t>(stream.GetSize()));
}

// Puts back both NDF hooks that InstallNdfAsyncLoadingHooks replaces, so that no test leaves the
// next one with its loaders (the binary may run as one process, in any order).
class TNdfHooksRestorer {
public:
  TNdfHooksRestorer() : Open(GetNdfOpenFunction()), List(GetNdfDirectoryListFunction()) {}
  ~TNdfHooksRestorer() {
    SetNdfOpenFunction(Open);
    SetNdfDirectoryListFunction(List);
  }
  TNdfHooksRestorer(const TNdfHooksRestorer &) = delete;
  TNdfHooksRestorer &operator=(const TNdfHooksRestorer &) = delete;

private:
  TNdfOpenFunction Open;
  TNdfDirectoryListFunction List;
};

// A file system with a disk folder under "Data" and an in-memory pack under "Mem", a job list
// with one disk slot, and, on request, a loading screen.
class StreamLoaderFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { QelCoreStartup(); }

  void SetUp() override {
    Temporary.WriteFile("disk.txt", "bytes on disk");
    Temporary.WriteFile("pack.edat", [] {
      TestSupport::DataPackWriter writer;
      writer.AddFile("inner.txt", "inner bytes");
      return writer.Build();
    }());
    FileSystem = std::make_unique<TVirtualFileSystem>();
    FileSystem->Mount(TMountAliasToken("Data"),
                      new TFileSystemComponentRealDisk(TQelString<char>(Temporary.Path().c_str()),
                                                       false));
    TestSupport::DataPackWriter writer;
    writer.AddFile("mem.txt", "bytes in memory");
    const std::string bytes = writer.Build();
    refptr<TMemoryStream> stream(new TMemoryStream());
    stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream->SetPosition(0);
    FileSystem->Mount(TMountAliasToken("Mem"),
                      CreateDataPackComponentInMemory(refptr<TAbstractMemoryStream>(stream.Get()),
                                                      TFileName("Mem:pack.edat"), true)
                          .release());
    JobList = std::make_unique<TAsynchronousJobList>(JobTest::UniformBudget(1, 1));
    // The core's loading manager shows the loading screen while enabled.
    Loading = TLoadingManager::GetInstance();
    ASSERT_NE(Loading, nullptr);
    Loading->SetEnabled(false);
  }
  void TearDown() override {
    JobList.reset();
    Loading->SetEnabled(true);
    FileSystem.reset();
  }
  void StartLoadingScreen() { Loading->SetEnabled(true); }
  std::uint32_t DiskThreads() { return JobList->GetPools().GetThreadCount(WTPK_Disk); }

  TestSupport::TemporaryFolder Temporary;
  TestSupport::MessageBoxCapture Boxes;
  std::unique_ptr<TVirtualFileSystem> FileSystem;
  std::unique_ptr<TAsynchronousJobList> JobList;
  TLoadingManager *Loading = nullptr;
};

} // namespace

TEST_F(StreamLoaderFixture, OutsideALoadingScreenOpensDirectly) {
  refptr<TAbstractMemoryStream> stream =
      LoadStreamWithLoadingTick(TFileName("Data:disk.txt"), 0, 0, FileOpenRead);
  ASSERT_TRUE(stream);
  EXPECT_EQ(LoaderTestText(*stream), "bytes on disk");
  EXPECT_EQ(DiskThreads(), 0u);
  EXPECT_FALSE(LoadStreamWithLoadingTick(TFileName("Data:missing.txt"), 0, 0, FileOpenRead));
  // Off the main thread, even during a loading screen.
  StartLoadingScreen();
  std::thread other([] {
    EXPECT_TRUE(LoadStreamWithLoadingTick(TFileName("Data:disk.txt"), 0, 0, FileOpenRead));
  });
  other.join();
  EXPECT_EQ(DiskThreads(), 0u);
}

TEST_F(StreamLoaderFixture, DuringALoadingScreenDiskFilesOpenOnADiskThread) {
  StartLoadingScreen();
  refptr<TAbstractMemoryStream> held =
      LoadStreamWithLoadingTick(TFileName("Mem:mem.txt"), 0, 0, FileOpenRead);
  ASSERT_TRUE(held);
  EXPECT_EQ(LoaderTestText(*held), "bytes in memory");
  EXPECT_EQ(DiskThreads(), 0u);

  refptr<TAbstractMemoryStream> stream =
      LoadStreamWithLoadingTick(TFileName("Data:disk.txt"), 6, 2, FileOpenRead);
  ASSERT_TRUE(stream);
  EXPECT_EQ(LoaderTestText(*stream), "on");
  EXPECT_EQ(DiskThreads(), 1u);
  EXPECT_FALSE(LoadStreamWithLoadingTick(TFileName("Data:missing.txt"), 0, 0, FileOpenRead));
  EXPECT_EQ(CreateDataPackFromFileWithLoadingTick(TFileName("Data:missing.edat"), FileOpenRead),
            nullptr);
  EXPECT_EQ(CreateDataPackInMemoryWithLoadingTick(TFileName("Data:missing.edat"), true,
                                                  FileOpenRead),
            nullptr);
  EXPECT_EQ(Boxes.Count(), 0u);

  std::unique_ptr<TDataPackComponent> pack =
      CreateDataPackFromFileWithLoadingTick(TFileName("Data:pack.edat"), FileOpenRead);
  ASSERT_NE(pack, nullptr);
  TDataPackComponentInMemory *mounted = MountDataPackInMemoryWithLoadingTick(
      TFileName("Data:pack.edat"), TMountAliasToken("Mem"), false, FileOpenRead);
  ASSERT_NE(mounted, nullptr);
  refptr<TAbstractMemoryStream> inner =
      LoadStreamWithLoadingTick(TFileName("Mem:inner.txt"), 0, 0, FileOpenRead);
  ASSERT_TRUE(inner);
  EXPECT_EQ(LoaderTestText(*inner), "inner bytes");
  EXPECT_TRUE(LoadStreamWithLoadingTick(TFileName("Mem:mem.txt"), 0, 0, FileOpenRead));
  EXPECT_EQ(JobList->GetDefaultJobSubSet()->GetPendingCount(), 0);
}

TEST_F(StreamLoaderFixture, ReadsFromAnotherThreadGoThroughAJob) {
  StartLoadingScreen();
  std::unique_ptr<TAbstractReadHandle> handle =
      FileSystem->OpenReadHandle(TFileName("Data:disk.txt"));
  ASSERT_NE(handle, nullptr);
  char buffer[8] = {};
  std::uint32_t read = 0;
  std::thread reader([&] { read = ReadAtWithLoadingTick(handle.get(), buffer, 4, 9, 0); });
  reader.join();
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, 4), "disk");
  EXPECT_EQ(DiskThreads(), 1u);
}

TEST_F(StreamLoaderFixture, FunctorsRunAsJobsOnTheMainThreadEvenWithoutALoadingScreen) {
  std::uint32_t ranOn = 0;
  auto functor = [&] { ranOn = Platform::CurrentThreadId(); };
  LaunchAndWaitForCompletionOfFunctorWithLoadingTicks(functor);
  EXPECT_NE(ranOn, 0u);
  EXPECT_NE(ranOn, Platform::CurrentThreadId());
  EXPECT_EQ(DiskThreads(), 1u);

  Temporary.WriteFile("list/a.ndfbin", "a");
  Temporary.WriteFile("list/b.txt", "b");
  Temporary.WriteFile("list/sub/c.ndfbin", "c");
  const evector<TFileName> flat = ListFilesWithLoadingTick(TFileName("Data:list"), "*.ndfbin", false);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].GetLastComponentText(), "a.ndfbin");
  EXPECT_EQ(ListFilesWithLoadingTick(TFileName("Data:list"), "*.ndfbin", true).size(), 2u);
}

TEST_F(StreamLoaderFixture, NdfLoadingOpensThroughTheLoadingTickLoader) {
  const TNdfHooksRestorer restorer;
  InstallNdfAsyncLoadingHooks();
  StartLoadingScreen();
  refptr<TAbstractMemoryStream> stream =
      GetNdfOpenFunction()(TFileName("Data:disk.txt"), NdfOpenMode, 0, 5);
  ASSERT_TRUE(stream);
  EXPECT_EQ(LoaderTestText(*stream), "bytes");
  EXPECT_EQ(DiskThreads(), 1u);
}

TEST_F(StreamLoaderFixture, NdfDirectoryListingRunsAsAJobOnceInstalled) {
  Temporary.WriteFile("ndfs/a.ndf", "a");
  Temporary.WriteFile("ndfs/b.txt", "b");
  Temporary.WriteFile("ndfs/sub/c.ndf", "c");
  const TNdfDirectoryListFunction previousList = GetNdfDirectoryListFunction();
  TNdfDirectoryListFunction installed = nullptr;
  {
    const TNdfHooksRestorer restorer;
    InstallNdfAsyncLoadingHooks();
    installed = GetNdfDirectoryListFunction();
  }
  ASSERT_NE(installed, previousList);
  const evector<TFileName> flat = installed(TFileName("Data:ndfs"), "ndf", false);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].GetLastComponentText(), "a.ndf");
  EXPECT_EQ(installed(TFileName("Data:ndfs"), "ndf", true).size(), 2u);
  EXPECT_EQ(DiskThreads(), 1u) << "the listing ran on a worker";
}

} // namespace Qelvane
