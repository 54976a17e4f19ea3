#include "core/files/MemoryStream.h"
#include "ia/orders/OrderParams.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneInterpretOrder.h"
#include "ia/states/UniteStateKordaneInterpretOrderWithTarget.h"
#include "ia/states/UniteStateKordaneMove.h"
#include "ia/states/UniteStateKordaneStand.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::IA::StateMachineTest {
namespace {

// A candidate that names nothing: identifier 94 with no unit.
constexpr std::uint16_t kNoRootCandidate = 94;

std::vector<std::uint16_t> StackKinds(TStateMachineModule &machine) {
  std::vector<std::uint16_t> kinds;
  for (TModularUnitState *state : machine.GetStates()) {
    kinds.push_back(state->GetKind());
  }
  return kinds;
}

// A visibility module that reports every team at one level.
class FixedVisibility final : public IUnitVisibility {
public:
  std::int32_t GetLevel(std::int32_t) const override { return Level; }
  bool IsStealth(const TTeam *) const override { return false; }
  void OnUnitReady() override {}
  void OnTeamChanged() override {}
  void Detach() override {}
  std::int32_t Level = 1;
};

class UnitOrderInterpretation : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<RecordingUnitStateServices>();
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    Services.reset();
  }
  // A unit whose stack holds the entered root state.
  TStateMachineModule &MakeStandingUnit() {
    TStateMachineModule &machine = MakeMachine();
    TModularUnitState *root = machine.PushNewState(UnitStateId::Stand);
    root->OnEnter();
    return machine;
  }
  TUniteStateKordane_Stand &Root(TStateMachineModule &machine) {
    return *dynamic_cast<TUniteStateKordane_Stand *>(machine.GetStates().front());
  }
  void Order(TStateMachineModule &machine, std::int32_t type, const Vector3 &position,
             TBaseUnite *target = nullptr, const TOrderParams &params = TOrderParams()) {
    UnitOf(machine).SetCurrentOrder(type, position, target, params, 1);
  }
  // The request of the move on top of the stack ends.
  void EndTopMove(TStateMachineModule &machine) {
    auto *move = dynamic_cast<TUniteStateKordane_Move *>(machine.GetCurrentState());
    ASSERT_NE(move, nullptr);
    RecordingUnitStateServices::EndRequest(machine, move->GetRequestId());
  }
  // Gives the unit a position module at the point.
  static void Place(TBaseUnite &unit, const Vector3 &point) {
    auto *position = new UnitTest::FakePosition();
    position->Position = point;
    unit.SetPositionModule(position, true);
  }
  // Two sides of different alliances, the second one's unit as target.
  void MakeEnemies(TBaseUnite &unit, TBaseUnite &target) {
    Friends = std::make_unique<UnitTest::RecordingTeam>(1, 1);
    Foes = std::make_unique<UnitTest::RecordingTeam>(2, 2);
    Neighbours.TeamIndex[Friends.get()] = 1;
    Neighbours.TeamIndex[Foes.get()] = 2;
    unit.SetTeam(Friends.get());
    target.SetTeam(Foes.get());
  }

  std::unique_ptr<RecordingUnitStateServices> Services;
  std::unique_ptr<UnitTest::RecordingTeam> Friends;
  std::unique_ptr<UnitTest::RecordingTeam> Foes;
};

TEST_F(UnitOrderInterpretation, RootPushesTheInterpreterOfEachOrderKind) {
  struct Case {
    std::int32_t Order;
    bool InGroup;
    std::vector<std::uint16_t> Stack;
  };
  const Case cases[] = {
      {TOrderType::Move,
       false,
       {UnitStateId::Stand, UnitStateId::InterpretOrderMove, UnitStateId::Move}},
      {TOrderType::FollowFormation,
       false,
       {UnitStateId::Stand, UnitStateId::InterpretOrderMove, UnitStateId::Move}},
      {TOrderType::FollowFormation,
       true,
       {UnitStateId::Stand, UnitStateId::InterpretOrderFollowFormation,
        UnitStateId::FollowFormation}},
      {TOrderType::UnloadFromTransport,
       false,
       {UnitStateId::Stand, UnitStateId::InterpretOrderMove, UnitStateId::Move}},
      {TOrderType::MoveAndAttack,
       true,
       {UnitStateId::Stand, UnitStateId::InterpretOrderMoveAndAttack, UnitStateId::MoveAndAttack}},
      {TOrderType::MoveAndAttack, false, {UnitStateId::Stand}},
      {TOrderType::Capture, false, {UnitStateId::Stand}},
      {TOrderType::Replier, false, {UnitStateId::Stand}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "order " << c.Order << " in group " << c.InGroup);
    Services->InGroup = c.InGroup;
    TStateMachineModule &machine = MakeStandingUnit();
    Order(machine, c.Order, Vector3{300.0f, 100.0f, 0.0f});
    EXPECT_EQ(StackKinds(machine), c.Stack);
    const bool interpreting = c.Stack.size() > 1;
    EXPECT_EQ(Root(machine).IsInterpreting(), interpreting);
    EXPECT_EQ(Root(machine).IsIdleForAutomatic(), !interpreting);
  }
}

