// The state machine module: orders reaching the states once per serial, events from the top of
// the stack down, the stack operations states call, the initial state, the factory's table, and
// the module's saved forms.
#include "ia/states/StateMachineModule.h"

#include "core/files/MemoryStream.h"
#include "ia/save/SavedBytes.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/StateMachineModuleDescriptor.h"
#include "ia/states/UniteStateKordaneInterpretOrderWithTarget.h"
#include "ia/states/UniteStateWhileOrder.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/OrderType.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace Qelvane::IA {
namespace {

using namespace StateMachineTest;

constexpr std::int32_t kKillGameplay = static_cast<std::int32_t>(EMessageTypeName::KillGameplayMessage);
constexpr std::int32_t kRemoveFromWorld =
    static_cast<std::int32_t>(EMessageTypeName::RemoveUnitFromWorldMessage);

class StateMachineModuleTest : public StateMachineWorld {
protected:
  TOrderParams Params;
};

TEST_F(StateMachineModuleTest, StatesSeeOnlyTheLastOrderOfATickAndOrdersSetWhileExecuting) {
  TStateMachineModule &machine = MakeMachine();
  RecordingState &root = Push(machine, 2);
  std::vector<std::int32_t> seen;
  root.OnExecute = [&](RecordingState &) {
    seen.push_back(machine.GetOrder().Type);
    return true;
  };
  machine.SetOrder(TOrderType::Move, {1, 2, 3}, TModularUnitId(), Params, 2);
  machine.SetOrder(TOrderType::Attack, {4, 5, 6}, TModularUnitId(), Params, 2);
  machine.ProcessOrderChange();
  EXPECT_EQ(seen, std::vector<std::int32_t>({TOrderType::Attack})) << "only the second order";
  EXPECT_EQ(machine.GetOrder().Serial, 2);
  machine.ProcessOrderChange();
  EXPECT_EQ(seen.size(), 1u) << "an order is offered once";

  // An order set from Execute is offered again in the same call.
  root.OnExecute = [&](RecordingState &) {
    seen.push_back(machine.GetOrder().Type);
    if (machine.GetOrder().Type == TOrderType::Move) {
      machine.SetOrder(TOrderType::Voir, {}, TModularUnitId(), Params, 2);
    }
    return true;
  };
  machine.SetOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  machine.ProcessOrderChange();
  EXPECT_EQ(seen, std::vector<std::int32_t>(
                      {TOrderType::Attack, TOrderType::Move, TOrderType::Voir}));

  machine.ReprocessOrder();
  machine.ProcessOrderChange();
  EXPECT_EQ(seen.back(), TOrderType::Voir) << "reprocessing offers the same order again";
  EXPECT_EQ(seen.size(), 4u);

  machine.ClearOrder();
  machine.ProcessOrderChange();
  EXPECT_EQ(seen.size(), 5u) << "dropping the order is a change (serial 0)";
  machine.ReprocessOrder();
  machine.ProcessOrderChange();
  EXPECT_EQ(seen.size(), 5u) << "reprocessing without order does nothing";
}

TEST_F(StateMachineModuleTest, ExecuteGoesDownUntilAStateTakesTheOrder) {
  TStateMachineModule &machine = MakeMachine();
  RecordingState &root = Push(machine, 2);
  Push(machine, 5);
  root.OnExecute = [](RecordingState &) { return true; };
  machine.SetOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  machine.ProcessOrderChange();
  EXPECT_EQ(CallLog(), std::vector<std::string>({"execute5", "execute2"}));
}

TEST_F(StateMachineModuleTest, TheDefaultOrderAndAKilledTarget) {
  TStateMachineModule &machine = MakeMachine();
  const TUnitOrder &none = *machine.GetCurrentOrder();
  EXPECT_EQ(none.Type, TOrderType::DoNothing);
  EXPECT_FALSE(none.Target.IsValid());
  EXPECT_TRUE(std::isinf(none.Position.x) && none.Position.x > 0);

  TStateMachineModule &target = MakeMachine();
  const TModularUnitId targetId = UnitOf(target).GetId();
  machine.SetOrder(TOrderType::Attack, {1, 1, 1}, targetId, Params, 2);
  EXPECT_EQ(machine.GetCurrentOrder()->Target, targetId);
  machine.OnKillableRemoved(UnitOf(MakeMachine()).GetId().GetHandle(), kKillGameplay);
  EXPECT_TRUE(machine.HasFlag(TStateMachineModule::kHasOrder)) << "another unit died";
  machine.OnKillableRemoved(targetId.GetHandle(), kKillGameplay);
  EXPECT_FALSE(machine.HasFlag(TStateMachineModule::kHasOrder));
  EXPECT_EQ(machine.GetCurrentOrder()->Type, TOrderType::DoNothing);
  EXPECT_EQ(machine.GetCurrentOrder()->Target.GetHandle(), -1);

  machine.SetOrder(TOrderType::Attack, {}, targetId, Params, 2);
  machine.OnKillableRemoved(targetId.GetHandle(), kRemoveFromWorld);
  EXPECT_FALSE(machine.HasFlag(TStateMachineModule::kHasOrder)) << "removed from the world";

  EXPECT_FALSE(machine.HasFlag(TStateMachineModule::kOwnerKilled));
  machine.OnKillableRemoved(machine.GetUnitId().GetHandle(), kRemoveFromWorld);
  EXPECT_FALSE(machine.HasFlag(TStateMachineModule::kOwnerKilled)) << "a removal is no kill";
  machine.OnKillableRemoved(machine.GetUnitId().GetHandle(), kKillGameplay);
  EXPECT_TRUE(machine.HasFlag(TStateMachineModule::kOwnerKilled));
}

TEST_F(StateMachineModuleTest, EventsGoDownUntilHandledAndUnhandledOnesAreDropped) {
  TStateMachineModule &machine = MakeMachine();
  Push(machine, 2);
  RecordingState &top = Push(machine, 5);
  top.HandledEvent = 14;
  EXPECT_TRUE(machine.DispatchEvent(14, nullptr));
  EXPECT_EQ(CallLog(), std::vector<std::string>({"event14@5"})) << "the root never sees it";
  CallLog().clear();
  EXPECT_FALSE(machine.DispatchEvent(16, nullptr));
  EXPECT_EQ(CallLog(), std::vector<std::string>({"event16@5", "event16@2"}));
  EXPECT_EQ(machine.GetStates().size(), 2u) << "dropped: nothing changes";
}

TEST_F(StateMachineModuleTest, AnOrderChangeEndsTheWhileOrderStatesAboveTheRoot) {
  ScopedStateRow row(3, &MakeUnitState<TUniteState_WhileOrder>);
  TStateMachineModule &machine = MakeMachine();
  RecordingState &root = Push(machine, 2);
  root.HandledEvent = StateMachineEvent::OrderChanged;
  TModularUnitState *interpreter = machine.PushNewState(3);
  ASSERT_NE(interpreter, nullptr);
  Push(machine, 14);
  UnitOf(machine).GiveOrder(TOrderType::Move, {1, 0, 0}, TModularUnitId(), Params, 2);
  EXPECT_EQ(machine.GetStates().size(), 1u) << "the interpreter and its working state ended";
  EXPECT_TRUE(interpreter->IsEnded());
  EXPECT_EQ(CallLog(), std::vector<std::string>({"event3@14", "leave14", "finished2"}));
}

TEST_F(StateMachineModuleTest, StackOperations) {
  TStateMachineModule &machine = MakeMachine();
  RecordingState &root = Push(machine, 2);
  RecordingState &middle = Push(machine, 5);
  Push(machine, 14);
  EXPECT_TRUE(root.HasStatesAbove());
  EXPECT_EQ(middle.Finish(), 0u);
  EXPECT_EQ(middle.Finish(), TModularUnitState::kEndedBit) << "the second call does nothing";
  EXPECT_EQ(CallLog(), std::vector<std::string>({"leave14", "leave5", "finished2"}));
  EXPECT_FALSE(root.HasStatesAbove());
  EXPECT_EQ(middle.ReplaceByPush(14), nullptr) << "an ended state replaces itself by none";
  EXPECT_EQ(middle.ReplaceChildren(14), nullptr);
  EXPECT_EQ(machine.GetStates().size(), 1u);

  EXPECT_EQ(machine.IndexOfState(&middle), 1u) << "absent: the count";
  EXPECT_EQ(machine.IndexOfState(&root), 0u);
  EXPECT_EQ(RecordingState::Alive(), 3) << "ended states live until the pass ends";
  Service->DeleteQueuedStates();
  EXPECT_EQ(RecordingState::Alive(), 1);

  Push(machine, 5);
  RecordingState &top = Push(machine, 14);
  CallLog().clear();
  machine.PopStatesUntilAndResume(&top);
  EXPECT_EQ(CallLog(), std::vector<std::string>({"leave14", "finished5"}));
  CallLog().clear();
  machine.ShutdownStates();
  EXPECT_EQ(CallLog(), std::vector<std::string>({"leave5", "leave2"}));
  EXPECT_EQ(machine.GetCurrentState(), nullptr);
}

TEST_F(StateMachineModuleTest, AStateTheFactoryCannotMakeEndsThePushersOrder) {
  ScopedStateRow none(37, nullptr);
  TStateMachineModule &machine = MakeMachine();
  Push(machine, 2);
  RecordingState &pusher = Push(machine, 5);
  machine.SetOrder(TOrderType::Move, {5, 5, 0}, TModularUnitId(), Params, 2);
  EXPECT_EQ(pusher.PushUnitState(37), nullptr);
  EXPECT_TRUE(pusher.IsEnded()) << "the pushing state ended";
  EXPECT_FALSE(machine.HasFlag(TStateMachineModule::kHasOrder)) << "its order is done";
  EXPECT_EQ(machine.GetStates().size(), 1u);
}

TEST_F(StateMachineModuleTest, TheInitialStateIsEnteredOnceAndNeverAfterALoad) {
  ScopedStateRow row(1, &MakeUnitState<RecordingState>);
  TStateMachineModuleDescriptor descriptor;
  descriptor.InitialState = 1;
  RecordingState::NextKind() = 1;
  TStateMachineModule &machine = MakeMachine(&descriptor);
  TUnitCreationParameters params;
  machine.SetOwner(machine.GetUnitId(), 0, params);
  EXPECT_EQ(machine.GetPendingInitialState(), 1);
  TModuleActivationContext context;
  machine.OnAddedToWorld(context);
  machine.OnAddedToWorld(context);
  EXPECT_EQ(CallLog(), std::vector<std::string>({"start1"})) << "entered once";
  EXPECT_TRUE(machine.HasFlag(TStateMachineModule::kStarted));

  TStateMachineModule &loaded = MakeMachine(&descriptor);
  loaded.SetOwner(loaded.GetUnitId(), 0, params);
  const std::string bytes = SavePhysicalToBytes(
      [&](TPhysicalSaveWriter &writer) { machine.FillState(writer, nullptr); });
  TPhysicalBytesSaveReader reader(bytes);
  loaded.LoadState(reader.Get(), nullptr);
  EXPECT_TRUE(loaded.HasFlag(TStateMachineModule::kLoadedPending));
  loaded.OnAddedToWorld(context);
  EXPECT_TRUE(loaded.GetStates().empty()) << "a loaded module keeps its saved stack";
  loaded.AfterLoadStates();
  EXPECT_FALSE(loaded.HasFlag(TStateMachineModule::kLoadedPending));
}

TEST_F(StateMachineModuleTest, GroupControllersDoNotRaiseOrderChanges) {
  const struct {
    const char *Controller;
    bool Raise;
  } cases[] = {{"StateMachineGroupController", false},
               {"statemachinegroupcontroller", false},
               {"StateMachineController", true},
               {"", true}};
  for (const auto &c : cases) {
    TStateMachineModuleDescriptor descriptor;
    descriptor.ControllerName = TControllerNameToken(c.Controller);
    descriptor.RaiseOrderChange = !c.Raise;
    descriptor.QelLoaded(nullptr);
    EXPECT_EQ(descriptor.RaiseOrderChange, c.Raise) << c.Controller;
  }
}

TEST_F(StateMachineModuleTest, TheFactoryMakesOnlyRegisteredRowsOfTheTacticalGame) {
  ScopedStateRow registered(14, &MakeUnitState<RecordingState>);
  ScopedStateRow alias(59, &MakeUnitState<RecordingState>);
  ScopedStateRow unregistered(37, nullptr);
  RecordingState::NextKind() = 14;
  for (std::uint16_t gap : {0, 21, 27, 39, 94, 200}) {
    EXPECT_EQ(TUnitStateFactory::Register(gap, &MakeUnitState<RecordingState>), nullptr);
    EXPECT_EQ(CreateUnitState(nullptr, gap), nullptr) << gap;
  }
  EXPECT_EQ(CreateUnitState(nullptr, 37), nullptr) << "no family registered the row";
  std::unique_ptr<TModularUnitState> made(CreateUnitState(nullptr, 59));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), 14) << "an alias makes its class";
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(CreateUnitState(nullptr, 14), nullptr) << "outside the tactical game";
  SetGameType(kGameTypeKordane);

  EXPECT_EQ(UnitStateId::GetBaseStateId(59), UnitStateId::Move);
  EXPECT_EQ(UnitStateId::GetBaseStateId(33), UnitStateId::Move);
  EXPECT_EQ(UnitStateId::GetBaseStateId(36), 36);
}

