#include "core/platform/Files.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace Qelvane::Platform {
namespace {

using TestSupport::TemporaryFolderTest;

class Files : public TemporaryFolderTest {
protected:
  void TearDown() override { ClearFileFaults(); }
  std::string Root() const { return temporary_.Path(); }
};

TEST_F(Files, CaseInsensitiveResolutionFindsEachComponent) {
  ASSERT_TRUE(temporary_.WriteFile("Foo/Bar.TXT", "data"));
  std::string resolved;
  EXPECT_TRUE(ResolvePathCase(Root() + "/foo/bar.txt", &resolved));
  EXPECT_EQ(resolved, Root() + "/Foo/Bar.TXT");
  EXPECT_TRUE(ResolvePathCase(Root() + "\\FOO\\bAR.txt", &resolved)) << "backslashes separate too";
  EXPECT_EQ(resolved, Root() + "/Foo/Bar.TXT");
}

TEST_F(Files, CaseInsensitiveResolutionKeepsMissingComponentsAsGiven) {
  ASSERT_TRUE(temporary_.WriteFile("Save/Old.sav", ""));
  std::string resolved;
  EXPECT_FALSE(ResolvePathCase(Root() + "/save/New.sav", &resolved));
  EXPECT_EQ(resolved, Root() + "/Save/New.sav") << "a new file lands in the existing folder";
  EXPECT_FALSE(ResolvePathCase(Root() + "/missing/Deeper/x", &resolved));
  EXPECT_EQ(resolved, Root() + "/missing/Deeper/x");
}

TEST_F(Files, CaseInsensitiveResolutionPrefersTheExactName) {
  ASSERT_TRUE(temporary_.WriteFile("data.bin", "lower"));
  ASSERT_TRUE(temporary_.WriteFile("DATA.bin", "upper"));
  ASSERT_TRUE(temporary_.WriteFile("Data.BIN", "mixed"));
  std::string resolved;
  ASSERT_TRUE(ResolvePathCase(Root() + "/DATA.bin", &resolved));
  EXPECT_EQ(resolved, Root() + "/DATA.bin");
  ASSERT_TRUE(ResolvePathCase(Root() + "/data.BIN", &resolved));
  EXPECT_EQ(resolved, Root() + "/DATA.bin") << "no exact name: the first in byte order";
}

TEST(NativePath, EngineSeparatorsBecomeTheSystemOnes) {
  struct Case {
    const char *engine;
    const char *native;
  };
  for (const Case &c : {Case{"", ""}, Case{"\\", "/"}, Case{"C:\\Data\\Maps\\a.ndf", "C:/Data/Maps/a.ndf"},
                        Case{"/tmp/root\\sub/x.bin", "/tmp/root/sub/x.bin"},
                        Case{"plain.txt", "plain.txt"}}) {
    EXPECT_EQ(ToNativePath(c.engine), c.native) << c.engine;
  }
}

TEST_F(Files, InjectedAccessRefusalIsReportedAsSuch) {
  const std::string path = Root() + "/locked.dat";
  ASSERT_TRUE(temporary_.WriteFile("locked.dat", "x"));
  InjectFileFault(Root() + "/./locked.dat", EACCES, 2);
  File file;
  EXPECT_EQ(file.Open(path, kOpenRead), EACCES);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Open(Root() + "//locked.dat", kOpenRead), EACCES) << "same path, other spelling";
  EXPECT_EQ(file.Open(path, kOpenRead), 0) << "the fault is used up";
}