TEST_F(UnitOrderInterpretation, FollowFormationWithoutGroupMovesToTheOrderPoint) {
  TStateMachineModule &machine = MakeStandingUnit();
  TOrderParams params;
  params.Flags[1] = 1;
  Order(machine, TOrderType::FollowFormation, Vector3{30000.0f, 10000.0f, 0.0f}, nullptr, params);
  ASSERT_EQ(Services->Requests.size(), 1u);
  EXPECT_EQ(Services->Requests[0].Position, (Vector3{30000.0f, 10000.0f, 0.0f}));
  EXPECT_EQ(Services->Requests[0].MovementKind, 1) << "option byte 1 asks for movement kind 1";
  EXPECT_EQ(Services->Requests[0].Kind, TUnitMoveRequest::EKind::Path);
}

TEST_F(UnitOrderInterpretation, MoveEndsInStandByOnlyWhenOptionByteFiveAsks) {
  for (const std::uint8_t standBy : {0, 1}) {
    SCOPED_TRACE(int(standBy));
    TStateMachineModule &machine = MakeStandingUnit();
    TOrderParams params;
    params.Flags[5] = standBy;
    Order(machine, TOrderType::Move, Vector3{10.0f, 20.0f, 0.0f}, nullptr, params);
    EndTopMove(machine);
    if (standBy != 0) {
      EXPECT_EQ(UnitOf(machine).GetCurrentOrder()->Type, TOrderType::StandBy);
      EXPECT_EQ(StackKinds(machine),
                (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::StandBy}));
    } else {
      EXPECT_EQ(UnitOf(machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
      EXPECT_EQ(StackKinds(machine), std::vector<std::uint16_t>{UnitStateId::Stand});
      EXPECT_TRUE(Root(machine).IsIdleForAutomatic());
    }
  }
}

TEST_F(UnitOrderInterpretation, StandByEndsOnTheNextOrder) {
  TStateMachineModule &machine = MakeStandingUnit();
  Order(machine, TOrderType::StandBy, Vector3{});
  ASSERT_EQ(StackKinds(machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::StandBy}));
  Order(machine, TOrderType::Move, Vector3{5.0f, 5.0f, 0.0f});
  EXPECT_EQ(StackKinds(machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderMove,
                                        UnitStateId::Move}));
}

TEST_F(UnitOrderInterpretation, AMoveOfItsOwnTakesTheUnitOutOfItsGroupAndTheGroupsOrderDoesNot) {
  Services->InGroup = true;
  TStateMachineModule &machine = MakeStandingUnit();
  Order(machine, TOrderType::FollowFormation, Vector3{});
  EXPECT_EQ(Services->Count("leave group"), 0);
  Order(machine, TOrderType::Move, Vector3{5.0f, 5.0f, 0.0f});
  EXPECT_EQ(Services->Count("leave group"), 1);
}

TEST_F(UnitOrderInterpretation, GroundedHelicopterTakesOffBeforeItsMove) {
  Services->MovementKind = TUnitStateServices::kHelicopter;
  Neighbours.Tunables["MoteurHelicos_TempsDemarrage"] = 2.0f;
  TStateMachineModule &machine = MakeStandingUnit();
  Order(machine, TOrderType::Move, Vector3{50.0f, 60.0f, 0.0f});
  EXPECT_EQ(StackKinds(machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand,
                                        UnitStateId::HelicoTakeOffPropellerAdjustment}));
  EXPECT_TRUE(Services->Requests.empty()) << "the move waits for the take-off";
  // The spin-up of 2 s is 10 ticks; the helicopter is in the air once it ends.
  World->SetTimeDeterministe(World->GetTimeDeterministe() + 10);
  Services->Flying = true;
  Service->RunRow(0);
  EXPECT_EQ(StackKinds(machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderMove,
                                        UnitStateId::Move}));
  EXPECT_EQ(Services->Count("level2"), 1) << "it lifts off near the ground";
}

