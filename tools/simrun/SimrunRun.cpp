#include "tools/simrun/SimrunRun.h"

#include "core/runtime/RandomGenerator.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StateDigest.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/World.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

#include <memory>
#include <vector>

namespace Qelvane::Simrun {
namespace {

// Jittered frames last between these many seconds: from a fast display to a slow one.
constexpr float kSimrunJitterShortest = 0.01f;
constexpr float kSimrunJitterLongest = 0.1f;

std::uint32_t SimrunUnitCount() {
  return IA::GetUnitsInSaveableIdOrder().size();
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

// The fixture kinds, and how many of the units made in turn are of the second one.
constexpr const char *kSimrunSquadKind = "$/Tests/SimrunUnits/SimrunSquadKind";
constexpr const char *kSimrunDepotKind = "$/Tests/SimrunUnits/SimrunDepotKind";
constexpr std::uint32_t kSimrunUnitsPerDepot = 3;
// The creation parameter the squad's selector reads, and how many values it chooses among.
constexpr std::int32_t kSimrunSelectorParameter = 5;
constexpr std::uint32_t kSimrunSelectorValues = 3;

IA::TModularUnitDescriptor *SimrunKind(const char *name) {
  refptr<IA::TModularUnitDescriptor> kind;
  TNdfDatabase::GetObjectAs<IA::TModularUnitDescriptor>(TNdfName(name), kind);
  return kind.Get();
}

// The fixture units of one run: made in the world once it exists, taken out before it goes.
class TSimrunFixtureUnits {
public:
  explicit TSimrunFixtureUnits(std::uint32_t count) {
    IA::TModularUnitDescriptor *squad = count != 0 ? SimrunKind(kSimrunSquadKind) : nullptr;
    IA::TModularUnitDescriptor *depot = count != 0 ? SimrunKind(kSimrunDepotKind) : nullptr;
    if (count != 0 && (squad == nullptr || depot == nullptr)) {
      std::fprintf(stderr, "simrun: the fixture unit kinds are not loaded\n");
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      IA::TModularUnitDynamicParameters request;
      request.CreationKind = IA::TModularUnitDynamicParameters::kKindGroupCreation;
      IA::TUnitCreationParameters params;
      params.Set(kSimrunSelectorParameter, IA::TUnitCreationParameters::kAnyModule,
                 static_cast<std::int32_t>(i % kSimrunSelectorValues));
      IA::TModularUnitDescriptor &kind = i % kSimrunUnitsPerDepot == kSimrunUnitsPerDepot - 1 ? *depot : *squad;
      if (IA::TModularUnitInstance *unit =
              IA::CreateUnitWithNewHandle(request, params, kind, IA::kUnitCreationAllOptions)) {
        Units.push_back(unit);
      }
    }
  }
  ~TSimrunFixtureUnits() {
    for (auto unit = Units.rbegin(); unit != Units.rend(); ++unit) {
      IA::DestroyCreatedUnit(*unit);
    }
  }
  TSimrunFixtureUnits(const TSimrunFixtureUnits &) = delete;
  TSimrunFixtureUnits &operator=(const TSimrunFixtureUnits &) = delete;

private:
  std::vector<IA::TModularUnitInstance *> Units;
};

} // namespace

std::uint32_t RunSimulation(const TSimrunOptions &options, std::FILE *out) {
  const TSimrunUnitBank unitBank;
  auto tokens = std::make_unique<IA::Message::TMessageDispatcher>();
  IA::TNativeGameFlow flow(options.Seed);
  const TSimrunFixtureUnits units(options.Units);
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
