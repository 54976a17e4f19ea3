// Fuzzes the load of a state machine module as a saved game holds it: the stream form of its
// state stack (identifiers, then each state's chunk and raw record, then its flags) followed by
// its physical form (the order record and the counters). Any bytes load or are refused without
// reading past them or reserving for a count the bytes cannot hold; a refused stack leaves the
// module without states; what a load accepted saves to bytes that load back the same.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UniteStateKordaneOrderPlayerWithTarget.h"
#include "ia/unit/OrderType.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// An order-carrying state with a target under a movement identifier, so that the fuzzed stacks
// mix the 26-byte record with the building states' records.
class FuzzOrderPlayer final : public TUniteStateKordane_OrderPlayerWithTarget {
public:
  explicit FuzzOrderPlayer(IUnitStateStack *module)
      : TUniteStateKordane_OrderPlayerWithTarget(module) {
    SetKind(UnitStateId::Move);
  }
};

struct FuzzSetUp {
  FuzzSetUp() {
    SetGameType(kGameTypeKordane);
    TUnitStateFactory::Register(UnitStateId::Move, &MakeUnitState<FuzzOrderPlayer>);
    TUnitStateFactory::Register(UnitStateId::MoveAlias2, &MakeUnitState<FuzzOrderPlayer>);
  }
};

std::string ModuleFuzzBytes(TStateMachineModule &module) {
  TMemoryStream stream;
  module.FillState(stream);
  {
    TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
    module.FillState(writer, nullptr);
  }
  return std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

std::string ModuleFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  static const FuzzSetUp setUp;
  TStateMachineModule module;
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  loaded = module.LoadStack(stream);
  QEL_FUZZ_CHECK(loaded || module.GetStates().empty());
  if (loaded) {
    TPhysicalSaveReader reader(stream, nullptr);
    module.LoadState(reader, nullptr);
    loaded = !reader.HasFailed();
  }
  return loaded ? ModuleFuzzBytes(module) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  static const FuzzSetUp setUp;
  TStateMachineModule empty;
  seeds.Add("empty", ModuleFuzzBytes(empty));

  TStateMachineModule module;
  module.PushNewState(UnitStateId::BatimentStand);
  module.PushNewState(UnitStateId::BatimentAttack);
  TOrderParams params;
  module.SetOrder(TOrderType::Attack, {1.0f, 2.0f, 3.0f}, TModularUnitId(), params, 2);
  seeds.Add("building", ModuleFuzzBytes(module));

  TStateMachineModule moving;
  if (auto *state = static_cast<TUniteState *>(moving.PushNewState(UnitStateId::Move))) {
    state->InitOrder(3, 2, 0);
  }
  moving.PushNewState(UnitStateId::MoveAlias2);
  seeds.Add("moving", ModuleFuzzBytes(moving));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::ModuleFuzzReload);
  return 0;
}