TEST_F(UnitOrderInterpretation, LoadUnitSkipsTheTakeOff) {
  Services->MovementKind = TUnitStateServices::kHelicopter;
  TStateMachineModule &machine = MakeStandingUnit();
  Order(machine, TOrderType::LoadUnit, Vector3{});
  EXPECT_EQ(StackKinds(machine), std::vector<std::uint16_t>{UnitStateId::Stand})
      << "no take-off; the load interpreter is not part of this build, so the order is dropped";
  EXPECT_EQ(UnitOf(machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
}

TEST_F(UnitOrderInterpretation, EmptyFuelReplacesTheRoot) {
  RecordingState::NextKind() = UnitStateId::CommandDeployOutOfFuel;
  ScopedStateRow deploy(UnitStateId::CommandDeployOutOfFuel, &MakeUnitState<RecordingState>);
  struct Case {
    bool Deployable;
    bool Flying;
    std::uint16_t Root;
  };
  const Case cases[] = {
      {false, false, UnitStateId::StandOutOfFuel},
      {true, false, UnitStateId::CommandDeployOutOfFuel},
      {true, true, UnitStateId::StandOutOfFuel},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Deployable << c.Flying);
    Services->DeployableCommand = c.Deployable;
    Services->Flying = c.Flying;
    Services->CanLand = false;
    Services->OutOfFuel = false;
    TStateMachineModule &machine = MakeStandingUnit();
    machine.OnTargetFinderPass();
    EXPECT_EQ(StackKinds(machine), std::vector<std::uint16_t>{UnitStateId::Stand});
    Services->OutOfFuel = true;
    machine.OnTargetFinderPass();
    ASSERT_FALSE(machine.GetStates().empty());
    EXPECT_EQ(machine.GetStates().front()->GetKind(), c.Root);
  }
}

TEST_F(UnitOrderInterpretation, IdleRootOffersCompanyCandidatesOnly) {
  struct Case {
    std::uint16_t Candidate;
    bool WithUnit;
    bool Offered;
  };
  const Case cases[] = {
      {UnitStateId::EscapeEnemy, true, true},      {UnitStateId::EscapeEnemy, false, false},
      {UnitStateId::SupplyMainState, false, true}, {UnitStateId::MoveNearGround, false, true},
      {UnitStateId::Attack, true, false},          {kNoRootCandidate, false, false},
  };
  TStateMachineModule &other = MakeMachine();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Candidate);
    Services->Calls.clear();
    Services->AutoCandidate = {c.Candidate, c.WithUnit ? other.GetUnitId() : TModularUnitId()};
    TStateMachineModule &machine = MakeStandingUnit();
    machine.OnTargetFinderPass();
    EXPECT_EQ(Services->Count("offer" + std::to_string(c.Candidate)), c.Offered ? 1 : 0);
    EXPECT_TRUE(Root(machine).IsIdleForAutomatic());
  }
}

TEST_F(UnitOrderInterpretation, AutomaticBehaviourRunsItsCandidateUntilItEnds) {
  TStateMachineModule &machine = MakeStandingUnit();
  Root(machine).StartAutomaticBehaviour({UnitStateId::Move, TModularUnitId()});
  EXPECT_EQ(StackKinds(machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretComportementAuto,
                                        UnitStateId::Move}));
  EXPECT_TRUE(Root(machine).IsInterpreting());
  EndTopMove(machine);
  EXPECT_EQ(StackKinds(machine), std::vector<std::uint16_t>{UnitStateId::Stand});
}

