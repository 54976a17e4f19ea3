// Fuzzes the alliance table's load, which reads saved games and peers' states: damaged tables are
// refused with the table left whole, or loaded and written again, never reading past the bytes.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using IA::AlliancesManager::TAlliancesManager;

namespace {

std::string AlliancesFuzzBytes(const TAlliancesManager &table) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { table.FillState(writer); });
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
  IA::TBytesSaveReader bytes(data, size);
  IA::TStreamSaveReader &reader = bytes.Get();
  Fuzz::TAlliancesManager table;
  if (table.LoadState(reader) && !reader.HasFailed()) {
    (void)Fuzz::AlliancesFuzzBytes(table);
  }
  return 0;
}
