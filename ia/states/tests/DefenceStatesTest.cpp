#include "core/files/MemoryStream.h"
#include "ia/states/DefenceRoster.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneDefense.h"
#include "ia/states/UniteStateKordaneEscapeEnemy.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qelvane::IA::StateMachineTest {
namespace {

// Records the defence reports next to the other calls.
class DefenceServices final : public RecordingUnitStateServices {
public:
  void ReportDefence(TBaseUnite &, bool done, std::uint16_t stateId) override {
    Note(std::string(done ? "done" : "busy") + std::to_string(stateId));
  }
  TAutomaticCandidate ChooseDefence(TBaseUnite &) override { return Defence; }
  TAutomaticCandidate ChooseThreat(TBaseUnite &) override { return Threat; }
  TBaseUnite *GetMostDangerousEnemy(TBaseUnite &) override { return Dangerous; }
  bool DescriptorCanEngage(const TBaseUnite &, const TBaseUnite &) const override {
    return Engages;
  }
  float GetCombatDistance(const TBaseUnite &, const TBaseUnite &) const override { return 300.0f; }

  TAutomaticCandidate Defence;
  TAutomaticCandidate Threat;
  TBaseUnite *Dangerous = nullptr;
  bool Engages = false;
};

class DefenceStates : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<DefenceServices>();
    Machine = &MakeMachine();
    Push(*Machine, UnitStateId::Stand);
    Enemy = &UnitOf(MakeMachine());
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    Services.reset();
  }
  static void Place(TBaseUnite &unit, const Vector3 &point) {
    auto *position = new UnitTest::FakePosition();
    position->Position = point;
    unit.SetPositionModule(position, true);
  }

  std::unique_ptr<DefenceServices> Services;
  TStateMachineModule *Machine = nullptr;
  TBaseUnite *Enemy = nullptr;
};

TEST(DefenceRoster, CompletesWhenEveryMemberIsListed) {
  const TModularUnitId a(1), b(2);
  const evector<TModularUnitId> members = [&] {
    evector<TModularUnitId> list;
    list.push_back(a);
    list.push_back(b);
    return list;
  }();
  TDefenceRoster roster;
  EXPECT_FALSE(roster.Report(false, a, members)) << "not done for an absent unit changes nothing";
  EXPECT_FALSE(roster.Report(true, a, members));
  EXPECT_FALSE(roster.Report(true, a, members));
  EXPECT_FALSE(roster.Report(false, a, members));
  ASSERT_EQ(roster.GetUnits().size(), 1u) << "done twice then not done once still counts";
  EXPECT_TRUE(roster.Report(true, b, members));
  EXPECT_TRUE(roster.GetUnits().empty()) << "a complete roster empties";
}

TEST_F(DefenceStates, DefenceStopsAndReportsWhetherThereIsSomethingToDefendAgainst) {
  auto *defence =
      dynamic_cast<TUniteStateKordane_Defense *>(Machine->PushNewState(UnitStateId::Defense));
  ASSERT_NE(defence, nullptr);
  Services->Defence = {UnitStateId::Attack, Enemy->GetId()};
  defence->InitWithUnit(Enemy);
  EXPECT_EQ(Services->Calls, (std::vector<std::string>{"stop", "busy26"}));
  EXPECT_TRUE(defence->IsDefending());
  Services->Defence = {};
  Machine->OnTargetFinderPass();
  EXPECT_EQ(Services->Calls.back(), "done26");
}

TEST_F(DefenceStates, DefenceOnTheMoveSetsItsPursuitLimit) {
  struct Case {
    bool Engages;
    float Limit;
  };
  Services->Range = 1000.0f;
  for (const Case c : {Case{true, 1000.0f}, Case{false, 1000.0f + 300.0f + 26000.0f}}) {
    SCOPED_TRACE(c.Engages);
    Services->Engages = c.Engages;
    auto *defence = dynamic_cast<TUniteStateKordane_DefenseWhileMove *>(
        Machine->PushNewState(UnitStateId::DefenseWhileMove));
    defence->InitWithUnit(Enemy);
    EXPECT_FLOAT_EQ(defence->GetPursuitLimit(), c.Limit);
    EXPECT_EQ(Services->Calls.back(), "stop-distance-off0");
    defence->Finish();
  }
}

TEST_F(DefenceStates, DefenceOnTheMovePursuesTheMostDangerousEnemyWithinItsLimit) {
  Services->Range = 500.0f;
  Services->Engages = true;
  Place(UnitOf(*Machine), Vector3{});
  TBaseUnite &other = UnitOf(MakeMachine());
  struct Case {
    float Distance;
    bool Kept;
  };
  for (const Case c : {Case{400.0f, true}, Case{600.0f, false}}) {
    SCOPED_TRACE(c.Distance);
    Place(other, Vector3{c.Distance, 0.0f, 0.0f});
    Services->Dangerous = &other;
    Services->Calls.clear();
    auto *defence = dynamic_cast<TUniteStateKordane_DefenseWhileMove *>(
        Machine->PushNewState(UnitStateId::DefenseWhileMove));
    defence->InitWithUnit(Enemy);
    EXPECT_EQ(Services->Count("busy29"), 1);
    EXPECT_EQ(Services->Count("done29"), c.Kept ? 0 : 1);
    EXPECT_EQ(defence->GetAttacker(), c.Kept ? &other : Enemy);
    defence->Finish();
  }
}

TEST_F(DefenceStates, EscapeEndsOnItsOwnRequestAndHoldsOthers) {
  Services->InGroup = true;
  auto *escape = dynamic_cast<TUniteStateKordane_EscapeEnemy *>(
      Machine->PushNewState(UnitStateId::EscapeEnemy));
  escape->InitWithUnit(Enemy);
  const std::int32_t id = escape->GetRequestId();
  EXPECT_EQ(Services->Count("formation" + std::to_string(id)), 1);
  EXPECT_EQ(Services->Count("stop-distance-on0"), 1);
  EXPECT_TRUE(RecordingUnitStateServices::EndRequest(*Machine, id - 1))
      << "an older request is handled but does not end the escape";
  EXPECT_EQ(Machine->GetCurrentState(), escape);
  RecordingUnitStateServices::EndRequest(*Machine, id);
  EXPECT_NE(Machine->GetCurrentState(), escape);
  EXPECT_EQ(Services->Count("stop"), 1);
}

TEST_F(DefenceStates, RecordsOfTheReactionStates) {
  struct Case {
    std::uint16_t Id;
    std::uint32_t Bytes;
  };
  for (const Case c : {Case{UnitStateId::Defense, 11}, Case{UnitStateId::DefenseWhileMove, 15},
                       Case{UnitStateId::EscapeEnemy, 14}, Case{UnitStateId::Deroute, 6},
                       Case{UnitStateId::StandOutOfFuel, 6}}) {
    SCOPED_TRACE(c.Id);
    std::unique_ptr<TModularUnitState> state(CreateUnitState(Machine, c.Id));
    ASSERT_NE(state, nullptr);
    TMemoryStream stream;
    state->FillState(stream);
    EXPECT_EQ(stream.GetSize(), c.Bytes);
    state->Terminate();
  }
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
