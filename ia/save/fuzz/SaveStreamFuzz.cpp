// Fuzzes the save-stream readers on damaged save files: a walk through nested chunks of any bytes
// never reads outside the stream or a chunk's own window, and a failed read stays failed.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// How deep the walk opens chunks inside chunks, and how many children it opens at each level.
constexpr int kSaveFuzzDepth = 4;
constexpr int kSaveFuzzChildren = 3;

std::string SaveFuzzBytes(TMemoryStream &stream) {
  std::string bytes(stream.GetSize(), '\0');
  stream.SetPosition(0);
  stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

void SaveFuzzWriteLevel(TSaveWriter &parent, int depth) {
  TChunkSaveWriter chunk(parent);
  chunk.WriteValue<std::int32_t>(depth);
  chunk.WriteValue<std::uint8_t>(7);
  if (depth > 0) {
    for (int i = 0; i < 2; ++i) {
      SaveFuzzWriteLevel(chunk, depth - 1);
    }
  }
}

// Reads what SaveFuzzWriteLevel writes, whatever the bytes say.
void SaveFuzzReadLevel(TChunkSaveReader &chunk, int depth) {
  chunk.ReadValue<std::int32_t>();
  chunk.ReadValue<std::uint8_t>();
  if (depth > 0) {
    for (int i = 0; i < kSaveFuzzChildren; ++i) {
      TChunkSaveReader child(chunk);
      SaveFuzzReadLevel(child, depth - 1);
    }
  }
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  for (int depth = 0; depth < kSaveFuzzDepth; ++depth) {
    TMemoryStream stream;
    {
      TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
      SaveFuzzWriteLevel(writer, depth);
    }
    seeds.Add("nested" + std::to_string(depth), SaveFuzzBytes(stream));
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  IA::TPhysicalSaveReader reader(stream, nullptr);
  {
    IA::TChunkSaveReader top(reader);
    Fuzz::SaveFuzzReadLevel(top, Fuzz::kSaveFuzzDepth - 1);
  }
  const bool failed = reader.HasFailed();
  // Once failed, the reader stays failed whatever is read next.
  reader.ReadValue<std::int32_t>();
  QEL_FUZZ_CHECK(!failed || reader.HasFailed());
  return 0;
}