TEST_F(StateMachineModuleTest, AStackGoingAwayDeletesItsEndedStatesAtOnce) {
  TStateMachineModule &leaving = MakeMachine();
  TStateMachineModule &staying = MakeMachine();
  Push(leaving, 2);
  Push(leaving, 5);
  Push(staying, 2);
  leaving.ShutdownStates();
  staying.ShutdownStates();
  ASSERT_EQ(RecordingState::Alive(), 3) << "ended states wait for the end of the pass";
  // The module goes (its unit would follow at once): its states, which hold the unit, go with it.
  Machines.front() = std::make_unique<TStateMachineModule>(nullptr);
  EXPECT_EQ(RecordingState::Alive(), 1) << "only the other stack's state still waits";
  Service->DeleteQueuedStates();
  EXPECT_EQ(RecordingState::Alive(), 0);
}

TEST_F(StateMachineModuleTest, WithoutTheServiceEndedStatesOutliveTheCallsStillInsideThem) {
  ScopedStateRow row(3, &MakeUnitState<TUniteState_WhileOrder>);
  // The service is recreated before the end: the fixture's tear-down uses it.
  StateMachine::TStateMachineService::Destroy();
  Service = nullptr;
  TStateMachineModule &machine = MakeMachine();
  Push(machine, 2);
  RecordingState &worker = Push(machine, 5);
  worker.OnExecute = [](RecordingState &self) {
    self.Finish();
    // Still inside its own call: the state must be whole.
    self.Note(self.IsEnded() ? "ended" : "alive");
    return true;
  };
  machine.SetOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  machine.ProcessOrderChange();
  EXPECT_EQ(CallLog(),
            std::vector<std::string>({"execute5", "leave5", "finished2", "ended5"}));
  EXPECT_EQ(RecordingState::Alive(), 1) << "deleted once the order processing returned";

  // As a signal handler would: a state above an order-bound state gives its unit an order, and
  // the order-change event the unit dispatches at once ends both, the caller's state included.
  machine.PushNewState(3);
  RecordingState &caller = Push(machine, 14);
  CallLog().clear();
  UnitOf(machine).GiveOrder(TOrderType::Attack, {}, TModularUnitId(), Params, 2);
  caller.Note(caller.IsEnded() ? "ended" : "alive");
  EXPECT_EQ(CallLog(), std::vector<std::string>({"event3@14", "leave14", "finished2", "ended14"}));
  EXPECT_EQ(RecordingState::Alive(), 2) << "an event may come from inside a state's call";
  machine.OnTargetFinderPass();
  EXPECT_EQ(RecordingState::Alive(), 1) << "the next world-side entry deleted it";

  // Ended outside any call of the module: kept until the module goes.
  RecordingState &lone = Push(machine, 5);
  lone.Finish();
  lone.Note("after");
  EXPECT_EQ(RecordingState::Alive(), 2);
  Machines.front() = std::make_unique<TStateMachineModule>(nullptr);
  EXPECT_EQ(RecordingState::Alive(), 0);
  Service = StateMachine::TStateMachineService::Create(3);
}

