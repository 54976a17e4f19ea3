#include "core/files/CopyDirectory.h"
#include "core/files/FileExceptions.h"
#include "core/files/FileListCollector.h"
#include "core/files/FileSystemComponentLink.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/NativeFileWithRetries.h"
#include "core/files/tests/FakeComponent.h"
#include "core/files/tests/FilesTestSupport.h"
#include "core/platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

namespace Qelvane::FilesTest {
namespace {

class RealDiskTest : public FileSystemTest {
protected:
  TFileSystemComponentRealDisk &Disk(bool writable = true) {
    disk_ = std::make_unique<TFileSystemComponentRealDisk>(temporary_.Path().c_str(), writable);
    return *disk_;
  }
  std::vector<std::string> List(const char *directory, const char *extension, bool recursive) {
    TFileListCollector list{TMountAliasToken()};
    disk_->ListDirectory(list, TFileName::FromPath(directory),
                         extension ? TFileExtension(extension) : TFileExtension(), recursive);
    std::vector<std::string> names;
    for (const TFileName &name : list.GetNames()) {
      names.push_back(name.ToString().ToLower().ToStdString());
    }
    return names;
  }
  std::unique_ptr<TFileSystemComponentRealDisk> disk_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(RealDiskTest, PathsAreFoundWithoutRegardToCase) {
  ASSERT_TRUE(temporary_.WriteFile("Foo/Bar.TXT", "content"));
  TFileSystemComponentRealDisk &disk = Disk();
  const TFileName lower = TFileName::FromPath("foo/bar.txt");
  EXPECT_TRUE(disk.FileExists(lower));
  EXPECT_EQ(disk.GetNativePath(lower), temporary_.PathOf("Foo/Bar.TXT"));
  int status = -1;
  refptr<TAbstractMemoryStream> stream =
      disk.OpenStream(TMountAliasToken("Data"), lower, FileOpenRead, 0, 0, status);
  ASSERT_TRUE(stream);
  EXPECT_EQ(status, FileStatusDone);
  EXPECT_EQ(Content(*stream), "content");
  std::uint32_t size = 0, time = 0;
  EXPECT_TRUE(disk.GetFileInfo(lower, &size, &time));
  EXPECT_EQ(size, 7u);
  EXPECT_GT(time, 0u);
  EXPECT_FALSE(disk.FileExists(TFileName::FromPath("foo"))) << "a folder is not a file";
  EXPECT_FALSE(disk.GetFileInfo(TFileName::FromPath("foo"), &size, nullptr));

  // A root written with '/' and no final separator is the same root.
  TFileSystemComponentRealDisk slashes((temporary_.Path() + "/Foo").c_str(), false);
  TFileSystemComponentRealDisk backslashes((temporary_.Path() + "\\Foo\\").c_str(), false);
  EXPECT_EQ(slashes.GetRoot(), backslashes.GetRoot());
  EXPECT_EQ(slashes.GetRoot().c_str()[slashes.GetRoot().length() - 1], '\\');
  EXPECT_TRUE(slashes.FileExists(TFileName::FromPath("BAR.txt")));
}

TEST_F(RealDiskTest, StatusesOfMissingRefusedAndReadOnlyRequests) {
  TFileSystemComponentRealDisk &disk = Disk(false);
  const TFileName missing = TFileName::FromPath("none/here.bin");
  int status = -1;
  EXPECT_EQ(disk.OpenReadHandle(missing, status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound) << "missing is never a read error";
  std::uint32_t offset = 0, size = 0;
  EXPECT_EQ(disk.OpenNativeStream(TMountAliasToken(), missing, 1, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound);
  EXPECT_EQ(disk.OpenStream(TMountAliasToken(), missing, 1 | 8, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusModeRefused);
  EXPECT_EQ(disk.OpenNativeStream(TMountAliasToken(), missing, 2, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusWriteRefused);
  EXPECT_FALSE(Platform::FolderExists(temporary_.PathOf("none"))) << "nothing created";
  ASSERT_TRUE(temporary_.WriteFile("kept.txt", "x"));
  EXPECT_FALSE(disk.DeleteFile(TFileName::FromPath("kept.txt")));
  EXPECT_TRUE(disk.FileExists(TFileName::FromPath("kept.txt")));
  EXPECT_FALSE(disk.SaveFile(TFileName::FromPath("kept.txt"), "y", 1, status));
  EXPECT_EQ(status, FileStatusWriteRefused);
  EXPECT_FALSE(disk.IsWritable());
}

TEST_F(RealDiskTest, WritingThroughStreamsCreatesFoldersAndWritesOnRelease) {
  TFileSystemComponentRealDisk &disk = Disk();
  int status = -1;
  {
    refptr<TAbstractMemoryStream> stream =
        disk.OpenStream(TMountAliasToken(), TFileName::FromPath("created/deeper/out.txt"),
                        FileOpenWrite, 0, 0, status);
    ASSERT_TRUE(stream);
    stream->Write("hello", 5);
    EXPECT_EQ(temporary_.ReadFile("created/deeper/out.txt"), "") << "written when released";
  }
  EXPECT_EQ(temporary_.ReadFile("created/deeper/out.txt"), "hello");
  {
    // Read, write and tolerant: opened for reading and writing.
    refptr<TAbstractMemoryStream> stream =
        disk.OpenStream(TMountAliasToken(), TFileName::FromPath("created/deeper/out.txt"),
                        FileOpenRead | FileOpenWrite | FileOpenTolerant, 0, 0, status);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), 0u) << "writing always makes a fresh file";
    stream->Write("again", 5);
  }
  EXPECT_EQ(temporary_.ReadFile("created/deeper/out.txt"), "again");
  EXPECT_TRUE(disk.DeleteFile(TFileName::FromPath("CREATED/deeper/OUT.txt")));
  EXPECT_FALSE(Platform::FileExists(temporary_.PathOf("created/deeper/out.txt")));
}

TEST_F(RealDiskTest, ReadHandlesReadAtPositions) {
  ASSERT_TRUE(temporary_.WriteFile("data.bin", "0123456789"));
  TFileSystemComponentRealDisk &disk = Disk(false);
  int status = -1;
  std::unique_ptr<TAbstractReadHandle> handle =
      disk.OpenReadHandle(TFileName::FromPath("data.bin"), status);
  ASSERT_TRUE(handle);
  EXPECT_EQ(status, FileStatusDone);
  EXPECT_EQ(handle->GetLength(), 10u);
  EXPECT_EQ(handle->GetFileName(), TFileName::FromPath("data.bin"));
  char buffer[8] = {};
  EXPECT_EQ(handle->Read(buffer, 4, 3), 4u);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  EXPECT_EQ(handle->Read(buffer, 8, 7), 3u) << "only what is left";
  EXPECT_EQ(handle->Read(buffer, 8, 10), 0u);
  EXPECT_EQ(handle->Read(buffer, 8, 200), 0u);

  // A file held by another process is tried three times, 500 ms apart.
  Platform::InjectFileFault(temporary_.PathOf("data.bin"), EACCES, 2, Platform::kFaultOpen);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(handle->Read(buffer, 2, 0), 2u) << "the third attempt gets through";
  EXPECT_GE(SecondsSince(start), 0.9);
  Platform::InjectFileFault(temporary_.PathOf("data.bin"), EACCES, 3, Platform::kFaultOpen);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(handle->Read(buffer, 2, 0), 0u);
  EXPECT_GE(SecondsSince(start), 0.9);
  Platform::ClearFileFaults();
}

TEST_F(RealDiskTest, ListingSkipsVersionControlFoldersAndFollowsNoLoop) {
  ASSERT_TRUE(temporary_.WriteFile("Maps/a.ndf", "a"));
  ASSERT_TRUE(temporary_.WriteFile("Maps/B.win", "b"));
  ASSERT_TRUE(temporary_.WriteFile("Maps/Sub/c.ndf", "c"));
  ASSERT_TRUE(temporary_.WriteFile("Maps/Sub/Deep/d.txt", "d"));
  ASSERT_TRUE(temporary_.WriteFile("Maps/.svn/entries.ndf", "x"));
  ASSERT_TRUE(temporary_.WriteFile("Maps/Sub/.svn", "file named .svn"));
  std::filesystem::create_directory_symlink(temporary_.PathOf("Maps"),
                                            temporary_.PathOf("Maps/Sub/Back"));
  Disk(false);
  EXPECT_EQ(List("maps", nullptr, false),
            (std::vector<std::string>{"maps\\a.ndf", "maps\\b.win", "maps\\sub"}));
  EXPECT_EQ(List("maps", "ndf", true),
            (std::vector<std::string>{"maps\\a.ndf", "maps\\sub\\c.ndf"}))
      << "every folder is entered, but not a link back to a folder being listed";
  const std::vector<std::string> all = List("", nullptr, true);
  EXPECT_EQ(std::count(all.begin(), all.end(), "maps\\sub\\deep\\d.txt"), 1);
  for (const std::string &name : all) {
    EXPECT_EQ(name.find(".svn"), std::string::npos) << name;
  }
}

TEST_F(RealDiskTest, NamesThatAreNotFileNamesAreReportedAndSkipped) {
  ASSERT_TRUE(temporary_.WriteFile("Lists/good.txt", "g"));
  ASSERT_TRUE(temporary_.WriteFile("Lists/caf\xc3\xa9.txt", "accent"));
  Disk(false);
  EXPECT_EQ(List("lists", "txt", false), std::vector<std::string>{"lists\\good.txt"});
  ASSERT_EQ(boxes_.Count(), 1u);
  const std::string text = Utf8(boxes_.Requests()[0].text);
  EXPECT_EQ(text.rfind("Lors du listage du repertoire \"", 0), 0u) << text;
  EXPECT_NE(text.find("qui n'est pas un TFileName valide!\n(Presence d'accent ou autre "
                      "caractere exotique)"),
            std::string::npos)
      << text;
}

TEST_F(RealDiskTest, OverlongNamesAreNotFoundAndHugeFilesRefused) {
  TFileSystemComponentRealDisk &disk = Disk();
  // A name whose first 260 characters of full path name an existing file must not find it.
  const std::size_t room = 259 - (temporary_.Path().size() + 1);
  const std::string existing(room, 'n');
  ASSERT_TRUE(temporary_.WriteFile(existing, "short"));
  EXPECT_TRUE(disk.FileExists(TFileName::FromPath(existing.c_str())));
  const std::string longer = existing + std::string(40, 'n');
  EXPECT_FALSE(disk.FileExists(TFileName::FromPath(longer.c_str())));
  int status = -1;
  EXPECT_EQ(disk.OpenReadHandle(TFileName::FromPath(longer.c_str()), status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound);

  Platform::File huge;
  ASSERT_EQ(huge.Open(temporary_.PathOf("huge.bin"), Platform::kOpenWrite | Platform::kOpenCreate),
            0);
  ASSERT_EQ(huge.Resize(std::uint64_t(1) << 32), 0);
  huge.Close();
  const TFileName hugeName = TFileName::FromPath("huge.bin");
  EXPECT_FALSE(disk.GetFileInfo(hugeName, nullptr, nullptr)) << "4 GiB does not fit 32 bits";
  EXPECT_EQ(disk.OpenReadHandle(hugeName, status), nullptr);
  EXPECT_EQ(status, FileStatusReadError);
  std::uint32_t offset = 0, size = 0;
  EXPECT_EQ(disk.OpenNativeStream(TMountAliasToken(), hugeName, 1, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusReadError);
}

TEST_F(RealDiskTest, SavingReplacesTheFileWholeOrNotAtAll) {
  ASSERT_TRUE(temporary_.WriteFile("Save/slot.sav", "old content"));
  Vfs().Mount(TMountAliasToken("Saves"),
              new TFileSystemComponentRealDisk(temporary_.Path().c_str(), true));
  refptr<TMemoryStream> stream(new TMemoryStream());
  stream->Write("new", 3);
  EXPECT_TRUE(Vfs().SaveStreamToFile(*stream, TFileName("Saves:save/SLOT.sav")));
  EXPECT_EQ(temporary_.ReadFile("Save/slot.sav"), "new");
  EXPECT_TRUE(Vfs().SaveStreamToFile(*stream, TFileName("Saves:fresh/nested/a.sav")));
  EXPECT_EQ(temporary_.ReadFile("fresh/nested/a.sav"), "new");

  // A full disk during the write leaves the old file as it was.
  const std::string target = temporary_.PathOf("Save/slot.sav");
  const std::string temporaryFile = TFileSystemComponentRealDisk::GetTemporarySavePath(
      target, TFileSystemComponentRealDisk::PeekNextSaveSerial());
  Platform::InjectFileFault(temporaryFile, ENOSPC, 1, Platform::kFaultWrite);
  stream->Write(" and more", 9);
  EXPECT_THROW(Vfs().SaveStreamToFileOrThrow(*stream, TFileName("Saves:Save/slot.sav")),
               EFileException);
  EXPECT_EQ(temporary_.ReadFile("Save/slot.sav"), "new");
  EXPECT_FALSE(Platform::FileExists(temporaryFile)) << "the temporary file is removed";
  Platform::ClearFileFaults();
  EXPECT_EQ(boxes_.Count(), 1u) << "the failed write is a critical error";
}

TEST_F(RealDiskTest, RealPathsComeFromTheDiskBehindAnAlias) {
  auto *members = new TFileSystemComponentUnion();
  members->Add(new FakeComponent("pack"));
  members->Add(new TFileSystemComponentRealDisk((temporary_.Path() + "/Data").c_str(), true));
  Vfs().Mount(TVirtualFileSystem::GetDataDirAlias(), members);
  Vfs().Mount(TMountAliasToken("Linked"),
              new TFileSystemComponentLink(TVirtualFileSystem::GetDataDirAlias(),
                                           TFileName("DataDir:Sub")));
  TQelString<char> root;
  std::string expected = temporary_.Path() + "\\Data\\";
  std::replace(expected.begin(), expected.end(), '/', '\\');
  ASSERT_TRUE(GetRealDiskRoot(TVirtualFileSystem::GetDataDirAlias(), root));
  EXPECT_EQ(root.ToStdString(), expected) << "the first real-disk member, in normal form";
  ASSERT_TRUE(GetRealDiskRoot(TMountAliasToken("Linked"), root));
  EXPECT_EQ(root.ToStdString(), expected) << "the link's target, no sub-path";
  EXPECT_EQ(GetRealPath(TFileName("x/y.ndf")), temporary_.Path() + "/Data/x/y.ndf")
      << "no alias is DataDir";
  EXPECT_FALSE(GetRealDiskRoot(TMountAliasToken("Unknown"), root));
  EXPECT_THROW(GetRealPath(TFileName("Unknown:x")), EFileNotFound);
}

TEST_F(RealDiskTest, CopyingAFolderNeverOverwrites) {
  ASSERT_TRUE(temporary_.WriteFile("Defaults/options.ini", "o"));
  ASSERT_TRUE(temporary_.WriteFile("Defaults/Profiles/p.ini", "p"));
  const TQelString<char> source((temporary_.Path() + "\\Defaults").c_str());
  EXPECT_TRUE(CopyDirectory((temporary_.Path() + "/User/Flat").c_str(), source, false));
  EXPECT_EQ(temporary_.ReadFile("User/Flat/options.ini"), "o");
  EXPECT_FALSE(Platform::FolderExists(temporary_.PathOf("User/Flat/Profiles")));
  EXPECT_TRUE(CopyDirectory((temporary_.Path() + "/User/Deep/").c_str(), source, true));
  EXPECT_EQ(temporary_.ReadFile("User/Deep/Profiles/p.ini"), "p");
  EXPECT_FALSE(CopyDirectory((temporary_.Path() + "/User/Deep").c_str(), source, true))
      << "the files are there already";
  EXPECT_FALSE(CopyDirectory((temporary_.Path() + "/User/Other").c_str(),
                             (temporary_.Path() + "/Missing").c_str(), true));
}

class NativeFileWithRetriesTest : public FilesTest {};

TEST_F(NativeFileWithRetriesTest, WritingMakesAFreshFileInFoldersThatMayNotExist) {
  const std::string path = temporary_.PathOf("a/b/c/file.bin");
  Platform::File file = OpenNativeFileWithRetries(path, FileOpenWrite);
  ASSERT_TRUE(file.IsOpen()) << "missing folders are created";
  EXPECT_EQ(file.Write("data", 4), 0);
  file.Close();
  file = OpenNativeFileWithRetries(path, FileOpenWrite | FileOpenTolerant);
  ASSERT_TRUE(file.IsOpen());
  file.Close();
  EXPECT_EQ(temporary_.ReadFile("a/b/c/file.bin"), "") << "the old file was replaced";

  ASSERT_TRUE(temporary_.WriteFile("held.bin", "x"));
  Platform::InjectFileFault(temporary_.PathOf("held.bin"), EACCES, 1, Platform::kFaultDelete);
  EXPECT_FALSE(OpenNativeFileWithRetries(temporary_.PathOf("held.bin"), FileOpenWrite).IsOpen())
      << "an existing file that cannot be deleted fails";
  Platform::ClearFileFaults();
}

TEST_F(NativeFileWithRetriesTest, AccessComesFromTheReadAndWriteBits) {
  ASSERT_TRUE(temporary_.WriteFile("f.bin", "0123"));
  char byte = 0;
  std::uint64_t count = 0;
  Platform::File reading = OpenNativeFileWithRetries(temporary_.PathOf("f.bin"), 1 | 8);
  ASSERT_TRUE(reading.IsOpen());
  EXPECT_EQ(reading.Read(&byte, 1, &count), 0);
  EXPECT_NE(reading.Write("x", 1), 0) << "read only";
  Platform::File both = OpenNativeFileWithRetries(temporary_.PathOf("f.bin"), 7);
  ASSERT_TRUE(both.IsOpen());
  EXPECT_EQ(both.Write("xy", 2), 0) << "read, write and tolerant writes";
  EXPECT_EQ(both.Seek(0, Platform::SeekOrigin::Begin), 0);
  EXPECT_EQ(both.Read(&byte, 1, &count), 0);
  EXPECT_EQ(byte, 'x');
  Platform::File writing = OpenNativeFileWithRetries(temporary_.PathOf("g.bin"), 6);
  ASSERT_TRUE(writing.IsOpen());
  EXPECT_NE(writing.Read(&byte, 1, &count), 0) << "write only";
}

TEST_F(NativeFileWithRetriesTest, MissingFilesFailAtOnceAndRefusalsAreRetried) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OpenNativeFileWithRetries(temporary_.PathOf("missing.bin"), 1).IsOpen());
  EXPECT_LT(SecondsSince(start), 0.4) << "no wait for a missing file";

  ASSERT_TRUE(temporary_.WriteFile("locked.bin", "x"));
  const std::string path = temporary_.PathOf("locked.bin");
  Platform::InjectFileFault(path, EACCES, 3, Platform::kFaultOpen);
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OpenNativeFileWithRetries(path, 1).IsOpen());
  EXPECT_GE(SecondsSince(start), 1.4) << "three refusals, each followed by its wait";
  EXPECT_TRUE(OpenNativeFileWithRetries(path, 1).IsOpen()) << "all three attempts were used";

  Platform::InjectFileFault(path, EACCES, 2, Platform::kFaultOpen);
  EXPECT_TRUE(OpenNativeFileWithRetries(path, 1).IsOpen()) << "the third attempt gets through";
  Platform::InjectFileFault(path, EIO, 1, Platform::kFaultOpen);
  EXPECT_FALSE(OpenNativeFileWithRetries(path, 1).IsOpen()) << "other errors fail at once";
  Platform::ClearFileFaults();
}

} // namespace
} // namespace Qelvane::FilesTest
