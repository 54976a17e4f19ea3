#include "core/files/FileExceptions.h"
#include "core/files/FileSystemComponentLink.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/tests/FakeComponent.h"
#include "core/files/tests/FilesTestSupport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace Qelvane::FilesTest {
namespace {

using VirtualFileSystemTest = FileSystemTest;

std::string ExceptionText(const std::function<void()> &call) {
  try {
    call();
  } catch (const EException &failure) {
    return failure.what();
  }
  return "<nothing thrown>";
}

TEST_F(VirtualFileSystemTest, NamesWithoutAliasNeedSomethingMounted) {
  const TFileName bare("x.txt");
  EXPECT_EQ(ExceptionText([&] { Vfs().FileExists(bare); }), "No filesystem mounted");
  EXPECT_EQ(ExceptionText([&] { Vfs().FindComponentForFile(bare); }), "No filesystem mounted");
  EXPECT_EQ(ExceptionText([&] { Vfs().OpenStream(bare, FileOpenRead); }), "No filesystem mounted");
  EXPECT_EQ(ExceptionText([&] { Vfs().ListDirectory(bare, TFileExtension(), false); }),
            "No filesystem mounted");
  EXPECT_EQ(Vfs().OpenReadHandle(bare), nullptr) << "a read handle answers null instead";
  EXPECT_FALSE(Vfs().FileExists(TFileName("ZZ:x"))) << "an aliased name is simply not found";
}

TEST_F(VirtualFileSystemTest, AnUnmountedAliasAnswersFalseOrRaises) {
  Vfs().Mount(TVirtualFileSystem::GetProgDirAlias(), new FakeComponent("prog"));
  ASSERT_EQ(TVirtualFileSystem::GetZZAlias(), TMountAliasToken("ZZ"));
  const TFileName name("ZZ:x");
  EXPECT_FALSE(Vfs().FileExists(name));
  EXPECT_EQ(Vfs().FindComponent(name.GetAlias()), nullptr);
  EXPECT_EQ(Vfs().OpenStream(name, FileOpenRead), nullptr);
  EXPECT_EQ(Vfs().OpenNativeStream(name, FileOpenRead, nullptr, nullptr), nullptr);
  EXPECT_EQ(Vfs().OpenReadHandle(name), nullptr);
  EXPECT_THROW(Vfs().GetFileInfo(name, nullptr, nullptr), EMountingPointNotFound);
  EXPECT_THROW(Vfs().DeleteFile(name), EMountingPointNotFound);
  EXPECT_THROW(Vfs().ListDirectory(name, TFileExtension(), true), EMountingPointNotFound);
  EXPECT_EQ(ExceptionText([&] { Vfs().GetComponent(name.GetAlias()); }),
            "Mouting point not found! : ZZ");
  // The exception keeps the alias that was not found.
  for (const std::function<void()> &call : std::vector<std::function<void()>>{
           [&] { Vfs().GetComponent(name.GetAlias()); },
           [&] { Vfs().GetFileInfo(name, nullptr, nullptr); }, [&] { Vfs().DeleteFile(name); },
           [&] { Vfs().ListDirectory(name, TFileExtension(), true); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EMountingPointNotFound &error) {
      EXPECT_EQ(error.GetAlias(), TMountAliasToken("ZZ"));
    }
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

// An alias that the program never registered, read from data, is simply not mounted, even when
// a component is mounted under the unknown alias's own name.
TEST_F(VirtualFileSystemTest, AnUnknownAliasIsNotMounted) {
  Vfs().Mount(TVirtualFileSystem::GetProgDirAlias(), &(new FakeComponent("prog"))->With("x"));
  const std::uint32_t aliases = TMountAliasToken::GetTableCount();
  const TFileName name("NotAnAlias:x");
  EXPECT_FALSE(Vfs().FileExists(name));
  EXPECT_EQ(Vfs().OpenStream(name, FileOpenRead), nullptr);
  try {
    Vfs().GetFileInfo(name, nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EMountingPointNotFound &error) {
    EXPECT_EQ(error.GetAlias(), name.GetAlias());
    EXPECT_STREQ(error.what(), "Mouting point not found! : <unknown alias>");
  }
  EXPECT_LE(TMountAliasToken::GetTableCount(), aliases + 1);
}

TEST_F(VirtualFileSystemTest, AliasLookupsTakeTheFirstMountPoint) {
  const TMountAliasToken alias("Data");
  auto *first = new FakeComponent("first");
  auto *second = new FakeComponent("second");
  first->With("a.txt");
  second->With("a.txt").With("b.txt");
  Vfs().Mount(alias, first);
  Vfs().Mount(alias, second);
  EXPECT_EQ(Vfs().FindComponent(alias), first);
  EXPECT_FALSE(Vfs().FileExists(TFileName("Data:b.txt"))) << "the second is not searched";
  EXPECT_EQ(Content(*Vfs().OpenStream(TFileName("Data:a.txt"), FileOpenRead)), "first");

  // Refused, the component stays the caller's.
  std::unique_ptr<FakeComponent> unused(new FakeComponent("unused"));
  EXPECT_EQ(Vfs().ReplaceMount(TMountAliasToken("Nowhere"), unused.get()), nullptr);
  auto *third = new FakeComponent("third");
  std::unique_ptr<TAbstractFileSystemComponent> old(Vfs().ReplaceMount(alias, third));
  EXPECT_EQ(old.get(), first) << "the old component is handed back, not deleted";
  Vfs().Unmount(alias);
  EXPECT_EQ(Vfs().FindComponent(alias), second) << "after unmounting the first, the second";
  EXPECT_TRUE(Vfs().FileExists(TFileName("Data:b.txt")));
  EXPECT_EQ(TQelString<char>("second"), VFS::GetMountRootName(alias));
}

TEST_F(VirtualFileSystemTest, NamesWithoutAliasSearchEveryComponentInOrder) {
  auto *disk = new FakeComponent("disk", true);
  auto *pack = new FakeComponent("pack");
  pack->With("only\\in\\pack.txt").With("both.txt");
  disk->With("both.txt");
  Vfs().Mount(TMountAliasToken("A"), pack);
  Vfs().Mount(TMountAliasToken("B"), disk);
  EXPECT_EQ(Vfs().FindComponentForFile(TFileName("only/in/pack.txt")), pack);
  EXPECT_EQ(Content(*Vfs().OpenStream(TFileName("both.txt"), FileOpenRead)), "pack");
  std::uint32_t size = 0, time = 0;
  EXPECT_TRUE(Vfs().GetFileInfo(TFileName("both.txt"), &size, &time));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(Vfs().GetFirstWritableComponent(), disk);
  EXPECT_EQ(boxes_.Count(), 0u);

  // Writing or deleting without alias works but is warned about.
  EXPECT_TRUE(Vfs().OpenStream(TFileName("new.txt"), FileOpenWrite));
  EXPECT_TRUE(Vfs().DeleteFile(TFileName("both.txt")));
  EXPECT_EQ(disk->Deleted, std::vector<std::string>{"both.txt"}) << "the first writable one";
  ASSERT_EQ(boxes_.Count(), 2u);
  const std::string texts = BoxTexts(boxes_);
  EXPECT_NE(texts.find("Erreur | L'ouverture du fichier new.txt en écriture va se faire"),
            std::string::npos)
      << texts;
  EXPECT_NE(texts.find("Erreur | La suppression du fichier both.txt va se faire"),
            std::string::npos)
      << texts;

  Vfs().Unmount(TMountAliasToken("B"));
  EXPECT_EQ(ExceptionText([&] { Vfs().DeleteFile(TFileName("both.txt")); }),
            "No writable filesystem mounted");
}

TEST_F(VirtualFileSystemTest, MissingFilesInNonTolerantCodeAreReportedAndRaised) {
  Vfs().Mount(TMountAliasToken("Data"), new FakeComponent("data"));
  const TFileName missing("Data:gone.ndf");
  EXPECT_THROW(Vfs().GetFileSizeOrThrow(missing), EFileNotFound);
  EXPECT_THROW(Vfs().OpenStreamOrThrow(missing, FileOpenRead), EFileNotFound);
  EXPECT_THROW(Vfs().OpenNativeStreamOrThrow(missing, FileOpenRead, nullptr, nullptr),
               EFileNotFound);
  ASSERT_EQ(boxes_.Count(), 3u);
  EXPECT_EQ(Utf8(boxes_.Requests()[0].text), "\"Data:\\gone.ndf\" not found in non-tolerant code!");
  EXPECT_EQ(Utf8(boxes_.Requests()[0].caption).find("Quit game ?") != std::string::npos, true);
  try {
    Vfs().GetFileTimeOrThrow(missing);
  } catch (const EFileNotFound &failure) {
    EXPECT_EQ(std::string(failure.what()).rfind("File not found : Data:\\gone.ndf", 0), 0u);
  }
}

class RecordingHandler : public TFileSystemCriticalErrorHandler {
public:
  void HandleCriticalError(const TFileName &name, const TQelString<char16_t> &) override {
    Names.push_back(name.ToString().ToStdString());
  }
  std::vector<std::string> Names;
};

TEST_F(VirtualFileSystemTest, CriticalStatusesReachTheHandlerUnlessTolerant) {
  auto *broken = new FakeComponent("broken");
  auto *refusing = new FakeComponent("refusing");
  broken->MissingStatus = FileStatusReadError;
  refusing->MissingStatus = FileStatusWriteRefused;
  Vfs().Mount(TMountAliasToken("A"), broken);
  Vfs().Mount(TMountAliasToken("B"), refusing);

  EXPECT_EQ(Vfs().OpenStream(TFileName("f.txt"), FileOpenRead | FileOpenTolerant), nullptr);
  EXPECT_EQ(boxes_.Count(), 0u) << "a tolerant open reports nothing";

  EXPECT_EQ(Vfs().OpenStream(TFileName("f.txt"), FileOpenRead), nullptr);
  ASSERT_EQ(boxes_.Count(), 2u) << "one report per component answering a critical status";
  EXPECT_EQ(Utf8(boxes_.Requests()[0].text),
            "*Virtual File System Critical Error*\n @ f.txt :\n     \n\nAucun gestionnaire de "
            "gestion d'erreur critique branché.");

  RecordingHandler handler;
  Vfs().PushCriticalErrorHandler(&handler);
  EXPECT_TRUE(handler.IsRegistered());
  Vfs().OpenNativeStream(TFileName("A:g.bin"), FileOpenRead, nullptr, nullptr);
  EXPECT_EQ(handler.Names, std::vector<std::string>{"A:\\g.bin"});
  EXPECT_EQ(boxes_.Count(), 2u) << "the handler took it";
  Vfs().PopCriticalErrorHandler(&handler);
  EXPECT_FALSE(handler.IsRegistered());
}

TEST_F(VirtualFileSystemTest, UnionsSearchTheirMembersInOrder) {
  TFileSystemComponentUnion empty;
  int status = FileStatusPrimed;
  EXPECT_EQ(empty.OpenStream(TMountAliasToken(), TFileName("x"), FileOpenWrite, 0, 0, status),
            nullptr);
  EXPECT_EQ(status, FileStatusNotAvailable);
  EXPECT_EQ(empty.OpenStream(TMountAliasToken(), TFileName("x"), FileOpenRead, 0, 0, status),
            nullptr);
  EXPECT_EQ(status, FileStatusNotFound);
  EXPECT_FALSE(empty.IsWritable());
  EXPECT_TRUE(empty.GetRootName().IsEmpty());

  TFileSystemComponentUnion members;
  auto *old = new FakeComponent("old");
  auto *patch = new FakeComponent("patch");
  auto *disk = new FakeComponent("disk", true);
  old->With("a").With("b");
  patch->With("a");
  members.Add(old);
  members.AddFirst(patch);
  members.Add(disk);
  EXPECT_EQ(members.GetCount(), 3u);
  EXPECT_EQ(members.Get(0), patch);
  EXPECT_EQ(members.GetRootName(), TFileName::FromPath("patch"));
  EXPECT_TRUE(members.IsWritable()) << "any writable member";
  EXPECT_EQ(Content(*members.OpenStream(TMountAliasToken(), TFileName("a"), 1, 0, 0, status)),
            "patch");
  EXPECT_EQ(status, FileStatusDone);
  EXPECT_EQ(Content(*members.OpenStream(TMountAliasToken(), TFileName("b"), 1, 0, 0, status)),
            "old");
  EXPECT_EQ(Content(*members.OpenStream(TMountAliasToken(), TFileName("a"), 2, 0, 0, status)),
            "disk")
      << "writing skips read-only members";
  EXPECT_EQ(patch->Opens, 2);

  old->MissingStatus = FileStatusReadError;
  EXPECT_EQ(members.OpenStream(TMountAliasToken(), TFileName("c"), 1, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusReadError) << "a critical member stops the search";
  EXPECT_EQ(members.OpenStream(TMountAliasToken(), TFileName("c"), 5, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound) << "unless tolerant";

  std::uint32_t offset = 0, size = 0;
  EXPECT_EQ(members.OpenNativeStream(TMountAliasToken(), TFileName("c"), 5, offset, size, status),
            nullptr);
  EXPECT_EQ(status, FileStatusNotFound);
  EXPECT_FALSE(members.DeleteFile(TFileName("c")));
  EXPECT_TRUE(members.DeleteFile(TFileName("b")));
  // Spelled as first met in the process, so checked without case.
  ASSERT_EQ(old->Deleted.size(), 1u);
  EXPECT_EQ(TQelString<char>(old->Deleted[0].c_str()).ToLower().ToStdString(), "b");

  EXPECT_TRUE(members.Remove(patch));
  EXPECT_FALSE(members.Remove(patch)) << "a component not there changes nothing";
  EXPECT_EQ(members.GetCount(), 2u);
  delete patch;
}

TEST_F(VirtualFileSystemTest, ListingsMergeCaseVariantsInCaseInsensitiveOrder) {
  auto *first = new FakeComponent("first");
  auto *second = new FakeComponent("second");
  first->With("Maps\\zeta.ndf").With("Maps\\Alpha.ndf").With("Maps\\Sub\\deep.ndf");
  second->With("maps\\ALPHA.ndf").With("maps\\beta.ndf").With("Maps_Other.ndf");
  second->With("maps\\readme.txt").With("Other\\maps\\gamma.ndf");
  auto *members = new TFileSystemComponentUnion();
  members->Add(second);
  members->Add(first);
  Vfs().Mount(TMountAliasToken("Data"), members);
  const auto list = [&](const char *directory, const char *extension, bool recursive) {
    const evector<TFileName> names =
        Vfs().ListDirectory(TFileName(directory),
                            extension != nullptr ? TFileExtension(extension) : TFileExtension(),
                            recursive);
    std::vector<std::string> texts;
    for (const TFileName &name : names) {
      // Components are spelled as first met anywhere, so the order is checked without case.
      texts.push_back(name.ToString().ToLower().ToStdString());
    }
    return texts;
  };
  // Only the folder's own files: not a neighbour that shares its prefix, a sub-folder or a
  // folder of the same name elsewhere.
  EXPECT_EQ(list("Data:Maps", nullptr, false),
            (std::vector<std::string>{"data:\\maps\\alpha.ndf", "data:\\maps\\beta.ndf",
                                      "data:\\maps\\readme.txt", "data:\\maps\\zeta.ndf"}));
  EXPECT_EQ(list("Data:Maps", "ndf", true),
            (std::vector<std::string>{"data:\\maps\\alpha.ndf", "data:\\maps\\beta.ndf",
                                      "data:\\maps\\sub\\deep.ndf", "data:\\maps\\zeta.ndf"}));

  TFileListCollector collector{TMountAliasToken("X")};
  EXPECT_TRUE(collector.Add(TFileName::FromPath("b_2")));
  EXPECT_TRUE(collector.Add(TFileName::FromPath("B")));
  EXPECT_FALSE(collector.Add(TFileName::FromPath("b")));
  EXPECT_TRUE(collector.Add(TFileName::FromPath("a")));
  EXPECT_EQ(collector.GetNames()[0].ToString().ToLower().ToStdString(), "x:\\a");
  EXPECT_EQ(collector.GetNames()[2].ToString().ToLower().ToStdString(), "x:\\b_2");
}

TEST_F(VirtualFileSystemTest, LinksRedirectUnderTheirPath) {
  auto *disk = new FakeComponent("disk");
  disk->With("Maps\\PC\\one.win").With("Maps\\PC\\sub\\two.win").With("Other\\x.win");
  Vfs().Mount(TVirtualFileSystem::GetProgDirAlias(), disk);
  auto *link = new TFileSystemComponentLink(TVirtualFileSystem::GetProgDirAlias(),
                                            TFileName("ProgDir:Maps/PC"));
  EXPECT_EQ(link->GetTarget(), disk);
  auto *maps = new TFileSystemComponentUnion();
  maps->Add(link);
  Vfs().Mount(TMountAliasToken("DATASMAP"), maps);

  EXPECT_TRUE(Vfs().FileExists(TFileName("DATASMAP:one.win")));
  EXPECT_TRUE(Vfs().FileExists(TFileName("DATASMAP:sub/two.win")));
  EXPECT_FALSE(Vfs().FileExists(TFileName("DATASMAP:x.win")));
  EXPECT_FALSE(link->IsWritable());
  // Listed names open through the link again.
  const evector<TFileName> names =
      Vfs().ListDirectory(TFileName("DATASMAP:"), TFileExtension(), true);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].ToString().ToLower().ToStdString(), "datasmap:\\one.win");
  EXPECT_EQ(names[1].ToString().ToLower().ToStdString(), "datasmap:\\sub\\two.win");
  EXPECT_TRUE(Vfs().FileExists(names[1]));
}

TEST_F(VirtualFileSystemTest, SavingGoesToTheWritableComponentAndReportsFailure) {
  auto *readOnly = new FakeComponent("ro");
  auto *writable = new FakeComponent("rw", true);
  Vfs().Mount(TMountAliasToken("RO"), readOnly);
  Vfs().Mount(TMountAliasToken("RW"), writable);
  refptr<TMemoryStream> stream(new TMemoryStream());
  stream->Write("bytes", 5);
  EXPECT_TRUE(Vfs().SaveStreamToFile(*stream, TFileName("RW:save/slot1.sav")));
  EXPECT_EQ(writable->Saved, std::vector<std::string>{"save\\slot1.sav"});
  EXPECT_FALSE(Vfs().SaveStreamToFile(*stream, TFileName("Nowhere:x.sav")));
  EXPECT_EQ(boxes_.Count(), 0u);
  try {
    Vfs().SaveStreamToFileOrThrow(*stream, TFileName("RO:x.sav"));
    ADD_FAILURE() << "a refused save raises";
  } catch (const EFileException &failure) {
    EXPECT_EQ(std::string(failure.what()).rfind("Unable to save file : RO:\\x.sav", 0), 0u);
  }
  EXPECT_EQ(boxes_.Count(), 1u) << "the refusal (261) is critical";
}

TEST_F(VirtualFileSystemTest, ReadersRunTogetherAndWritersWaitForThem) {
  Vfs().Mount(TMountAliasToken("Data"), new FakeComponent("data"));
  TReadersWriterLock &lock = Vfs().GetLock();
  lock.EnterReader();
  lock.EnterReader(); // readers nest
  std::atomic<bool> mounted{false};
  std::thread writer([&] {
    Vfs().Mount(TMountAliasToken("Late"), new FakeComponent("late"));
    mounted = true;
  });
  std::thread reader([&] { EXPECT_TRUE(Vfs().FindComponent(TMountAliasToken("Data"))); });
  reader.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(mounted.load()) << "the writer waits while a reader is inside";
  lock.LeaveReader();
  lock.LeaveReader();
  writer.join();
  EXPECT_TRUE(mounted.load());
  EXPECT_TRUE(Vfs().FindComponent(TMountAliasToken("Late")));
}

TEST_F(VirtualFileSystemTest, AliasesAndFoldersOfTheProgram) {
  EXPECT_TRUE(TVirtualFileSystem::GetProgDirAlias() == "ProgDir");
  EXPECT_TRUE(TVirtualFileSystem::GetDataDirAlias() == "DataDir");
  EXPECT_TRUE(TVirtualFileSystem::GetGameDataAlias() == "GameData");
  EXPECT_TRUE(TVirtualFileSystem::GetLogsAlias() == "logs");
  EXPECT_TRUE(TVirtualFileSystem::GetPlovarAlias() == "Plovar");
  EXPECT_TRUE(TVirtualFileSystem::GetZZAlias() == "ZZ");
  EXPECT_TRUE(TVirtualFileSystem::GetTempAlias() == "Temp");
  std::vector<std::thread> threads;
  std::atomic<int> agreeing{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] { agreeing += TVirtualFileSystem::GetZZAlias() == "ZZ"; });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(agreeing.load(), 4);

  EXPECT_EQ(TVirtualFileSystem::GetProgramDirectoryOf("C:\\Games\\Bin/run.exe").ToStdString(),
            "C:\\Games\\Bin/");
  EXPECT_EQ(TVirtualFileSystem::GetProgramDirectoryOf("C:/Games\\run.exe").ToStdString(),
            "C:/Games\\");
  EXPECT_EQ(TVirtualFileSystem::GetProgramDirectoryOf("run.exe").ToStdString(), "run.exe");
  EXPECT_EQ(TVirtualFileSystem::GetLogsDirectory().ToStdString(),
            TVirtualFileSystem::GetProgramDirectory().ToStdString() + "\\Logs");
  EXPECT_FALSE(TVirtualFileSystem::GetTempDirectory().empty());

  const TFileName bare("a/b.ndf");
  EXPECT_TRUE(TVirtualFileSystem::MakeDataDirName(bare).GetAlias() == "DataDir");
  EXPECT_TRUE(TVirtualFileSystem::MakeGameDataName(bare).GetAlias() == "GameData");
  EXPECT_TRUE(TVirtualFileSystem::MakeDataDirName(TFileName("ZZ:a")).GetAlias() == "ZZ");
}

} // namespace
} // namespace Qelvane::FilesTest
