// Fuzzes the physical load of a unit's scanner configuration, which comes from saved games and
// resynchronisations: any bytes load or are refused without reading past them, a refused load
// leaves the configuration as it was, and what a load accepted saves to bytes that load back the
// same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string ConfigurationFuzzBytes(TScannerConfiguration &configuration) {
  return SavePhysicalToBytes(
      [&](TPhysicalSaveWriter &writer) { configuration.FillState(writer, nullptr); });
}

std::string ConfigurationFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TScannerConfiguration configuration(nullptr);
  const std::string before = ConfigurationFuzzBytes(configuration);
  TPhysicalBytesSaveReader reader(data, size);
  configuration.LoadState(reader.Get(), nullptr);
  loaded = !reader.Get().HasFailed();
  QEL_FUZZ_CHECK(loaded || ConfigurationFuzzBytes(configuration) == before);
  return loaded ? ConfigurationFuzzBytes(configuration) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TScannerConfiguration configuration(nullptr);
  seeds.Add("fresh", ConfigurationFuzzBytes(configuration));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::ConfigurationFuzzReload);
  return 0;
}
