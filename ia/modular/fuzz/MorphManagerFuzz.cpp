// Fuzzes the load of a unit's morph state, which comes from saved games: any bytes load or are
// refused without reading past them, a refused load leaves the manager as it was, and what a load
// accepted saves to bytes that load back the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modular/MorphManager.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string MorphFuzzBytes(const TMorphManager &manager) {
  return SaveToBytes([&](TSaveWriter &writer) { manager.FillState(writer); });
}

std::string MorphFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TMorphManager manager(4.0f);
  const std::string before = MorphFuzzBytes(manager);
  TBytesSaveReader bytes(data, size);
  loaded = manager.LoadState(bytes.Get());
  QEL_FUZZ_CHECK(loaded || MorphFuzzBytes(manager) == before);
  return loaded ? MorphFuzzBytes(manager) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("fresh", MorphFuzzBytes(TMorphManager(4.0f)));
  seeds.Add("moving", std::string("\x01\x01\x01", 3));
  seeds.Add("loaded-without-reevaluation", std::string("\x01\x00\x00", 3));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::MorphFuzzReload);
  return 0;
}
