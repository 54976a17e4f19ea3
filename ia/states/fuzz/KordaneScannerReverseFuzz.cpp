// Fuzzes the load of a unit's reverse scanner record, which comes from saved games: any bytes load
// or are refused without reading past them, a refused load leaves the scanner as it was, and what
// a load accepted saves to bytes that load back the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/save/SavedBytes.h"
#include "ia/states/KordaneScannerReverse.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string ReverseFuzzBytes(const TKordaneScannerReverse &scanner) {
  return SaveToBytes([&](TSaveWriter &writer) { scanner.WriteRawState(writer); });
}

std::string ReverseFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TKordaneScannerReverse scanner(nullptr);
  const std::string before = ReverseFuzzBytes(scanner);
  TBytesSaveReader bytes(data, size);
  loaded = scanner.ReadRawState(bytes.Get());
  QEL_FUZZ_CHECK(loaded || ReverseFuzzBytes(scanner) == before);
  return loaded ? ReverseFuzzBytes(scanner) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TKordaneScannerReverse scanner(nullptr);
  seeds.Add("fresh", ReverseFuzzBytes(scanner));
  scanner.SwitchOff();
  scanner.SetScanValue(3.0f);
  seeds.Add("fake", ReverseFuzzBytes(scanner));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::ReverseFuzzReload);
  return 0;
}
