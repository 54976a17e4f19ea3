// The state-machine pass: its ten steps in order over groups, companies and lone units, the
// messages it turns into events, and the deletion of ended states at its end.
#include "ia/states/StateMachinePass.h"

#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Qelvane::IA {
namespace {

using namespace StateMachineTest;

// A world of one group, one company and one lone unit that records what the pass asks of it.
class RecordingPassWorld final : public TStateMachinePassWorld {
public:
  void OnStep(std::int32_t step) override {
    CallLog().push_back("step" + std::to_string(step));
    if (StepHook) {
      StepHook(step);
    }
  }
  TMaskorrMessageDispatcher *GetDispatcher() override { return Dispatcher; }
  TStateMachineModule *FindUnitMachine(TModularUnitId unit) override {
    auto found = Units.find(unit.GetHandle());
    return found != Units.end() ? found->second : nullptr;
  }
  TStateMachineModule *FindGroupMachine(TModularUnitId group) override {
    return Group != nullptr && group == Group->GetUnitId() ? Group : nullptr;
  }
  evector<TStateMachineModule *> GetGroupMachines() override { return Listed(Group); }
  evector<TStateMachineModule *> GetCompanyMachines() override { return Listed(Company); }
  evector<TStateMachineModule *> GetLoneUnitMachines() override { return Listed(Lone); }
  TModularUnitId GetGroupOfCompany(TModularUnitId company) override {
    return company == Company->GetUnitId() ? Group->GetUnitId() : TModularUnitId();
  }
  bool TakeGroupPendingOrder(TModularUnitId, TGroupPendingOrder &order) override {
    if (Applied) {
      return false;
    }
    Applied = true;
    order = Pending;
    return true;
  }

  static evector<TStateMachineModule *> Listed(TStateMachineModule *machine) {
    evector<TStateMachineModule *> list;
    list.push_back(machine);
    return list;
  }

  TMaskorrMessageDispatcher *Dispatcher = nullptr;
  TStateMachineModule *Group = nullptr;
  TStateMachineModule *Company = nullptr;
  TStateMachineModule *Lone = nullptr;
  std::map<std::int32_t, TStateMachineModule *> Units;
  TGroupPendingOrder Pending;
  bool Applied = false;
  std::function<void(std::int32_t)> StepHook;
};

class StateMachinePassTest : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    World.Dispatcher = Dispatcher.get();
    World.Group = &MakeMachine();
    World.Company = &MakeMachine();
    World.Lone = &MakeMachine();
    for (TStateMachineModule *machine : {World.Company, World.Lone}) {
      World.Units[machine->GetUnitId().GetHandle()] = machine;
    }
    for (auto [machine, kind] : {std::pair{World.Group, std::uint16_t(80)},
                                 std::pair{World.Company, std::uint16_t(64)},
                                 std::pair{World.Lone, std::uint16_t(2)}}) {
      Push(*machine, kind).OnExecute = [](RecordingState &) { return true; };
    }
  }
  void TearDown() override {
    Service->ClearRows();
    Ticking.clear();
    StateMachineWorld::TearDown();
  }
  void TickIn(std::uint16_t kind, std::uint32_t row) {
    RecordingState::NextKind() = kind;
    Ticking.push_back(std::make_unique<RecordingState>(nullptr));
    Service->RegisterState(Ticking.back().get(), row);
  }

  RecordingPassWorld World;
  std::vector<std::unique_ptr<RecordingState>> Ticking;
  TOrderParams Params;
};

TEST_F(StateMachinePassTest, TheTenStepsRunInOrder) {
  TickIn(92, 2);
  TickIn(14, 0);
  TickIn(66, 1);
  const TModularUnitId group = World.Group->GetUnitId();
  const TModularUnitId company = World.Company->GetUnitId();
  const TModularUnitId lone = World.Lone->GetUnitId();
  for (TStateMachineModule *machine : {World.Group, World.Company, World.Lone}) {
    machine->SetOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  }
  // Posted in the reverse of their delivery order.
  TIAStateMachineCompanyOrderChangedMessage companyOrder;
  companyOrder.Company = company;
  companyOrder.OrderType = TOrderType::Attack;
  Dispatcher->Post(companyOrder, false);
  TIAOutOfFuelMessage fuel;
  fuel.Unit = lone;
  Dispatcher->Post(fuel, false);
  TIAStateMachineUnitOrderChangedMessage unitOrder;
  unitOrder.Company = company;
  unitOrder.Unit = lone;
  Dispatcher->Post(unitOrder, false);
  TIAGroupableLeaveGroupMessage leave;
  leave.Group = group;
  Dispatcher->Post(leave, false);
  TIAUnitStateMachineEventMessage moved;
  moved.Unit = lone;
  moved.EventCode = StateMachineEvent::MoveEnded;
  Dispatcher->Post(moved, false);
  TIACompanyStateMachineEventMessage companyEvent;
  companyEvent.Company = company;
  Dispatcher->Post(companyEvent, false);
  TIACheckGroupUnitForSetCurrentOrderMessage check;
  check.Group = group;
  Dispatcher->Post(check, false);
  World.Pending.Type = TOrderType::Voir;
  World.Pending.Position = {7, 8, 9};

  RunStateMachinePass(World);
  EXPECT_EQ(CallLog(), std::vector<std::string>({
                           "step1", "event27@64", "event2@2",         // company, unit events
                           "step2", "event27@80",                     // leave group
                           "step3", "execute80",                      // group orders
                           "step4", "tick92",                         // group row
                           "step5", "execute64", "execute2",          // companies, then units
                           "step6", "tick14", "tick66",               // unit row, company row
                           "step7", "event27@64", "event27@2",        // order changed, fuel
                           "step8", "event26@80",                     // company order in group
                           "step9", "step10"}));
  EXPECT_EQ(World.Group->GetOrder().Type, TOrderType::Voir) << "the group's pending order";
  EXPECT_EQ(World.Group->GetOrder().Mode, TStateMachinePassWorld::kGroupOrderMode);
  EXPECT_FALSE(Service->GetSavedFlag()) << "the service is told the pass ended";

  CallLog().clear();
  RunStateMachinePass(World);
  EXPECT_EQ(CallLog(), std::vector<std::string>({"step1", "step2", "step3", "execute80", "step4",
                                                 "tick92", "step5", "step6", "tick14", "tick66",
                                                 "step7", "step8", "step9", "step10"}))
      << "messages are delivered once; the group's new order reaches its states next pass";
}

TEST_F(StateMachinePassTest, StatesEndedDuringThePassDieAtItsEnd) {
  RecordingState &top = Push(*World.Lone, 5);
  top.OnExecute = [](RecordingState &state) {
    state.Finish();
    return true;
  };
  World.Lone->SetOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  const int alive = RecordingState::Alive();
  int aliveAtLastStep = 0;
  World.StepHook = [&](std::int32_t step) {
    if (step == 10) {
      aliveAtLastStep = RecordingState::Alive();
    }
  };
  RunStateMachinePass(World);
  EXPECT_EQ(aliveAtLastStep, alive) << "an ended state lives through the pass";
  EXPECT_EQ(RecordingState::Alive(), alive - 1) << "deleted by the pass's last step";
  EXPECT_EQ(World.Lone->GetStates().size(), 1u);
}

} // namespace
} // namespace Qelvane::IA
