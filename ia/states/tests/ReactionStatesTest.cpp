#include "core/files/MemoryStream.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneHelicoTakeOff.h"
#include "ia/states/UniteStateKordaneStandOutOfFuel.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA::StateMachineTest {
namespace {

class ReactionStates : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<RecordingUnitStateServices>();
    Services->MovementKind = TUnitStateServices::kHelicopter;
    Neighbours.Tunables["MoteurHelicos_TempsDemarrage"] = 8.0f;
    Neighbours.Tunables["MoteurHelicos_TempsArret"] = 5.0f;
    World->SetTimeDeterministe(100);
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    Services.reset();
  }
  // Runs the update rows over the ticks.
  void RunTicks(std::int32_t ticks) {
    for (std::int32_t i = 0; i < ticks; ++i) {
      World->SetTimeDeterministe(World->GetTimeDeterministe() + 1);
      Service->RunRow(0);
    }
  }

  std::unique_ptr<RecordingUnitStateServices> Services;
};

TEST_F(ReactionStates, SpinUpTicksCountWhatRemainsOfTheSpinDown) {
  struct Case {
    float Start;
    float Stop;
    float SinceLanding;
    std::int32_t Ticks;
  };
  const Case cases[] = {
      {8.0f, 5.0f, 2.0f, 25},  // 8 - (5 - 2) = 5 s
      {2.0f, 5.0f, 2.0f, 5},   // at least one second
      {8.0f, 5.0f, -1.0f, 40}, // never landed: the whole start-up
      {8.0f, 5.0f, 6.0f, 40},  // the rotor stopped long ago
      {1.1f, 0.0f, -1.0f, 5},  // whole ticks, rounded down
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Start << " " << c.Stop << " " << c.SinceLanding);
    EXPECT_EQ(TUniteStateKordane_HelicoTakeOffPropellerAdjustment::SpinUpTicks(c.Start, c.Stop,
                                                                               c.SinceLanding),
              c.Ticks);
  }
}

TEST_F(ReactionStates, TakeOffLiftsOffAfterItsTicks) {
  TStateMachineModule &machine = MakeMachine();
  RecordingState &root = Push(machine, UnitStateId::Stand);
  // Landed 2 s (10 ticks) ago.
  Services->LandingTime = static_cast<float>(World->GetTimeDeterministe() - 10) * 0.2f;
  auto *takeOff = dynamic_cast<TUniteStateKordane_HelicoTakeOffPropellerAdjustment *>(
      machine.PushNewState(UnitStateId::HelicoTakeOffPropellerAdjustment));
  ASSERT_NE(takeOff, nullptr);
  takeOff->OnEnter();
  EXPECT_EQ(takeOff->GetRemainingTicks(), 25);
  ASSERT_EQ(Services->Rotor.size(), 1u);
  EXPECT_FLOAT_EQ(Services->Rotor[0].first, 1.0f);
  EXPECT_FLOAT_EQ(Services->Rotor[0].second, 5.0f);
  RunTicks(24);
  EXPECT_EQ(machine.GetCurrentState(), takeOff);
  RunTicks(1);
  EXPECT_EQ(machine.GetCurrentState(), &root);
  EXPECT_EQ(Services->Count("level2"), 1);
  EXPECT_EQ(Services->Count("hover"), 1);
}

