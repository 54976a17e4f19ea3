#include "core/files/MemoryStream.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneFollowFormation.h"
#include "ia/states/UniteStateKordaneGoOutOfBuilding.h"
#include "ia/states/UniteStateKordaneHelicoMoves.h"
#include "ia/states/UniteStateKordaneMove.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA::StateMachineTest {
namespace {

// Counts the unit's gameplay signal 5 (its move is finished).
class MoveFinishedLog final : public TPackSignaux_GameplayUnite_Listener {
public:
  void On_Signal_GameplayUnite_5(TModularUnitInstance *) override { ++Count; }
  int Count = 0;
};

class MovementStates : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<RecordingUnitStateServices>();
    Machine = &MakeMachine();
    Root = &Push(*Machine, UnitStateId::Stand);
    UnitOf(*Machine).SetGameplaySignalManager(&Signals);
    Signals.Connect(EPackSignaux_GameplayUnite::Signal5, &Finished);
  }
  void TearDown() override {
    Signals.Disconnect(EPackSignaux_GameplayUnite::Signal5, &Finished);
    UnitOf(*Machine).SetGameplaySignalManager(nullptr);
    StateMachineWorld::TearDown();
    Services.reset();
  }
  template <class TState> TState &PushState(std::uint16_t id) {
    auto *state = dynamic_cast<TState *>(Machine->PushNewState(id));
    EXPECT_NE(state, nullptr);
    return *state;
  }

  std::unique_ptr<RecordingUnitStateServices> Services;
  TStateMachineModule *Machine = nullptr;
  RecordingState *Root = nullptr;
  TPackSignaux_GameplayUnite_Manager Signals;
  MoveFinishedLog Finished;
};

TEST_F(MovementStates, MoveEndsOnlyForItsOwnRequest) {
  auto &move = PushState<TUniteStateKordane_Move>(UnitStateId::Move);
  move.InitWithPosition(1, Vector3{30000.0f, 10000.0f, 0.0f}, 2, 0);
  ASSERT_EQ(Services->Requests.size(), 1u);
  const std::int32_t id = move.GetRequestId();
  EXPECT_EQ(Services->Requests[0].RequestId, id);
  EXPECT_FALSE(Services->Requests[0].Flags);

  RecordingUnitStateServices::EndRequest(*Machine, id - 1);
  EXPECT_EQ(Machine->GetCurrentState(), &move) << "an older request leaves the move";
  RecordingUnitStateServices::EndRequest(*Machine, id, StateMachineEvent::MoveProgress);
  EXPECT_EQ(Machine->GetCurrentState(), &move) << "a progress report is not an end";
  EXPECT_EQ(Finished.Count, 0);

  RecordingUnitStateServices::EndRequest(*Machine, id);
  EXPECT_EQ(Machine->GetCurrentState(), Root);
  EXPECT_EQ(Finished.Count, 1);
}

TEST_F(MovementStates, SubOrderSuspendsTheMoveAndRestartsIt) {
  RecordingState::NextKind() = UnitStateId::AttackStill;
  ScopedStateRow still(UnitStateId::AttackStill, &MakeUnitState<RecordingState>);
  auto &move = PushState<TUniteStateKordane_Move>(UnitStateId::Move);
  move.InitWithPosition(1, Vector3{5.0f, 6.0f, 0.0f}, 2, 0);
  const std::int32_t first = move.GetRequestId();
  move.PushSubOrder(UnitStateId::AttackStill, nullptr);
  ASSERT_TRUE(move.IsSubOrderRunning());
  RecordingUnitStateServices::EndRequest(*Machine, first);
  EXPECT_EQ(Machine->GetStates().size(), 3u) << "a finished move waits for the sub-order";
  Machine->GetCurrentState()->Finish();
  EXPECT_EQ(Machine->GetCurrentState(), &move);
  ASSERT_EQ(Services->Requests.size(), 2u);
  EXPECT_GT(move.GetRequestId(), first);
  EXPECT_EQ(Services->Requests[1].Position, (Vector3{5.0f, 6.0f, 0.0f}));
}

