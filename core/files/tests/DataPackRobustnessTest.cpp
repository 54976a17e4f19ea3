// Packs come from outside the program: every reader must survive any bytes. A corpus of packs made
// by the test writer is cut short and corrupted byte by byte; each damaged pack is opened and used
// like the game uses a pack, and must be refused or served without reading outside its bytes and
// without hanging (the sanitizer build runs this test).
#include "core/files/DataPackReadHandle.h"
#include "core/files/FileListCollector.h"
#include "core/files/tests/DataPackTestSupport.h"

#include <random>

namespace Qelvane::FilesTest {
namespace {

using TestSupport::DataPackWriter;

const std::vector<std::string> kNames = {
    "Maps",     "Maps\\One.win", "Maps\\Two.ndf",   "Maps\\Sub\\Three.ndf",
    "a\\b.NDF", "Empty.txt",     "Units\\Tank.ndf", "Units\\Truck.ndf"};

std::vector<std::string> Corpus() {
  std::vector<std::string> corpus;
  for (bool namesBefore : {false, true}) {
    DataPackWriter writer;
    writer.SetNamesBeforeLeaves(namesBefore);
    for (const std::string &name : kNames) {
      writer.AddFile(name, name == "Empty.txt" ? std::string() : "content of " + name);
    }
    corpus.push_back(writer.Build());
  }
  DataPackWriter single;
  single.SetAlignment(0);
  single.AddFile("only.bin", std::string(40, 'o'));
  corpus.push_back(single.Build());
  DataPackWriter many;
  many.SetAlignment(512);
  for (int i = 0; i < 24; ++i) {
    many.AddFile("Dir" + std::to_string(i % 4) + "\\File" + std::to_string(i) + ".ndf",
                 std::string(static_cast<std::size_t>(i), 'm'));
  }
  corpus.push_back(many.Build());
  return corpus;
}

// Uses the pack as the game does; every answer must come from inside the pack's bytes.
void Exercise(TAbstractDataPackComponent &pack) {
  std::vector<TFileName> names;
  for (const std::string &name : kNames) {
    names.push_back(TFileName::FromPath(name.c_str()));
  }
  names.push_back(TFileName::FromPath("Dir1\\File5.ndf"));
  names.push_back(TFileName::FromPath("only.bin"));
  TFileListCollector listed{TMountAliasToken()};
  pack.ListDirectory(listed, TFileName(), TFileExtension(), true);
  pack.ListDirectory(listed, TFileName::FromPath("Maps"), TFileExtension("ndf"), false);
  for (const TFileName &name : listed.GetNames()) {
    names.push_back(name);
  }
  for (const TFileName &name : names) {
    std::uint32_t size = 0;
    if (!pack.FileExists(name) || !pack.GetFileInfo(name, &size, nullptr)) {
      continue;
    }
    int status = 0;
    for (std::uint32_t offset : {0u, size / 2, size}) {
      refptr<TAbstractMemoryStream> stream =
          pack.OpenStream(TMountAliasToken(), name, FileOpenRead, offset, 0, status);
      if (stream) {
        std::string bytes(stream->GetSize(), '\0');
        stream->ReadWithStatus(bytes.data(), stream->GetSize(), status);
      }
    }
    std::unique_ptr<TAbstractReadHandle> handle = pack.OpenReadHandle(name, status);
    if (handle) {
      std::string bytes(handle->GetLength(), '\0');
      handle->Read(bytes.data(), handle->GetLength(), 0);
    }
  }
}

class DataPackRobustnessTest : public DataPackTest {};

TEST_F(DataPackRobustnessTest, DamagedPacksAreRefusedOrServedSafely) {
  std::mt19937 random(20240611);
  int cases = 0;
  int accepted = 0;
  for (const std::string &original : Corpus()) {
    std::vector<std::string> damaged;
    // Cut short at every length around the header and through the index, then sparser.
    for (std::size_t length = 1000; length < original.size(); length += length < 1400 ? 1 : 7) {
      damaged.push_back(original.substr(0, length));
    }
    // Single bytes changed, anywhere but mostly in the header fields and the index.
    const std::size_t indexEnd = DataPackWriter::kHeaderSize +
                                 DataPackWriter::Get32(original, DataPackWriter::kIndexSizeOffset);
    for (int i = 0; i < 500; ++i) {
      std::string bytes = original;
      const std::size_t at = i % 4 == 0   ? random() % bytes.size()
                             : i % 4 == 1 ? 25 + random() % 24
                                          : DataPackWriter::kHeaderSize +
                                                random() % (indexEnd - DataPackWriter::kHeaderSize);
      bytes[at] = static_cast<char>(i % 3 == 0 ? bytes[at] ^ (1 << (random() % 8)) : random());
      damaged.push_back(std::move(bytes));
    }
    // Whole words of the index replaced: links pointing anywhere, backwards or far away.
    for (int i = 0; i < 150; ++i) {
      std::string bytes = original;
      const std::size_t at = DataPackWriter::kHeaderSize +
                             (random() % ((indexEnd - DataPackWriter::kHeaderSize) / 2)) * 2;
      const std::uint32_t values[] = {
          0u, 1u, 2u, 0xFFFFFFF8u, 0x7FFFFFFFu, 0x80000000u, static_cast<std::uint32_t>(random())};
      if (at + 4 <= indexEnd) {
        DataPackWriter::Put32(bytes, at, values[random() % 7]);
      }
      damaged.push_back(std::move(bytes));
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
      ++cases;
      TestSupport::MessageBoxCapture boxes;
      if (std::unique_ptr<TDataPackComponentInMemory> pack = CreateDataPackComponentInMemory(
              InMemory(damaged[i]), TFileName("Mem:damaged.edat"), i % 2 == 0)) {
        ++accepted;
        Exercise(*pack);
      }
      // Every eighth case also goes through a file and the shared native stream.
      if (i % 8 == 0) {
        if (std::unique_ptr<TDataPackComponent> pack = OpenPack(damaged[i], "damaged.edat")) {
          Exercise(*pack);
        }
      }
    }
  }
  EXPECT_GT(cases, 3000);
  EXPECT_GT(accepted, 0) << "some damage leaves a usable pack";
}

} // namespace
} // namespace Qelvane::FilesTest
