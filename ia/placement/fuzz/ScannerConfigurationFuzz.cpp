// Fuzzes the physical load of a unit's scanner configuration, which comes from saved games and
// resynchronisations: any bytes load or are refused without reading past them, a refused load
// leaves the configuration as it was, and what a load accepted saves to bytes that load back the
// same.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string ConfigurationFuzzBytes(TScannerConfiguration &configuration) {
  TMemoryStream stream;
  {
    TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
    configuration.FillState(writer, nullptr);
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

std::string ConfigurationFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TScannerConfiguration configuration(nullptr);
  const std::string before = ConfigurationFuzzBytes(configuration);
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TPhysicalSaveReader reader(stream, nullptr);
  configuration.LoadState(reader, nullptr);
  loaded = !reader.HasFailed();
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
