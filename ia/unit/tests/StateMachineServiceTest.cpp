// Unit states on their module's stack and the service that ticks them by row: changes made by
// states during a run, deferred deletion, state references, and the service's save.
#include "ia/unit/StateMachineService.h"

#include "core/files/MemoryStream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;
using StateMachine::TStateMachineService;

// A state machine module's stack whose factory makes logging states.
class StackModule final : public TModuleInstance, public IUnitStateStack {
public:
  TModularUnitId GetUnitId() const override { return Unit; }
  evector<TModularUnitState *> &GetStates() override { return States; }
  TModularUnitState *CreateState(std::uint16_t kind) override;
  ~StackModule() override {
    for (TModularUnitState *state : States) {
      delete state;
    }
  }
  TModularUnitId Unit;
  evector<TModularUnitState *> States;
  std::vector<std::string> Log;
};

class LoggingState final : public TModularUnitState {
public:
  LoggingState(StackModule *module, std::uint16_t kind) : TModularUnitState(module), Owner(module) {
    SetKind(kind);
  }
  void OnTick() override {
    Owner->Log.push_back("tick" + std::to_string(GetKind()));
    if (Tick) {
      Tick();
    }
  }
  void OnLeave() override { Owner->Log.push_back("leave" + std::to_string(GetKind())); }
  void OnResume(TModularUnitState *ended) override {
    Owner->Log.push_back("resume" + std::to_string(GetKind()) + "<" +
                         std::to_string(ended->GetKind()));
  }
  StackModule *Owner;
  std::function<void()> Tick;
};

TModularUnitState *StackModule::CreateState(std::uint16_t kind) {
  return new LoggingState(this, kind);
}

class StateService : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Service = TStateMachineService::Create(3);
  }
  void TearDown() override {
    TStateMachineService::Destroy();
    UnitWorld::TearDown();
  }
  LoggingState *Push(std::uint16_t kind) {
    auto *state = new LoggingState(&Module, kind);
    Module.States.push_back(state);
    return state;
  }
  TStateMachineService *Service = nullptr;
  StackModule Module;
};

TEST_F(StateService, ChangesDuringARunTakeEffectAfterIt) {
  LoggingState *a = Push(1);
  LoggingState *b = Push(2);
  LoggingState *late = Push(3);
  Service->RegisterState(a, 0);
  Service->RegisterState(b, 0);
  a->Tick = [&] {
    Service->UnregisterState(b, 0);
    Service->UnregisterState(a, 0);
    Service->RegisterState(late, 0);
  };
  Service->RunRow(0);
  EXPECT_EQ(Module.Log, std::vector<std::string>({"tick1", "tick2"}))
      << "a state leaving its row mid-run still runs once; one added is not called";
  a->Tick = nullptr;
  Module.Log.clear();
  Service->RunRow(0);
  EXPECT_EQ(Module.Log, std::vector<std::string>({"tick3"}));
  Service->UnregisterState(a, 0);
  EXPECT_EQ(Service->GetRow(0).size(), 1u) << "removing a state not in the row changes nothing";
}

TEST_F(StateService, ARunStartedFromATickLeavesTheChangesToTheOuterRun) {
  LoggingState *outer = Push(1);
  LoggingState *inner = Push(2);
  LoggingState *late = Push(3);
  LoggingState *after = Push(4);
  Service->RegisterState(outer, 0);
  Service->RegisterState(after, 0);
  Service->RegisterState(inner, 1);
  inner->Tick = [&] {
    Service->UnregisterState(after, 0);
    Service->RegisterState(late, 0);
  };
  outer->Tick = [&] { Service->RunRow(1); };
  Service->RunRow(0);
  EXPECT_EQ(Module.Log, std::vector<std::string>({"tick1", "tick2", "tick4"}))
      << "the outer row still runs as it stood when it began";
  EXPECT_EQ(Service->GetRow(0).size(), 2u);
  EXPECT_EQ(Service->GetRow(0)[1], late) << "then the changes made inside take effect";
}