TEST_F(StateMachineModuleTest, ModulesAndAttackInterpretersComeFromTheirPools) {
  using ModulePool = TPoolAllocation<TStateMachineModule>;
  using AttackPool = TPoolAllocation<TUniteStateKordane_InterpretOrderAttack>;
  TStateMachineModuleDescriptor descriptor;
  TModularUnitDynamicParameters request;
  TUnitCreationParameters params;
  std::unique_ptr<TModuleInstance> module(descriptor.CreateInstance(TModularUnitId(), request, params));
  ASSERT_NE(ModulePool::GetExisting(), nullptr);
  const std::int32_t modules = ModulePool::GetExisting()->GetLiveCount();
  EXPECT_GE(modules, 1);
  module.reset();
  EXPECT_EQ(ModulePool::GetExisting()->GetLiveCount(), modules - 1) << "back to its pool";

  TStateMachineModule &machine = MakeMachine();
  TModularUnitState *attack = machine.PushNewState(UnitStateId::InterpretOrderAttack);
  ASSERT_NE(attack, nullptr);
  ASSERT_NE(AttackPool::GetExisting(), nullptr);
  const std::int32_t attacks = AttackPool::GetExisting()->GetLiveCount();
  EXPECT_GE(attacks, 1);
  machine.ShutdownStates();
  Service->DeleteQueuedStates();
  EXPECT_EQ(AttackPool::GetExisting()->GetLiveCount(), attacks - 1);
}

} // namespace
} // namespace Qelvane::IA