TEST_F(MovementStates, FlightHeightIsGroundPlusAltitudeSpread) {
  Services->Ground = 40.0f;
  Services->NearGroundAltitude = 25.0f;
  Services->LowAltitude = 300.0f;
  struct Case {
    std::uint16_t Id;
    float Variation;
    float Draw;
    float Height;
  };
  const Case cases[] = {
      {UnitStateId::MoveNearGround, 0.0f, 0.9f, 65.0f},
      {UnitStateId::MoveNearGround, 10.0f, 0.0f, 55.0f},
      {UnitStateId::MoveNearGround, 10.0f, 1.0f, 75.0f},
      {UnitStateId::MoveLowAltitude, 20.0f, 0.75f, 350.0f},
      {UnitStateId::MoveLowAltitude, 0.0f, 0.1f, 340.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Id << " " << c.Variation << " " << c.Draw);
    Services->Variation = c.Variation;
    Services->NextDraw = c.Draw;
    Services->Draws.clear();
    auto &move = PushState<TUniteStateKordane_Move>(c.Id);
    move.InitWithPosition(1, Vector3{100.0f, 200.0f, 9999.0f}, 2, 0);
    EXPECT_FLOAT_EQ(move.GetDestination().z, c.Height);
    EXPECT_EQ(Services->Draws.size(), c.Variation != 0.0f ? 1u : 0u)
        << "the world's generator is drawn once per move with a spread";
    EXPECT_TRUE(Services->Requests.back().Flags);
    move.Finish();
  }
}

TEST_F(MovementStates, HelicopterArrivalSetsItsFlightLevel) {
  struct Case {
    std::uint16_t Id;
    const char *Level;
  };
  for (const Case c : {Case{UnitStateId::MoveNearGround, "level2"},
                       Case{UnitStateId::MoveLowAltitude, "level3"}}) {
    SCOPED_TRACE(c.Id);
    Services->Calls.clear();
    auto &move = PushState<TUniteStateKordane_Move>(c.Id);
    move.InitWithPosition(1, Vector3{1.0f, 1.0f, 0.0f}, 2, 0);
    RecordingUnitStateServices::EndRequest(*Machine, move.GetRequestId());
    EXPECT_EQ(Services->Calls.front(), std::string("company-") + c.Level);
    EXPECT_EQ(Services->Count(c.Level), 1);
    EXPECT_EQ(Services->Count("arrived"), 1);
    EXPECT_EQ(Machine->GetCurrentState(), Root);
  }
}

TEST_F(MovementStates, LandingPutsTheHelicopterDown) {
  Services->Ground = 12.0f;
  Neighbours.Tunables["MoteurHelicos_TempsArret"] = 5.0f;
  auto &land = PushState<TUniteStateKordane_HelicoLand>(UnitStateId::HelicoLand);
  land.EnterLanding(Vector3{3.0f, 4.0f, 500.0f}, 1, 0);
  EXPECT_FLOAT_EQ(land.GetDestination().z, 12.0f);
  ASSERT_EQ(Services->Requests.size(), 1u);
  EXPECT_EQ(Services->Requests[0].Kind, TUnitMoveRequest::EKind::Landing);
  EXPECT_EQ(Services->Requests[0].MovementKind, 1);
  RecordingUnitStateServices::EndRequest(*Machine, land.GetRequestId());
  EXPECT_EQ(Services->Count("level1"), 1);
  EXPECT_EQ(Services->Count("stop"), 1);
  ASSERT_EQ(Services->Rotor.size(), 1u);
  EXPECT_EQ(Services->Rotor[0], (std::pair<float, float>{0.0f, 5.0f})) << "the rotor spins down";
}

TEST_F(MovementStates, BusyWeaponsInASubOrderSwapNearGroundForLowAltitude) {
  RecordingState::NextKind() = UnitStateId::AttackStill;
  ScopedStateRow still(UnitStateId::AttackStill, &MakeUnitState<RecordingState>);
  auto &move = PushState<TUniteStateKordane_MoveNearGround>(UnitStateId::MoveNearGround);
  move.InitWithPosition(1, Vector3{70.0f, 80.0f, 0.0f}, 2, 0);
  Services->WeaponsBusy = true;
  Machine->OnTargetFinderPass();
  EXPECT_EQ(Machine->GetCurrentState(), &move) << "without a sub-order nothing changes";

  move.PushSubOrder(UnitStateId::AttackStill, nullptr);
  Services->WeaponsBusy = false;
  Machine->OnTargetFinderPass();
  EXPECT_EQ(Machine->GetStates().size(), 3u) << "free weapons: the sub-order goes on";

  Services->WeaponsBusy = true;
  Machine->OnTargetFinderPass();
  EXPECT_FLOAT_EQ(Services->BusyTestValue, 2.0f);
  ASSERT_EQ(Machine->GetStates().size(), 2u);
  auto *climb = dynamic_cast<TUniteStateKordane_MoveLowAltitude *>(Machine->GetCurrentState());
  ASSERT_NE(climb, nullptr);
  EXPECT_EQ(climb->GetDestination().x, 70.0f);
  EXPECT_EQ(climb->GetDestination().y, 80.0f);
  EXPECT_TRUE(climb->IsNoAuto());
}

