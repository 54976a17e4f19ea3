// Fuzzes the collision agent's load, which reads saved games: any bytes load a whole record or
// nothing, never reading past the bytes; what loaded is written again at its fixed size.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/movement/LandCollisionAgent.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string CollisionAgentFuzzBytes(const IA::TLandCollisionAgent &agent) {
  TMemoryStream stream;
  {
    IA::TStreamSaveWriter writer(stream);
    agent.FillState(writer);
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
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
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  IA::TStreamSaveReader reader(stream);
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
