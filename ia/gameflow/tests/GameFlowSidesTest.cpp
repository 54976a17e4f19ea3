// The sides of the native game flow: their numbers, alliances, money and camp type, and the
// surrender the player command brings, which ends the side's match and beats its alliance.
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/GameType.h"
#include "ia/world/World.h"

#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

class FlowSidesScope {
public:
  FlowSidesScope() { SetSimulationThreadId(Platform::CurrentThreadId()); }
  ~FlowSidesScope() {
    SetSimulationThreadId(0);
    SetGameType(0);
  }
};

TEST(GameFlowSides, TwoEnemySidesStartWithMoneyAndTheirOwnSignals) {
  FlowSidesScope scope;
  TNativeGameFlow flow(3);
  TTeam &first = flow.GetSide(0), &second = flow.GetSide(1);
  EXPECT_EQ(first.GetTeamNumber(), 0);
  EXPECT_EQ(second.GetTeamNumber(), 1);
  EXPECT_EQ(first.GetAllianceNum(), 0);
  EXPECT_EQ(second.GetAllianceNum(), 1);
  EXPECT_TRUE(first.IsEnnemi(&second));
  EXPECT_TRUE(second.IsEnnemi(&first));
  EXPECT_TRUE(first.IsNeutre(flow.GetWorld().GetCampNeutre()));
  EXPECT_EQ(first.PiggyBank().GetMoney(), 1000);
  EXPECT_EQ(second.GetTypeCamp(), 6);
  ASSERT_NE(first.Get_PackSignaux_Team(), nullptr);
  EXPECT_NE(first.Get_PackSignaux_Team(), second.Get_PackSignaux_Team());
  EXPECT_TRUE(flow.GetWorld().GetNeighbours().AreTeamsAllied(first, first));
  EXPECT_FALSE(flow.GetWorld().GetNeighbours().AreTeamsAllied(first, second));
}

TEST(GameFlowSides, ASideThatGivesUpSurrendersAndItsAllianceIsBeaten) {
  FlowSidesScope scope;
  TNativeGameFlow flow(3);
  TWorld &world = flow.GetWorld();
  world.PlayerSurrender(&flow.GetSide(1), 0);
  EXPECT_EQ(flow.GetSide(1).GetState(), 3);
  EXPECT_EQ(flow.GetSide(1).GetObservatorMode(), 2);
  ASSERT_EQ(world.GetBeatenAlliances().size(), 1u);
  EXPECT_EQ(world.GetBeatenAlliances()[0].AllianceNum, 1);
  EXPECT_EQ(world.GetBeatenAlliances()[0].Reason, 3);
  EXPECT_TRUE(flow.GetSide(0).IsActive());
}

TEST(GameFlowSides, TheSavedGameCarriesTheSidesStates) {
  FlowSidesScope scope;
  TMemoryStream stream;
  {
    TNativeGameFlow flow(3);
    flow.GetSide(0).PiggyBank().SetMoney(321);
    flow.GetSide(1).SetActualScore(12);
    flow.Tick();
    flow.WriteSavedGame(stream);
  }
  stream.SetPosition(0);
  std::unique_ptr<TNativeGameFlow> loaded = TNativeGameFlow::LoadSavedGame(stream);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetSide(0).PiggyBank().GetMoney(), 321);
  EXPECT_EQ(loaded->GetSide(1).PiggyBank().GetMoney(), 1000);
  EXPECT_EQ(loaded->GetSide(1).GetActualScore(), 12);
}

} // namespace
} // namespace Qelvane::IA
