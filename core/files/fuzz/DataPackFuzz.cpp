// Fuzzes a data pack held in memory: the header check, the name index (validated, then walked by
// find, prefix and enumerate), listing and the served ranges, with shared and copied streams.
// The input is the pack's bytes; it is also walked as a bare index block.
#include "core/files/DataPackComponentInMemory.h"
#include "core/files/DataPackIndex.h"
#include "core/files/fuzz/DataPackFuzzSupport.h"
#include "core/runtime/FileName.h"
#include "core/testsupport/fuzz/FuzzStreams.h"

#include <cstring>

namespace Qelvane::Fuzz {
namespace {

struct TVisited {
  const unsigned char *Block;
  std::size_t Size;
  std::vector<std::string> Paths;
};

bool Visit(const TFileName &name, const unsigned char *payload, void *context) {
  auto &visited = *static_cast<TVisited *>(context);
  QEL_FUZZ_CHECK(payload >= visited.Block &&
                 payload + kDataPackEntrySize <= visited.Block + visited.Size);
  if (visited.Paths.size() < kDataPackFilesChecked) {
    visited.Paths.push_back(name.GetPathString('\\').ToStdString());
  }
  return true;
}

// The input as a bare index block: once accepted, every walk stays inside it. (A name handed out
// is the stored text read as a file name, which a stored text with a trailing or doubled '\' does
// not match, so it need not be found again.)
void ExerciseIndexBlock(const std::uint8_t *data, std::size_t size) {
  if (size > UINT32_MAX || !DataPackIndexValidate(data, std::uint32_t(size), kDataPackEntrySize)) {
    return;
  }
  TVisited visited{data, size, {}};
  DataPackIndexEnumerate(data, std::string(), kDataPackEntrySize, &Visit, &visited);
  for (const std::string &path : visited.Paths) {
    if (const unsigned char *payload =
            DataPackIndexFindFile(data, path.c_str(), kDataPackEntrySize)) {
      QEL_FUZZ_CHECK(payload >= data && payload + kDataPackEntrySize <= data + size);
    }
    std::string collected;
    const unsigned char *node =
        DataPackIndexFindPrefix(data, path.c_str(), collected, kDataPackEntrySize);
    QEL_FUZZ_CHECK(node == nullptr || (node >= data && node < data + size));
    const std::string folder = path.substr(0, path.find('\\'));
    DataPackIndexFindPrefix(data, folder.c_str(), collected, kDataPackEntrySize);
  }
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  for (const auto &[name, bytes] : DataPackSeeds()) {
    seeds.Add(name + ".edat", bytes);
  }
  TestSupport::DataPackWriter index;
  index.AddFile("Maps\\One.win", "1");
  index.AddFile("Maps\\Two.ndf", "22");
  index.AddFile("Units\\Tank.ndf", "333");
  seeds.Add("index-block", index.BuildIndex());
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > UINT32_MAX / 2) {
    return 0;
  }
  Fuzz::ExerciseIndexBlock(data, size);
  for (bool sharing : {true, false}) {
    refptr<TAbstractMemoryStream> stream(Fuzz::MemoryStreamOf(data, size).Get());
    if (std::unique_ptr<TDataPackComponentInMemory> pack =
            CreateDataPackComponentInMemory(stream, TFileName("Mem:fuzz.edat"), sharing)) {
      Fuzz::ExerciseDataPack(*pack);
    } else if (sharing) {
      // A refused pack is refused whichever way it would serve its files.
      QEL_FUZZ_CHECK(!CreateDataPackComponentInMemory(
          refptr<TAbstractMemoryStream>(Fuzz::MemoryStreamOf(data, size).Get()),
          TFileName("Mem:fuzz.edat"), false));
      break;
    }
  }
  return 0;
}