TEST_F(StateService, FinishPopsAboveAndResumes) {
  LoggingState *bottom = Push(1);
  LoggingState *middle = Push(2);
  Push(3);
  EXPECT_EQ(middle->Finish(), 0u);
  EXPECT_EQ(Module.Log, std::vector<std::string>({"leave3", "leave2", "resume1<2"}));
  EXPECT_EQ(Module.States.size(), 1u);
  EXPECT_TRUE(middle->IsEnded());
  EXPECT_EQ(middle->Finish(), 0x8000u) << "already ended";
  Service->DeleteQueuedStates();
  TModularUnitState *pushed = bottom->PushState(7);
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(Module.States.back(), pushed);
  bottom->PopAbove();
  EXPECT_EQ(Module.States.size(), 1u);
  Service->DeleteQueuedStates();
}

TEST_F(StateService, StateReferences) {
  LoggingState *a = Push(1);
  LoggingState outside(&Module, 9);
  TMemoryStream stream;
  TModularUnitState::WriteStateRef(a, Module, stream);
  TModularUnitState::WriteStateRef(&outside, Module, stream);
  const std::int32_t negative = -1;
  stream.Write(&negative, 4);
  stream.SetPosition(0);
  EXPECT_EQ(TModularUnitState::ReadStateRef(Module, stream), a);
  EXPECT_EQ(TModularUnitState::ReadStateRef(Module, stream), nullptr) << "the stack size";
  EXPECT_EQ(TModularUnitState::ReadStateRef(Module, stream), nullptr) << "outside the stack";
  EXPECT_EQ(TModularUnitState::ReadStateRef(Module, stream), nullptr) << "no bytes left";
  TMemoryStream word;
  a->FillState(word);
  EXPECT_EQ(word.GetSize(), 2u);
}

// A unit registered in the bank whose state machine module is the test's stack.
class StateServiceSave : public StateService {
protected:
  void SetUp() override {
    StateService::SetUp();
    TBaseUnite &unit = MakeUnit();
    Bank = TModularUnitIdAllocatorBank::GetInstance();
    Module.Unit = Bank->AllocateId(0);
    unit.SetId(Module.Unit);
    Bank->RegisterUnit(Module.Unit, &unit);
    unit.AttachModule(TModuleNameToken("StateMachine"), &Module, false);
    Unit = &unit;
  }
  void TearDown() override {
    Bank->UnregisterUnit(Module.Unit, Unit);
    StateService::TearDown();
  }
  std::vector<std::uint8_t> Save() {
    TMemoryStream stream;
    {
      TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
      TChunkSaveWriter chunk(physical);
      Service->FillState(chunk);
    }
    const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
    return std::vector<std::uint8_t>(data, data + stream.GetSize());
  }
  bool Load(const std::vector<std::uint8_t> &bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0);
    TPhysicalSaveReader physical(stream, nullptr);
    TChunkSaveReader chunk(physical);
    const bool loaded = Service->LoadState(chunk);
    Service->OnSaveLoadEnd();
    return loaded;
  }
  TModularUnitIdAllocatorBank *Bank = nullptr;
  TBaseUnite *Unit = nullptr;
};

TEST_F(StateServiceSave, RegistrationsRoundTrip) {
  Push(1);
  LoggingState *second = Push(2);
  Service->RegisterState(second, 2);
  Service->SetSavedFlag();
  const std::vector<std::uint8_t> bytes = Save();
  Service->ClearRows();
  Service->ClearSavedFlag();
  ASSERT_TRUE(Load(bytes));
  ASSERT_EQ(Service->GetRowCount(), 3u);
  ASSERT_EQ(Service->GetRow(2).size(), 1u);
  EXPECT_EQ(Service->GetRow(2)[0], second) << "bound again to its unit's stack index";
  EXPECT_TRUE(Service->GetSavedFlag());
  EXPECT_FALSE(Service->IsSaveLoadInProgress());
}

using StateServiceSaveRobustness = StateServiceSave;

TEST_F(StateServiceSaveRobustness, DamagedSavesLoadOrAreRefused) {
  Service->RegisterState(Push(1), 0);
  Service->RegisterState(Push(2), 1);
  const std::vector<std::uint8_t> bytes = Save();
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = bytes;
      damaged[at] ^= flip;
      (void)Load(damaged);
      for (std::uint32_t row = 0; row < Service->GetRowCount(); ++row) {
        for (TModularUnitState *state : Service->GetRow(row)) {
          EXPECT_TRUE(state != nullptr) << "no empty registration survives the load";
        }
      }
    }
  }
  for (std::size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
    (void)Load(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
  }
}

} // namespace
} // namespace Qelvane::IA
