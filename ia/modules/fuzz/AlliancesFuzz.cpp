// Fuzzes the alliance table's load, which reads saved games and peers' states: damaged tables are
// refused with the table left whole, or loaded and written again, never reading past the bytes.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using IA::AlliancesManager::TAlliancesManager;

namespace {

std::string AlliancesFuzzBytes(const TAlliancesManager &table) {
  TMemoryStream stream;
  {
    IA::TStreamSaveWriter writer(stream);
    table.FillState(writer);
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TAlliancesManager table;
  seeds.Add("fresh", AlliancesFuzzBytes(table));
  table.SetAllie(1, 2);
  table.SetEnnemiBidirectionnel(3, 4);
  seeds.Add("relations", AlliancesFuzzBytes(table));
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
  IA::TStreamSaveReader reader(stream);
  Fuzz::TAlliancesManager table;
  if (table.LoadState(reader) && !reader.HasFailed()) {
    (void)Fuzz::AlliancesFuzzBytes(table);
  }
  return 0;
}
