// Fuzzes the collision agent's load, which reads saved games: any bytes load a whole record or
// nothing, never reading past the bytes; what loaded is written again at its fixed size.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/movement/LandCollisionAgent.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string CollisionAgentFuzzBytes(const IA::TLandCollisionAgent &agent) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { agent.FillState(writer); });
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TLandCollisionAgent agent;
  seeds.Add("fresh", CollisionAgentFuzzBytes(agent));
  agent.Configure(120.0f, 90.0f, 0x21u, 77u, 3u);
  agent.FreeBox = {{-500, -400}, {900, 800}};
  seeds.Add("configured", CollisionAgentFuzzBytes(agent));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  IA::TBytesSaveReader bytes(data, size);
  IA::TStreamSaveReader &reader = bytes.Get();
  IA::TLandCollisionAgent agent;
  const bool loaded = agent.LoadState(reader);
  if (loaded != (size >= IA::TLandCollisionAgent::kSavedSize)) {
    __builtin_trap();
  }
  (void)agent.IsInsideFreeBox({0.0f, 0.0f});
  if (Fuzz::CollisionAgentFuzzBytes(agent).size() != IA::TLandCollisionAgent::kSavedSize) {
    __builtin_trap();
  }
  return 0;
}
