#include "core/files/DataPackMounting.h"
#include "core/files/DataPackReadHandle.h"
#include "core/files/FileListCollector.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/tests/DataPackTestSupport.h"
#include "core/files/tests/FakeComponent.h"

#include <atomic>
#include <thread>

namespace Qelvane::FilesTest {
namespace {

using TestSupport::DataPackWriter;

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a\\b.NDF", "bee"},
    {"Maps\\One.win", "first map"},
    {"Maps\\Two.ndf", "second"},
    {"Maps\\Sub\\Three.ndf", "3"},
    {"Maps", "a file named like a folder"},
    {"Empty.txt", ""}};

std::string Text(TStream &stream) {
  return Content(stream);
}

TEST_F(DataPackTest, HeaderFaultsAreReportedAndRefused) {
  const std::string good = MakePack(kFiles);
  struct Case {
    const char *what;
    std::string bytes;
    const char *report; // null: the pack is accepted
  };
  std::vector<Case> cases;
  cases.push_back({"1036 bytes", good.substr(0, 1036), "Malformed datapack (ProgDir:\\pack.edat)"});
  std::string magic = good;
  magic[0] = 'E';
  cases.push_back({"wrong magic", magic, "Bad datapack header (ProgDir:\\pack.edat)"});
  std::string version = good;
  DataPackWriter::Put32(version, DataPackWriter::kVersionOffset, 2);
  cases.push_back({"version 2", version, "Old datapack version (ProgDir:\\pack.edat)"});
  std::string oneOff = good + "x";
  DataPackWriter::Put32(oneOff, DataPackWriter::kVersionOffset, 1);
  cases.push_back({"one byte too long", oneOff, "Malformed datapack (ProgDir:\\pack.edat)"});
  std::string noDataSize = oneOff;
  DataPackWriter::Put32(noDataSize, DataPackWriter::kDataSizeOffset, 0);
  cases.push_back({"data size 0 skips the length test", noDataSize, nullptr});
  std::string indexBeyond = good;
  DataPackWriter::Put32(indexBeyond, DataPackWriter::kIndexSizeOffset, 0x7FFFFFF0);
  DataPackWriter::Put32(indexBeyond, DataPackWriter::kIndexOffsetOffset, 1100);
  cases.push_back({"an index past the pack's end (no length test)", indexBeyond,
                   "Malformed datapack (ProgDir:\\pack.edat)"});
  std::string hugeIndex = good;
  DataPackWriter::Put32(hugeIndex, DataPackWriter::kIndexSizeOffset, 0xFFFFFFF0);
  DataPackWriter::Put32(hugeIndex, DataPackWriter::kDataSizeOffset, 0);
  cases.push_back({"a huge index size", hugeIndex, "Malformed datapack (ProgDir:\\pack.edat)"});
  std::string entryBeyond = MakePack({{"big.bin", std::string(64, 'x')}});
  entryBeyond.resize(entryBeyond.size() - 1);
  DataPackWriter::Put32(entryBeyond, DataPackWriter::kDataSizeOffset, 0);
  cases.push_back(
      {"an entry past the pack's end", entryBeyond, "Malformed datapack (ProgDir:\\pack.edat)"});

  for (const Case &c : cases) {
    TestSupport::MessageBoxCapture boxes;
    std::unique_ptr<TDataPackComponent> pack = OpenPack(c.bytes);
    if (c.report == nullptr) {
      EXPECT_TRUE(pack) << c.what;
      EXPECT_EQ(boxes.Count(), 0u) << c.what << "\n" << BoxTexts(boxes);
      continue;
    }
    EXPECT_FALSE(pack) << c.what;
    ASSERT_EQ(boxes.Count(), 1u) << c.what << "\n" << BoxTexts(boxes);
    EXPECT_EQ(Utf8(boxes.Requests()[0].text), c.report) << c.what;
    EXPECT_NE(Utf8(boxes.Requests()[0].caption).find("Quit game ?"), std::string::npos);
  }

  // Alignment 0 reads as 1 in the length test.
  DataPackWriter unaligned;
  unaligned.SetAlignment(0);
  unaligned.AddFile("x.txt", "xyz");
  std::unique_ptr<TDataPackComponent> pack = OpenPack(unaligned.Build());
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->GetHeader().GetAlignment(), 1u);