TEST_F(Files, InjectedFaultsHitOnlyTheirOperations) {
  const std::string folder = Root() + "/out";
  InjectFileFault(folder, EACCES, 1, kFaultCreateFolder);
  EXPECT_EQ(CreateFolders(folder), EACCES);
  EXPECT_FALSE(FolderExists(folder)) << "nothing was touched";
  EXPECT_EQ(CreateFolders(folder), 0);

  const std::string path = folder + "/save.bin";
  InjectFileFault(path, ENOSPC, 1, kFaultWrite);
  File file;
  ASSERT_EQ(file.Open(path, kOpenWrite | kOpenCreate), 0) << "the fault is for writes only";
  EXPECT_EQ(file.Write("abc", 3), ENOSPC);
  EXPECT_EQ(file.Write("abc", 3), 0);
  file.Close();

  InjectFileFault(path, EACCES, 1, kFaultDelete);
  EXPECT_EQ(DeleteFile(path), EACCES);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(DeleteFile(path), 0);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(Files, OpenReportsTheSystemError) {
  File file;
  EXPECT_EQ(file.Open(Root() + "/absent", kOpenRead), ENOENT);
  ASSERT_TRUE(temporary_.WriteFile("present", "12345"));
  EXPECT_EQ(file.Open(Root() + "/present", kOpenWrite | kOpenCreate | kOpenExclusive), EEXIST);
  EXPECT_EQ(file.Open(Root(), kOpenWrite), EISDIR);
  EXPECT_EQ(file.Open(Root() + "/present", 0), EINVAL);
}

TEST_F(Files, ReadWriteSeekAndStat) {
  const std::string path = Root() + "/rw.bin";
  File file;
  ASSERT_EQ(file.Open(path, kOpenRead | kOpenWrite | kOpenCreate | kOpenTruncate), 0);
  ASSERT_EQ(file.Write("hello world", 11), 0);
  std::uint64_t position = 0;
  ASSERT_EQ(file.Seek(6, SeekOrigin::Begin, &position), 0);
  EXPECT_EQ(position, 6u);
  char buffer[16] = {};
  std::uint64_t read = 0;
  ASSERT_EQ(file.Read(buffer, sizeof buffer, &read), 0);
  EXPECT_EQ(std::string(buffer, read), "world");
  ASSERT_EQ(file.Resize(5), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(file.Size(&size), 0);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(file.Close(), 0);

  FileStatus status;
  ASSERT_EQ(Stat(path, &status), 0);
  EXPECT_TRUE(status.isRegularFile);
  EXPECT_EQ(status.size, 5u);
  EXPECT_GT(status.modificationTime, 0);
  ASSERT_EQ(Stat(Root(), &status), 0);
  EXPECT_TRUE(status.isFolder);
  EXPECT_FALSE(FileExists(Root())) << "a folder is not a file";
  EXPECT_EQ(Stat(Root() + "/none", &status), ENOENT);
}

TEST_F(Files, ListFolderMatchesPatternsIgnoringCase) {
  for (const char *name : {"a.ndf", "B.NDF", "c.txt", "noext", "Sub/inner.ndf"}) {
    ASSERT_TRUE(temporary_.WriteFile(name, ""));
  }
  struct Case {
    const char *pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.ndf", {"B.NDF", "a.ndf"}},
      {"*", {"B.NDF", "Sub", "a.ndf", "c.txt", "noext"}},
      {"*.*", {"B.NDF", "Sub", "a.ndf", "c.txt", "noext"}},
      {"?.txt", {"c.txt"}},
      {"no*t", {"noext"}},
      {"*.dds", {}},
  };
  for (const Case &test : cases) {
    std::vector<FolderEntry> entries;
    ASSERT_EQ(ListFolder(Root(), test.pattern, &entries), 0);
    std::vector<std::string> names;
    for (const FolderEntry &entry : entries) {
      names.push_back(entry.name);
      EXPECT_EQ(entry.isFolder, entry.name == "Sub") << entry.name;
    }
    EXPECT_EQ(names, test.names) << test.pattern;
  }
  std::vector<FolderEntry> entries;
  EXPECT_EQ(ListFolder(Root() + "/missing", "*", &entries), ENOENT);
}

TEST_F(Files, FoldersAreCreatedAndDeletedWholesale) {
  const std::string deep = Root() + "/a/b/c";
  EXPECT_EQ(CreateFolders(deep), 0);
  EXPECT_TRUE(FolderExists(deep));
  EXPECT_EQ(CreateFolders(deep), 0) << "existing folders are fine";
  ASSERT_TRUE(temporary_.WriteFile("a/b/file", "x"));
  EXPECT_EQ(CreateFolder(Root() + "/a/b/file"), EEXIST) << "a file is in the way";
  EXPECT_EQ(DeleteFolder(Root() + "/a"), ENOTEMPTY);
  EXPECT_EQ(DeleteFolderTree(Root() + "/a"), 0);
  EXPECT_FALSE(FolderExists(Root() + "/a"));
  EXPECT_EQ(RenameEntry(Root() + "/none", Root() + "/other"), ENOENT);
}

} // namespace
} // namespace Qelvane::Platform
