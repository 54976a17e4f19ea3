// Fuzzes the state-machine service's load, which reads saved games from disk: damaged
// registrations are refused or loaded, never reading past their bytes nor leaving an empty entry
// in a row, and registrations that loaded save bytes that load again into the same bytes.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/unit/StateMachineService.h"
#include "ia/world/World.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
using StateMachine::TStateMachineService;
namespace {

// A unit's state machine module: a stack of two plain states.
class StateServiceFuzzStack final : public TModuleInstance, public IUnitStateStack {
public:
  ~StateServiceFuzzStack() override {
    for (TModularUnitState *state : States) {
      delete state;
    }
  }
  TModularUnitId GetUnitId() const override { return Unit; }
  evector<TModularUnitState *> &GetStates() override { return States; }
  TModularUnitState *CreateState(std::uint16_t) override { return new TModularUnitState(this); }
  TModularUnitId Unit;
  evector<TModularUnitState *> States;
};

// A world of the tactical game with one unit whose stack holds two states, and the service with
// three rows; made once for the whole run and kept to the end of the process.
struct StateServiceFuzzWorld {
  static constexpr std::uint32_t kRows = 3;
  StateServiceFuzzWorld() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(nullptr);
    Dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    Unit = std::make_unique<TBaseUnite>(true);
    Stack.Unit = bank->AllocateId(0);
    Unit->SetId(Stack.Unit);
    bank->RegisterUnit(Stack.Unit, Unit.get());
    Unit->AttachModule(TModuleNameToken("StateMachine"), &Stack, false);
    Stack.States.push_back(Stack.CreateState(1));
    Stack.States.push_back(Stack.CreateState(2));
    TStateMachineService::Create(kRows);
  }
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TMaskorrMessageDispatcher> Dispatcher;
  StateServiceFuzzStack Stack;
  std::unique_ptr<TBaseUnite> Unit;
};

StateServiceFuzzWorld &StateServiceFuzzSetUp() {
  static StateServiceFuzzWorld *world = new StateServiceFuzzWorld();
  return *world;
}

std::string StateServiceFuzzBytes() {
  TMemoryStream stream;
  {
    TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
    TChunkSaveWriter chunk(physical);
    TStateMachineService::GetInstance()->FillState(chunk);
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// The registrations read from the bytes, saved again; false when the load refused them.
bool StateServiceFuzzReload(const void *data, std::size_t size, std::string &resaved) {
  TStateMachineService *service = TStateMachineService::GetInstance();
  service->ClearRows();
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  bool loaded = false;
  {
    TPhysicalSaveReader physical(stream, nullptr);
    TChunkSaveReader chunk(physical);
    loaded = service->LoadState(chunk) && !chunk.HasFailed();
  }
  service->OnSaveLoadEnd();
  for (std::uint32_t row = 0; row < service->GetRowCount(); ++row) {
    for (TModularUnitState *state : service->GetRow(row)) {
      QEL_FUZZ_CHECK(state != nullptr);
    }
  }
  if (loaded) {
    resaved = StateServiceFuzzBytes();
  }
  return loaded;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  StateServiceFuzzWorld &world = StateServiceFuzzSetUp();
  TStateMachineService *service = TStateMachineService::GetInstance();
  seeds.Add("empty", StateServiceFuzzBytes());
  service->RegisterState(world.Stack.States[0], 0);
  service->RegisterState(world.Stack.States[1], 2);
  service->RegisterState(world.Stack.States[1], 2);
  service->SetSavedFlag();
  seeds.Add("registered", StateServiceFuzzBytes());
  service->ClearRows();
  service->ClearSavedFlag();
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  Fuzz::StateServiceFuzzSetUp();
  std::string resaved;
  if (!Fuzz::StateServiceFuzzReload(data, size, resaved)) {
    return 0;
  }
  std::string again;
  QEL_FUZZ_CHECK(Fuzz::StateServiceFuzzReload(resaved.data(), resaved.size(), again));
  QEL_FUZZ_CHECK(again == resaved);
  return 0;
}