class AttackInterpretation : public UnitOrderInterpretation {
protected:
  void SetUp() override {
    UnitOrderInterpretation::SetUp();
    RecordingState::NextKind() = UnitStateId::Attack;
    Rows.push_back(std::make_unique<ScopedStateRow>(UnitStateId::Attack, &MakeAttack));
    Rows.push_back(std::make_unique<ScopedStateRow>(UnitStateId::Voir, &MakeVoir));
    Machine = &MakeStandingUnit();
    TargetMachine = &MakeMachine();
    MakeEnemies(UnitOf(*Machine), Target());
    Place(Target(), Vector3{1000.0f, 0.0f, 0.0f});
    Place(UnitOf(*Machine), Vector3{});
  }
  void TearDown() override {
    Target().SetVisibilityManager(nullptr);
    Rows.clear();
    UnitOrderInterpretation::TearDown();
  }
  static TModularUnitState *MakeAttack(IUnitStateStack *module) {
    RecordingState::NextKind() = UnitStateId::Attack;
    return new RecordingState(module);
  }
  static TModularUnitState *MakeVoir(IUnitStateStack *module) {
    RecordingState::NextKind() = UnitStateId::Voir;
    return new RecordingState(module);
  }
  TBaseUnite &Target() { return UnitOf(*TargetMachine); }
  TUniteStateKordane_InterpretOrderAttack *Interpreter() {
    return dynamic_cast<TUniteStateKordane_InterpretOrderAttack *>(Machine->GetStates()[1]);
  }
  void SeeTarget() { Target().SetVisibilityManager(&Seen); }

  std::vector<std::unique_ptr<ScopedStateRow>> Rows;
  TStateMachineModule *Machine = nullptr;
  TStateMachineModule *TargetMachine = nullptr;
  FixedVisibility Seen;
};

TEST_F(AttackInterpretation, UnseenTargetIsObservedAndForced) {
  Order(*Machine, TOrderType::Attack, Vector3{}, &Target());
  EXPECT_EQ(StackKinds(*Machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderAttack,
                                        UnitStateId::Voir}));
  ASSERT_EQ(Services->ForcedTargets.size(), 1u);
  EXPECT_EQ(Services->ForcedTargets[0], &Target());
  EXPECT_EQ(Interpreter()->GetSubStateId(), UnitStateId::Voir);
}

TEST_F(AttackInterpretation, SeenTargetIsAttackedWhenATurretCanEngage) {
  SeeTarget();
  Services->CanEngageDirect = true;
  Order(*Machine, TOrderType::Attack, Vector3{}, &Target());
  EXPECT_EQ(StackKinds(*Machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderAttack,
                                        UnitStateId::Attack}));
  EXPECT_EQ(Interpreter()->GetSubStateWord(), 0x8000 | UnitStateId::Attack)
      << "movement kind 2 in the top bits";
}

TEST_F(AttackInterpretation, NoAbleTurretEndsInStandBy) {
  SeeTarget();
  Order(*Machine, TOrderType::Attack, Vector3{}, &Target());
  EXPECT_EQ(UnitOf(*Machine).GetCurrentOrder()->Type, TOrderType::StandBy);
  EXPECT_EQ(StackKinds(*Machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::StandBy}));
}