TEST_F(MovementStates, FormationMoveFollowsTheGroup) {
  Services->InGroup = true;
  auto &follow = PushState<TUniteStateKordane_FollowFormation>(UnitStateId::FollowFormation);
  follow.InitOrder(1, 2, 0);
  const std::int32_t id = follow.GetRequestId();
  EXPECT_EQ(Services->Count("formation" + std::to_string(id)), 1);
  EXPECT_TRUE(Services->Requests.empty()) << "the group moves the unit";

  Services->FormationPlace = Vector3{11.0f, 22.0f, 0.0f};
  RecordingUnitStateServices::EndRequest(*Machine, id, StateMachineEvent::MoveProgress);
  EXPECT_EQ(follow.GetPlace(), (Vector3{11.0f, 22.0f, 0.0f}));
  EXPECT_TRUE(RecordingUnitStateServices::EndRequest(*Machine, id - 1));
  EXPECT_EQ(Machine->GetCurrentState(), &follow);
  RecordingUnitStateServices::EndRequest(*Machine, id);
  EXPECT_EQ(Machine->GetCurrentState(), Root);
  EXPECT_EQ(Finished.Count, 1);
}

// A member its group cannot move (no movement handler that follows paths) leaves the group at
// once, its formation move ended without the move-finished signal, instead of waiting for ever.
TEST_F(MovementStates, AMemberTheGroupCannotMoveLeavesTheGroupAtOnce) {
  Services->InGroup = true;
  Services->FollowsGroupMoves = false;
  auto &follow = PushState<TUniteStateKordane_FollowFormation>(UnitStateId::FollowFormation);
  follow.InitOrder(1, 2, 0);
  EXPECT_EQ(Services->Count("leave group"), 1);
  EXPECT_EQ(Services->Count("formation" + std::to_string(follow.GetRequestId())), 0);
  EXPECT_EQ(Machine->GetCurrentState(), Root);
  EXPECT_EQ(Finished.Count, 0);
}

TEST_F(MovementStates, FormationPlaceAtTheOriginEndsTheReturn) {
  for (const Vector3 place : {Vector3{0.0f, 0.0f, 5.0f}, Vector3{0.0f, 3.0f, 0.0f}}) {
    SCOPED_TRACE(place.y);
    Services->Requests.clear();
    auto &follow = PushState<TUniteStateKordane_FollowFormation>(UnitStateId::FollowFormation);
    follow.InitOrder(1, 2, 0);
    follow.MoveToPlace(place);
    if (place.y == 0.0f) {
      EXPECT_EQ(Machine->GetCurrentState(), Root);
      EXPECT_TRUE(Services->Requests.empty());
    } else {
      ASSERT_EQ(Services->Requests.size(), 1u);
      EXPECT_EQ(Services->Requests[0].Kind, TUnitMoveRequest::EKind::Formation);
      EXPECT_EQ(Services->Requests[0].RequestId, follow.GetRequestId());
      follow.Finish();
    }
  }
}

TEST_F(MovementStates, MoveAndAttackTakesTheChoosersAttack) {
  RecordingState::NextKind() = UnitStateId::AttackStill;
  ScopedStateRow still(UnitStateId::AttackStill, &MakeUnitState<RecordingState>);
  TStateMachineModule &enemy = MakeMachine();
  auto &move = PushState<TUniteStateKordane_MoveAndAttack>(UnitStateId::MoveAndAttack);
  move.InitOrder(2, 2, 0);
  ASSERT_TRUE(move.IsTickActionArmed());
  Services->AttackCandidate = {UnitStateId::Defense, enemy.GetUnitId()};
  Service->RunRow(0);
  EXPECT_EQ(Machine->GetCurrentState(), &move) << "only an attack proposal is taken";
  Services->AttackCandidate = {UnitStateId::Attack, enemy.GetUnitId()};
  Service->RunRow(0);
  EXPECT_EQ(Machine->GetCurrentState()->GetKind(), UnitStateId::AttackStill);
  EXPECT_TRUE(move.IsSubOrderRunning());
}

