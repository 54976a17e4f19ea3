// What the state-machine tests share: a world with units that carry a real state machine module
// (registered under a handle, so that states find their unit), factory rows set for the length
// of a test, and a unit state that records the calls it gets.
#pragma once

#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UniteState.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/StateMachineService.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::StateMachineTest {

// Sets a factory row for the scope and restores the previous maker after it.
class ScopedStateRow {
public:
  ScopedStateRow(std::uint16_t id, TUnitStateMaker maker)
      : Id(id), Previous(TUnitStateFactory::Register(id, maker)) {}
  ~ScopedStateRow() { TUnitStateFactory::Register(Id, Previous); }
  ScopedStateRow(const ScopedStateRow &) = delete;
  ScopedStateRow &operator=(const ScopedStateRow &) = delete;

private:
  std::uint16_t Id;
  TUnitStateMaker Previous;
};

// The calls of every recording state, in order: "<call><kind>".
inline std::vector<std::string> &CallLog() {
  static std::vector<std::string> log;
  return log;
}

// A unit state of a chosen kind that records its calls; behaviour hooks are optional.
class RecordingState : public TUniteState {
public:
  // The kind the next made recording state takes.
  static std::uint16_t &NextKind() {
    static std::uint16_t kind = 1;
    return kind;
  }
  static int &Alive() {
    static int alive = 0;
    return alive;
  }
  explicit RecordingState(IUnitStateStack *module) : TUniteState(module) {
    SetKind(NextKind());
    ++Alive();
  }
  ~RecordingState() override { --Alive(); }
  bool Execute() override {
    Note("execute");
    return OnExecute ? OnExecute(*this) : false;
  }
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *) override {
    Note("event" + std::to_string(kind) + "@");
    return HandledEvent == kind;
  }
  void OnLeave() override {
    TUniteState::OnLeave();
    Note("leave");
  }
  void Start() override { Note("start"); }
  void OnOrderFinished() override { Note("finished"); }
  void OnTargetFinderDone() override { Note("finder"); }
  void OnTick() override { Note("tick"); }
  void ReconnectSignals() override { Note("reconnect"); }
  void Note(const std::string &call) { CallLog().push_back(call + std::to_string(GetKind())); }

  std::function<bool(RecordingState &)> OnExecute;
  std::int32_t HandledEvent = -1;
};

// A world whose units carry a state machine module.
class StateMachineWorld : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitTest::UnitWorld::SetUp();
    Service = StateMachine::TStateMachineService::Create(3);
    CallLog().clear();
  }
  void TearDown() override {
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
    for (std::size_t i = 0; i < Machines.size(); ++i) {
      Machines[i]->ShutdownStates();
      bank->UnregisterUnit(MachineUnits[i]->GetId(), MachineUnits[i]);
    }
    // States hold killable pointers to the units: they go before the units, which die unkilled.
    Service->DeleteQueuedStates();
    MachineUnits.clear();
    UnitTest::UnitWorld::TearDown();
    Machines.clear();
    StateMachine::TStateMachineService::Destroy();
  }
  // A unit under a handle with a state machine module (of the descriptor, when given).
  TStateMachineModule &MakeMachine(const TStateMachineModuleDescriptor *descriptor = nullptr) {
    TBaseUnite &unit = MakeUnit();
    Machines.push_back(std::make_unique<TStateMachineModule>(descriptor));
    TStateMachineModule &machine = *Machines.back();
    unit.AttachModule(TModuleNameToken("StateMachine"), &machine, false);
    unit.CreateStateMachine();
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
    const TModularUnitId id = bank->AllocateId(0);
    unit.SetId(id);
    bank->RegisterUnit(id, &unit);
    machine.SetUnitId(id);
    MachineUnits.push_back(&unit);
    return machine;
  }
  TBaseUnite &UnitOf(const TStateMachineModule &machine) {
    for (std::size_t i = 0; i < Machines.size(); ++i) {
      if (Machines[i].get() == &machine) {
        return *MachineUnits[i];
      }
    }
    return *MachineUnits.front();
  }
  // Pushes a recording state of the kind.
  RecordingState &Push(TStateMachineModule &machine, std::uint16_t kind) {
    RecordingState::NextKind() = kind;
    auto *state = new RecordingState(&machine);
    machine.PushState(state);
    return *state;
  }

  StateMachine::TStateMachineService *Service = nullptr;
  std::vector<std::unique_ptr<TStateMachineModule>> Machines;
  std::vector<TBaseUnite *> MachineUnits;
};

} // namespace Qelvane::IA::StateMachineTest