TEST_F(AttackInterpretation, WithoutTargetTheOrderIsDone) {
  Order(*Machine, TOrderType::Attack, Vector3{});
  EXPECT_EQ(UnitOf(*Machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
  EXPECT_EQ(StackKinds(*Machine), std::vector<std::uint16_t>{UnitStateId::Stand});
}

TEST_F(AttackInterpretation, LostTargetIsFollowedToItsLastKnownPosition) {
  SeeTarget();
  Services->CanEngageDirect = true;
  Services->Range = 100.0f;
  Order(*Machine, TOrderType::Attack, Vector3{}, &Target());
  // The target leaves the world, then the attack ends.
  Machine->OnKillableRemoved(
      Target().GetId().GetHandle(),
      static_cast<std::int32_t>(EMessageTypeName::RemoveUnitFromWorldMessage));
  EXPECT_EQ(Interpreter()->GetOrderTarget(), nullptr);
  Machine->GetCurrentState()->Finish();
  ASSERT_EQ(StackKinds(*Machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderAttack,
                                        UnitStateId::Move}));
  auto *move = dynamic_cast<TUniteStateKordane_Move *>(Machine->GetCurrentState());
  EXPECT_EQ(move->GetDestination(), (Vector3{1000.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Interpreter()->GetSubStateId(), UnitStateId::Move);
  // Once there, within range: the order is done.
  dynamic_cast<UnitTest::FakePosition *>(UnitOf(*Machine).GetPositionModule())->Position =
      Vector3{950.0f, 0.0f, 0.0f};
  EndTopMove(*Machine);
  EXPECT_EQ(UnitOf(*Machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
}

TEST_F(AttackInterpretation, UnmadeWorkingStateEndsTheOrder) {
  Rows.clear();
  SeeTarget();
  Services->CanEngageDirect = true;
  Order(*Machine, TOrderType::Attack, Vector3{}, &Target());
  EXPECT_EQ(StackKinds(*Machine), std::vector<std::uint16_t>{UnitStateId::Stand});
  EXPECT_EQ(UnitOf(*Machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
}

TEST_F(AttackInterpretation, ObservationFollowsAReportedTargetAndEndsWhenItIsLost) {
  Services->Range = 100.0f;
  Order(*Machine, TOrderType::Voir, Vector3{}, &Target());
  ASSERT_EQ(StackKinds(*Machine),
            (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderVoir,
                                        UnitStateId::Voir}));
  EXPECT_EQ(Services->ForcedTargets.back(), &Target());
  // Still reported to the owner's team: followed to where it is now.
  Services->Reported = true;
  Place(Target(), Vector3{2000.0f, 0.0f, 0.0f});
  Machine->GetCurrentState()->Finish();
  auto *move = dynamic_cast<TUniteStateKordane_Move *>(Machine->GetCurrentState());
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->GetDestination(), (Vector3{2000.0f, 0.0f, 0.0f}));
  // No longer reported: the order is done.
  Services->Reported = false;
  EndTopMove(*Machine);
  EXPECT_EQ(UnitOf(*Machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
  EXPECT_EQ(StackKinds(*Machine), std::vector<std::uint16_t>{UnitStateId::Stand});
}

TEST_F(UnitOrderInterpretation, FlyingHelicopterResumesItsGoalWhenNoLongerDisabled) {
  TStateMachineModule &machine = MakeStandingUnit();
  Services->MovementKind = TUnitStateServices::kHelicopter;
  Services->Flying = true;
  struct GoalServices final : RecordingUnitStateServices {
    bool GetHelicopterGoal(const TBaseUnite &, Vector3 &goal) const override {
      goal = Vector3{40.0f, 50.0f, 60.0f};
      return true;
    }
  };
  {
    GoalServices goal;
    goal.MovementKind = TUnitStateServices::kHelicopter;
    goal.Flying = true;
    machine.DispatchEvent(StateMachineEvent::DisableEnded, nullptr);
    ASSERT_EQ(StackKinds(machine),
              (std::vector<std::uint16_t>{UnitStateId::Stand, UnitStateId::InterpretOrderMove,
                                          UnitStateId::Move}));
    auto *move = dynamic_cast<TUniteStateKordane_Move *>(machine.GetCurrentState());
    EXPECT_EQ(move->GetDestination(), (Vector3{40.0f, 50.0f, 60.0f}));
    EXPECT_EQ(move->GetMovementKind(), 2);
    machine.GetStates()[1]->Finish();
  }
  Services->Install(Services.get());
}

TEST_F(UnitOrderInterpretation, RecordsKeepTheirLayoutAndReadBack) {
  TStateMachineModule &machine = MakeStandingUnit();
  Order(machine, TOrderType::Move, Vector3{7.0f, 8.0f, 9.0f});
  struct Case {
    std::size_t Index;
    std::uint32_t Bytes;
  };
  for (const Case c : {Case{0, 8}, Case{1, 7}, Case{2, 42}}) {
    SCOPED_TRACE(c.Index);
    TModularUnitState *state = machine.GetStates()[c.Index];
    TMemoryStream stream;
    state->FillState(stream);
    EXPECT_EQ(stream.GetSize(), c.Bytes);
    // The record reads back into a fresh state of the same kind and writes the same bytes.
    std::unique_ptr<TModularUnitState> copy(CreateUnitState(&machine, state->GetKind()));
    ASSERT_NE(copy, nullptr);
    stream.SetPosition(0);
    copy->LoadState(stream);
    TMemoryStream again;
    copy->FillState(again);
    EXPECT_EQ(again.GetSize(), c.Bytes);
    EXPECT_EQ(0, std::memcmp(again.GetData(), stream.GetData(), c.Bytes));
    copy->Terminate();
  }
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