TEST_F(MovementStates, MoveAndAttackTargetEndsWithoutTarget) {
  auto &move = PushState<TUniteStateKordane_MoveAndAttackTarget>(UnitStateId::MoveAndAttackTarget);
  move.InitWithTarget(2, nullptr, 2, 0);
  Service->RunRow(0);
  EXPECT_EQ(Machine->GetCurrentState(), Root);
  EXPECT_EQ(Services->Count("stop"), 1) << "leaving stops the movement handler";
}

TEST_F(MovementStates, LeavingTheBuildingUnlinksTheUnit) {
  Services->InBuilding = true;
  auto &exit = PushState<TUniteStateKordane_GoOutOfBuilding>(UnitStateId::GoOutOfBuilding);
  exit.OnEnter();
  ASSERT_EQ(Services->Requests.size(), 1u);
  EXPECT_EQ(Services->Requests[0].Kind, TUnitMoveRequest::EKind::Segment);
  EXPECT_EQ(Services->Requests[0].MovementKind, 1);
  EXPECT_FALSE(RecordingUnitStateServices::EndRequest(*Machine, exit.GetRequestId(),
                                                      StateMachineEvent::MoveProgress));
  RecordingUnitStateServices::EndRequest(*Machine, exit.GetRequestId());
  EXPECT_FALSE(Services->InBuilding);
  EXPECT_EQ(Machine->GetCurrentState(), Root);
  EXPECT_EQ(Finished.Count, 1);
}

TEST_F(MovementStates, InitUnitLeavesTheBuildingThenStands) {
  for (const bool inBuilding : {false, true}) {
    SCOPED_TRACE(inBuilding);
    TStateMachineModule &machine = MakeMachine();
    Services->InBuilding = inBuilding;
    machine.PushNewState(UnitStateId::InitUnit)->OnEnter();
    if (inBuilding) {
      ASSERT_EQ(machine.GetStates().size(), 2u);
      EXPECT_EQ(machine.GetCurrentState()->GetKind(), UnitStateId::GoOutOfBuilding);
      RecordingUnitStateServices::EndRequest(machine, Services->Requests.back().RequestId);
    }
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_EQ(machine.GetCurrentState()->GetKind(), UnitStateId::Stand);
  }
}

TEST_F(MovementStates, MoveRecordsReadBackAndAliasesKeepTheirWord) {
  struct Case {
    std::uint16_t Id;
    std::uint32_t Bytes;
  };
  for (const Case c :
       {Case{UnitStateId::Move, 42}, Case{UnitStateId::MoveAlias2, 42},
        Case{UnitStateId::FollowFormation, 42}, Case{UnitStateId::GoOutOfBuilding, 10}}) {
    SCOPED_TRACE(c.Id);
    auto *state = dynamic_cast<TUniteState *>(Machine->PushNewState(c.Id));
    ASSERT_NE(state, nullptr);
    state->InitWithPosition(1, Vector3{1.5f, 2.5f, 3.5f}, 1, 0);
    TMemoryStream stream;
    state->FillState(stream);
    EXPECT_EQ(stream.GetSize(), c.Bytes);
    // The saved word of an alias row is what the restored state reads.
    std::uint16_t word = c.Id;
    stream.SetPosition(0);
    stream.Write(&word, sizeof(word));
    std::unique_ptr<TModularUnitState> copy(CreateUnitState(Machine, c.Id));
    ASSERT_NE(copy, nullptr);
    stream.SetPosition(0);
    copy->LoadState(stream);
    EXPECT_EQ(copy->GetKind(), c.Id);
    if (auto *move = dynamic_cast<TUniteStateKordane_Move *>(copy.get())) {
      EXPECT_EQ(move->GetDestination(), (Vector3{1.5f, 2.5f, 3.5f}));
      EXPECT_EQ(move->GetRequestId(),
                dynamic_cast<TUniteStateKordane_Move *>(state)->GetRequestId());
    }
    copy->Terminate();
    state->Finish();
  }
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
