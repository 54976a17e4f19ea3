#include "tools/simrun/SimrunRun.h"

#include "core/runtime/RandomGenerator.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StateDigest.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/world/World.h"

#include <memory>

namespace Qelvane::Simrun {
namespace {

// Jittered frames last between these many seconds: from a fast display to a slow one.
constexpr float kSimrunJitterShortest = 0.01f;
constexpr float kSimrunJitterLongest = 0.1f;

std::uint32_t SimrunUnitCount() {
  const IA::TGameWorld *world = IA::TGameWorldBank::GetBank().GetGameWorld(0);
  return world != nullptr ? world->UnitIds.GetIds().size() : 0;
}

// The unit identifier bank of one run: made from the loaded data before the world, gone after
// it, so that every run starts from fresh handles.
class TSimrunUnitBank {
public:
  TSimrunUnitBank() { IA::TModularUnitIdAllocatorBank::Create(); }
  ~TSimrunUnitBank() { IA::TModularUnitIdAllocatorBank::Destroy(); }
  TSimrunUnitBank(const TSimrunUnitBank &) = delete;
  TSimrunUnitBank &operator=(const TSimrunUnitBank &) = delete;
};

} // namespace

std::uint32_t RunSimulation(const TSimrunOptions &options, std::FILE *out) {
  const TSimrunUnitBank unitBank;
  auto tokens = std::make_unique<IA::Message::TMessageDispatcher>();
  IA::TNativeGameFlow flow(options.Seed);
  TRandomGenerator frames;
  frames.Seed(options.JitterSeed);
  const IA::TGameWorldBank &bank = IA::TGameWorldBank::GetBank();
  std::fprintf(stderr, "simrun: %u game worlds, %u controller slots, %d unit identifier pages\n",
               bank.GetGameWorldCount(), bank.GetControllerTableLength(),
               IA::TModularUnitIdAllocatorBank::GetInstance()->GetPageCount());
  std::uint32_t ticks = 0;
  const auto trace = [&] {
    if (ticks >= options.Ticks) {
      return;
    }
    ++ticks;
    char digest[MD5Digest::kTextLength + 1] = {};
    IA::ComputeStateDigest(flow.GetWorld()).ToText(digest);
    std::fprintf(out, "%d %s %u\n", flow.GetWorld().GetTimeDeterministe(), digest,
                 SimrunUnitCount());
  };
  while (ticks < options.Ticks) {
    const float seconds = options.Frames == TSimrunOptions::EFrames::Fixed
                              ? options.FrameSeconds
                              : frames.Range(kSimrunJitterShortest, kSimrunJitterLongest);
    flow.Frame(seconds, trace);
  }
  return flow.GetMostPendingItems();
}

} // namespace Qelvane::Simrun
