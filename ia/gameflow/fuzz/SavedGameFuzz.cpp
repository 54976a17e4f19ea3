// Fuzzes the native game flow's saved-game loader on damaged saves: the set-up and the world's
// save state load or are refused without reading outside their bytes, and a battle that loaded
// saves a game that loads again.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/world/World.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string SavedGameFuzzBytes(const TNativeGameFlow &flow) {
  TMemoryStream stream;
  flow.WriteSavedGame(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

std::unique_ptr<TNativeGameFlow> SavedGameFuzzLoad(const void *data, std::size_t size) {
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  return TNativeGameFlow::LoadSavedGame(stream);
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  SetSimulationThreadId(Platform::CurrentThreadId());
  TNativeGameFlow flow(3);
  seeds.Add("start", SavedGameFuzzBytes(flow));
  for (int i = 0; i < 5; ++i) {
    flow.GetWorld().RandomUnitFloat();
    flow.Tick();
  }
  seeds.Add("ticked", SavedGameFuzzBytes(flow));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  SetSimulationThreadId(Platform::CurrentThreadId());
  std::string resaved;
  {
    std::unique_ptr<IA::TNativeGameFlow> flow = Fuzz::SavedGameFuzzLoad(data, size);
    if (flow == nullptr) {
      return 0;
    }
    resaved = Fuzz::SavedGameFuzzBytes(*flow);
  }
  QEL_FUZZ_CHECK(Fuzz::SavedGameFuzzLoad(resaved.data(), resaved.size()) != nullptr);
  return 0;
}
