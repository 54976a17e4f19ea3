// Fuzzes the load of a unit's visibility record, which comes from saved games: any bytes load or
// are refused without reading past them, a refused load leaves the module as it was, and what a
// load accepted saves to bytes that load back the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string VisibilityFuzzBytes(const TVisibilityModule &module) {
  return SaveToBytes([&](TSaveWriter &writer) { module.WriteRawState(writer); });
}

std::string VisibilityFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TVisibilityModule module(nullptr);
  const std::string before = VisibilityFuzzBytes(module);
  TBytesSaveReader bytes(data, size);
  loaded = module.ReadRawState(bytes.Get());
  QEL_FUZZ_CHECK(loaded || VisibilityFuzzBytes(module) == before);
  return loaded ? VisibilityFuzzBytes(module) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TVisibilityModule module(nullptr);
  seeds.Add("fresh", VisibilityFuzzBytes(module));
  module.MarkSpotted(1);
  module.MarkIdentified(4);
  module.SetStealthFactor(2.0f);
  TVisibilityModule *modules[] = {&module};
  TVisibilityModule::UpdateAllVisibility(modules);
  seeds.Add("marked", VisibilityFuzzBytes(module));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::VisibilityFuzzReload);
  return 0;
}