  // A stream shorter than the length it is said to have: the header read comes short.
  TestSupport::MessageBoxCapture boxes;
  EXPECT_FALSE(CreateDataPackComponentInMemory(InMemory(good.substr(0, 500)),
                                               TFileName("ProgDir:short.edat"), true));
  refptr<TNativeFileStream> stream =
      Vfs().OpenNativeStream(TFileName("ProgDir:pack.edat"), FileOpenRead, nullptr, nullptr);
  EXPECT_FALSE(CreateDataPackComponent(stream, 2000, 5000, TFileName("ProgDir:pack.edat")));
  EXPECT_EQ(BoxTexts(boxes),
            "Quit game ? | Malformed datapack (ProgDir:\\short.edat)\nQuit game ? | Bad read \n");
}

TEST_F(DataPackTest, FilesAreFoundWithoutRegardToCaseAndReadInRanges) {
  std::unique_ptr<TDataPackComponent> pack = OpenPack(MakePack(kFiles));
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->HasIndex());
  const TFileName name = TFileName::FromPath("A\\B.ndf");
  EXPECT_TRUE(pack->FileExists(name));
  std::uint32_t size = 0, time = 99;
  EXPECT_TRUE(pack->GetFileInfo(name, &size, &time));
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(time, 0u);
  int status = -1;
  refptr<TAbstractMemoryStream> stream =
      pack->OpenStream(TMountAliasToken("Pack"), name, FileOpenRead, 0, 0, status);
  ASSERT_TRUE(stream);
  EXPECT_EQ(Text(*stream), "bee");
  EXPECT_EQ(pack->GetCacheMisses(), 1u) << "exists, information, open: one walk";
  EXPECT_EQ(pack->GetCacheHits(), 2u);
  EXPECT_FALSE(pack->FileExists(TFileName::FromPath("a\\b")));
  EXPECT_TRUE(pack->FileExists(TFileName::FromPath("maps"))) << "a file named like a folder";
  EXPECT_FALSE(pack->IsWritable());
  EXPECT_FALSE(pack->DeleteFile(name));

  const TFileName map = TFileName::FromPath("maps\\one.win");
  struct Range {
    std::uint32_t offset, length;
    const char *expected;
  };
  for (const Range &range : {Range{0, 0, "first map"}, Range{0, 100, "first map"},
                             Range{6, 0, "map"}, Range{6, 2, "ma"}, Range{9, 0, ""}}) {
    refptr<TAbstractMemoryStream> part =
        pack->OpenStream(TMountAliasToken(), map, FileOpenRead, range.offset, range.length, status);
    ASSERT_TRUE(part) << range.offset << "+" << range.length;
    EXPECT_EQ(status, FileStatusDone);
    EXPECT_EQ(Text(*part), range.expected) << range.offset << "+" << range.length;
  }
  EXPECT_EQ(pack->OpenStream(TMountAliasToken(), map, FileOpenRead, 10, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusReadError) << "an offset beyond the file fails";
  EXPECT_EQ(pack->OpenStream(TMountAliasToken(), map, FileOpenWrite, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusWriteRefused);
  EXPECT_EQ(pack->OpenStream(TMountAliasToken(), map, FileOpenRead | 8, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusModeRefused);
  EXPECT_EQ(pack->OpenStream(TMountAliasToken(), TFileName::FromPath("nope"), 1, 0, 0, status),
            nullptr);
  EXPECT_EQ(status, FileStatusNotFound);
  refptr<TAbstractMemoryStream> empty = pack->OpenStream(
      TMountAliasToken(), TFileName::FromPath("empty.txt"), FileOpenRead, 0, 0, status);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST_F(DataPackTest, ReadHandlesAndNativeStreamsReadInsideThePackFile) {
  std::unique_ptr<TDataPackComponent> pack = OpenPack(MakePack(kFiles));
  ASSERT_TRUE(pack);
  const TFileName map = TFileName::FromPath("Maps\\One.win");
  int status = -1;
  std::unique_ptr<TAbstractReadHandle> handle = pack->OpenReadHandle(map, status);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->GetLength(), 9u);
  char buffer[16] = {};
  EXPECT_EQ(handle->Read(buffer, 5, 6), 3u) << "only what is left of the file";
  EXPECT_EQ(std::string(buffer, 3), "map");
  EXPECT_EQ(handle->Read(buffer, 5, 9), 0u);
  EXPECT_EQ(handle->Read(buffer, 5, 50), 0u);
  EXPECT_EQ(pack->OpenReadHandle(TFileName::FromPath("none"), status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound);

  std::uint32_t offset = 0, size = 0;
  refptr<TNativeFileStream> native =
      pack->OpenNativeStream(TMountAliasToken("P"), map, FileOpenRead, offset, size, status);
  ASSERT_TRUE(native);
  EXPECT_EQ(size, 9u);
  EXPECT_GT(offset, 1037u);
  native->SetPosition(offset);
  // The pack's own reads do not move the native stream's position.
  EXPECT_EQ(handle->Read(buffer, 4, 0), 4u);
  char fromNative[9];
  native->Read(fromNative, 9);
  EXPECT_EQ(std::string(fromNative, 9), "first map");
  EXPECT_EQ(pack->OpenNativeStream(TMountAliasToken(), map, 2, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusWriteRefused);
  EXPECT_EQ(pack->OpenNativeStream(TMountAliasToken(), map, 8, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusModeRefused);

  // A pack lying at an offset inside a larger file.
  const std::string inner = MakePack({{"inner.txt", "nested"}});
  ASSERT_TRUE(temporary_.WriteFile("outer.bin", std::string(100, '#') + inner + "trailer"));
  refptr<TNativeFileStream> outer =
      Vfs().OpenNativeStream(TFileName("ProgDir:outer.bin"), FileOpenRead, nullptr, nullptr);
  std::unique_ptr<TDataPackComponent> nested = CreateDataPackComponent(
      outer, 100, static_cast<std::uint32_t>(inner.size()), TFileName("ProgDir:outer.bin"));
  ASSERT_TRUE(nested);
  EXPECT_EQ(Text(*nested->OpenStream(TMountAliasToken(), TFileName::FromPath("inner.txt"), 1, 0, 0,
                                     status)),
            "nested");
}

TEST_F(DataPackTest, ThreadsShareOnePackFile) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 16; ++i) {
    files.push_back(
        {"Shared\\File" + std::to_string(i) + ".bin", std::string(100 + i, char('a' + i))});
  }
  std::unique_ptr<TDataPackComponent> pack = OpenPack(MakePack(files));
  ASSERT_TRUE(pack);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        const auto &[name, content] = files[(t * 5 + round) % files.size()];
        const TFileName fileName = TFileName::FromPath(name.c_str());
        int status = 0;
        refptr<TAbstractMemoryStream> stream =
            pack->OpenStream(TMountAliasToken(), fileName, FileOpenRead, 0, 0, status);
        std::unique_ptr<TAbstractReadHandle> handle = pack->OpenReadHandle(fileName, status);
        std::string read(content.size(), '\0');
        if (!stream || !handle || Content(*stream) != content ||
            handle->Read(read.data(), static_cast<std::uint32_t>(read.size()), 0) != read.size() ||
            read != content) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DataPackTest, InMemoryPacksShareOrCopyTheirBytes) {
  const std::string bytes = MakePack(kFiles, true);
  refptr<TAbstractMemoryStream> memory = InMemory(bytes);
  std::unique_ptr<TDataPackComponentInMemory> shared =
      CreateDataPackComponentInMemory(memory, TFileName("Mem:pack.edat"), true);
  ASSERT_TRUE(shared);
  const TFileName name = TFileName::FromPath("maps\\sub\\three.NDF");
  int status = -1;
  refptr<TAbstractMemoryStream> view =
      shared->OpenStream(TMountAliasToken("Mem"), name, FileOpenRead, 0, 0, status);
  ASSERT_TRUE(view);
  EXPECT_EQ(Text(*view), "3");
  const auto *base = static_cast<const unsigned char *>(memory->GetData());
  const auto *data = static_cast<const unsigned char *>(view->GetData());
  EXPECT_TRUE(data > base && data < base + bytes.size()) << "served from the pack's memory";
  TQelString<char> description;
  view->GetDescription(description);
  EXPECT_EQ(description.ToLower().ToStdString(), "mem:\\maps\\sub\\three.ndf");

  std::unique_ptr<TDataPackComponentInMemory> copying =
      CreateDataPackComponentInMemory(memory, TFileName("Mem:pack.edat"), false);
  refptr<TAbstractMemoryStream> copy = copying->OpenStream(
      TMountAliasToken(), TFileName::FromPath("maps\\one.win"), FileOpenRead, 6, 0, status);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Text(*copy), "map");
  EXPECT_FALSE(static_cast<const unsigned char *>(copy->GetData()) >= base &&
               static_cast<const unsigned char *>(copy->GetData()) < base + bytes.size());

  EXPECT_EQ(shared->OpenReadHandle(name, status), nullptr);
  EXPECT_EQ(status, FileStatusNotAvailable);
  EXPECT_EQ(shared->OpenReadHandle(TFileName::FromPath("none"), status), nullptr);
  EXPECT_EQ(status, FileStatusNotFound);
  std::uint32_t offset = 0, size = 0;
  EXPECT_EQ(shared->OpenNativeStream(TMountAliasToken(), name, 1, offset, size, status), nullptr);
  EXPECT_EQ(status, FileStatusNotAvailable);
  EXPECT_EQ(shared->OpenStream(TMountAliasToken(), name, FileOpenWrite, 0, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusNotAvailable);
  EXPECT_EQ(shared->OpenStream(TMountAliasToken(), name, FileOpenRead, 2, 0, status), nullptr);
  EXPECT_EQ(status, FileStatusReadError);

  // Shared streams keep the pack's memory alive.
  memory = nullptr;
  shared.reset();
  copying.reset();
  EXPECT_EQ(Text(*view), "3");
}

TEST_F(DataPackTest, ListingFindsFilesDirectlyInOrBelowAFolder) {
  std::unique_ptr<TDataPackComponent> pack = OpenPack(MakePack(kFiles));
  ASSERT_TRUE(pack);
  auto list = [&](const char *directory, const char *extension, bool recursive) {
    TFileListCollector collector{TMountAliasToken("P")};
    pack->ListDirectory(collector, TFileName::FromPath(directory),
                        extension ? TFileExtension(extension) : TFileExtension(), recursive);
    std::vector<std::string> names;
    for (const TFileName &name : collector.GetNames()) {
      names.push_back(name.ToString().ToLower().ToStdString());
    }
    return names;
  };
  EXPECT_EQ(list("maps", nullptr, false),
            (std::vector<std::string>{"p:\\maps\\one.win", "p:\\maps\\two.ndf"}));
  EXPECT_EQ(list("MAPS", nullptr, true),
            (std::vector<std::string>{"p:\\maps\\one.win", "p:\\maps\\sub\\three.ndf",
                                      "p:\\maps\\two.ndf"}));
  EXPECT_EQ(list("maps", "ndf", true),
            (std::vector<std::string>{"p:\\maps\\sub\\three.ndf", "p:\\maps\\two.ndf"}));
  EXPECT_EQ(list("", nullptr, false), (std::vector<std::string>{"p:\\empty.txt", "p:\\maps"}));
  EXPECT_EQ(list("", nullptr, true).size(), kFiles.size());
  EXPECT_TRUE(list("nothing", nullptr, true).empty());
  EXPECT_TRUE(list("Map", nullptr, true).empty()) << "a folder is a whole component";
}

TEST_F(DataPackTest, PacksJoinAndLeaveTheComponentOfAnAlias) {
  const TMountAliasToken alias("GameData");
  auto *disk = new FakeComponent("disk");
  disk->With("a\\b.ndf");
  Vfs().Mount(alias, disk);
  std::unique_ptr<TDataPackComponent> first = OpenPack(MakePack({{"a\\b.ndf", "from pack"}}));
  std::unique_ptr<TDataPackComponent> second =
      OpenPack(MakePack({{"a\\b.ndf", "newer"}}), "second.edat");
  ASSERT_TRUE(first && second);
  TDataPackComponent *firstPack = first.get();
  EXPECT_FALSE(RemoveComponentFromAlias(alias, firstPack)) << "not a union: nothing changes";
  EXPECT_EQ(Vfs().FindComponent(alias), disk);

  ASSERT_TRUE(AddComponentToAlias(alias, first.release()));
  auto *members = dynamic_cast<TFileSystemComponentUnion *>(Vfs().FindComponent(alias));
  ASSERT_NE(members, nullptr) << "a union took the disk's place";
  EXPECT_EQ(members->GetCount(), 2u);
  EXPECT_EQ(members->Get(1), disk);
  EXPECT_EQ(Text(*Vfs().OpenStream(TFileName("GameData:A/B.ndf"), FileOpenRead)), "from pack");

  TDataPackComponent *secondPack = second.get();
  ASSERT_TRUE(AddComponentToAlias(alias, second.release()));
  EXPECT_EQ(members->Get(0), secondPack) << "the newest pack is searched first";
  EXPECT_EQ(Text(*Vfs().OpenStream(TFileName("GameData:a/b.ndf"), FileOpenRead)), "newer");
  EXPECT_TRUE(RemoveComponentFromAlias(alias, secondPack));
  delete secondPack;
  EXPECT_EQ(Text(*Vfs().OpenStream(TFileName("GameData:a/b.ndf"), FileOpenRead)), "from pack");
  EXPECT_FALSE(AddComponentToAlias(TMountAliasToken("Unmounted"), firstPack));
}

} // namespace
} // namespace Qelvane::FilesTest