TEST_F(ReactionStates, TakeOffRestoredFromASaveLiftsOffAtTheSameTick) {
  TStateMachineModule &machine = MakeMachine();
  Push(machine, UnitStateId::Stand);
  auto *takeOff = dynamic_cast<TUniteStateKordane_HelicoTakeOffPropellerAdjustment *>(
      machine.PushNewState(UnitStateId::HelicoTakeOffPropellerAdjustment));
  takeOff->OnEnter();
  ASSERT_EQ(takeOff->GetRemainingTicks(), 40);
  RunTicks(15);
  TMemoryStream stream;
  takeOff->FillState(stream);
  EXPECT_EQ(stream.GetSize(), TUniteStateKordane_HelicoTakeOffPropellerAdjustment::kRecordBytes);

  TStateMachineModule &restored = MakeMachine();
  RecordingState &root = Push(restored, UnitStateId::Stand);
  auto *copy = dynamic_cast<TUniteStateKordane_HelicoTakeOffPropellerAdjustment *>(
      restored.PushNewState(UnitStateId::HelicoTakeOffPropellerAdjustment));
  stream.SetPosition(0);
  copy->LoadState(stream);
  EXPECT_EQ(copy->GetRemainingTicks(), 25);
  copy->ReconnectSignals();
  takeOff->Finish();
  RunTicks(24);
  EXPECT_EQ(restored.GetCurrentState(), copy);
  RunTicks(1);
  EXPECT_EQ(restored.GetCurrentState(), &root) << "the restored take-off ends on time";
}

TEST_F(ReactionStates, DamagedTakeOffRecordSchedulesNothing) {
  TStateMachineModule &machine = MakeMachine();
  Push(machine, UnitStateId::Stand);
  auto *copy = dynamic_cast<TUniteStateKordane_HelicoTakeOffPropellerAdjustment *>(
      machine.PushNewState(UnitStateId::HelicoTakeOffPropellerAdjustment));
  TMemoryStream stream;
  const std::uint8_t record[10] = {
      UnitStateId::HelicoTakeOffPropellerAdjustment, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF};
  stream.Write(record, sizeof(record));
  stream.SetPosition(0);
  copy->LoadState(stream);
  copy->ReconnectSignals();
  EXPECT_EQ(copy->GetRemainingTicks(),
            TUniteStateKordane_HelicoTakeOffPropellerAdjustment::kNotScheduled);
  EXPECT_TRUE(Service->GetRow(0).empty());
}

TEST_F(ReactionStates, OutOfFuelStopsLandsOrDestroys) {
  struct Case {
    std::int32_t Kind;
    bool Flying;
    bool CanLand;
    std::uint16_t Top;
    int Stops;
  };
  const Case cases[] = {
      {0, false, true, UnitStateId::StandOutOfFuel, 1},
      {TUnitStateServices::kHelicopter, true, true, UnitStateId::HelicoLand, 0},
      {TUnitStateServices::kHelicopter, true, false, UnitStateId::StandOutOfFuel, 1},
      {TUnitStateServices::kNoHandler, false, true, UnitStateId::StandOutOfFuel, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Kind << c.Flying << c.CanLand);
    Services->Calls.clear();
    Services->MovementKind = c.Kind;
    Services->Flying = c.Flying;
    Services->AcceptsLanding = true;
    Services->CanLand = c.CanLand;
    Services->OutOfFuel = true;
    TStateMachineModule &machine = MakeMachine();
    machine.PushNewState(UnitStateId::StandOutOfFuel)->OnEnter();
    EXPECT_EQ(machine.GetCurrentState()->GetKind(), c.Top);
    EXPECT_EQ(Services->Count("stop"), c.Stops);
    EXPECT_EQ(UnitOf(machine).GetCurrentOrder()->Type, TOrderType::DoNothing);
  }
}

TEST_F(ReactionStates, RefuelledUnitStandsAgain) {
  Services->MovementKind = 0;
  Services->OutOfFuel = true;
  TStateMachineModule &machine = MakeMachine();
  machine.PushNewState(UnitStateId::StandOutOfFuel)->OnEnter();
  RunTicks(3);
  EXPECT_EQ(machine.GetCurrentState()->GetKind(), UnitStateId::StandOutOfFuel);
  Services->OutOfFuel = false;
  RunTicks(1);
  ASSERT_EQ(machine.GetStates().size(), 1u);
  EXPECT_EQ(machine.GetCurrentState()->GetKind(), UnitStateId::Stand);
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
