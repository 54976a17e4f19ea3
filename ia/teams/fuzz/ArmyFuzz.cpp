// Fuzzes the reader of saved armies on damaged bytes: any bytes load or are refused without
// reading outside them, and what a load accepted saves to bytes that load back the same.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/Army.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// The kinds saved armies may name (references to others are dropped on load); made on first use,
// after the core's start-up, and kept to the end of the process.
struct TArmyFuzzKinds {
  TUniteDescriptor Tank{9301}, Plane{9302};
};
TArmyFuzzKinds &ArmyFuzzKinds() {
  static TArmyFuzzKinds *kinds = new TArmyFuzzKinds;
  return *kinds;
}

std::string ArmyFuzzBytes(const TArmy &army) {
  TMemoryStream stream;
  army.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// The army the bytes hold, saved again; empty when the load refused them.
std::string ArmyFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  ArmyFuzzKinds();
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TArmy army;
  loaded = army.LoadState(stream);
  return loaded ? ArmyFuzzBytes(army) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TArmy army;
  seeds.Add("empty", ArmyFuzzBytes(army));
  army.Add(&ArmyFuzzKinds().Tank, 1.5f);
  army.Add(&ArmyFuzzKinds().Plane, 0.25f);
  seeds.Add("two kinds", ArmyFuzzBytes(army));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::ArmyFuzzReload);
  return 0;
}
