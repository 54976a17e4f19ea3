// Fuzzes the load of a unit's scanner record, which comes from saved games: any bytes load or are
// refused without reading past them, a refused load leaves the scanner as it was, and what a load
// accepted saves to bytes that load back the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/placement/Scanner.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string ScannerFuzzBytes(const TScanner &scanner) {
  return SaveToBytes([&](TSaveWriter &writer) { scanner.WriteRawState(writer); });
}

std::string ScannerFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TScanner scanner(nullptr);
  const std::string before = ScannerFuzzBytes(scanner);
  TBytesSaveReader bytes(data, size);
  loaded = scanner.ReadRawState(bytes.Get());
  QEL_FUZZ_CHECK(loaded || ScannerFuzzBytes(scanner) == before);
  return loaded ? ScannerFuzzBytes(scanner) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TScanner scanner(nullptr);
  seeds.Add("fresh", ScannerFuzzBytes(scanner));
  scanner.SetScanValue(12.5f);
  scanner.SwitchOff();
  seeds.Add("fake", ScannerFuzzBytes(scanner));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::ScannerFuzzReload);
  return 0;
}
