// The native game flow: the battle it sets up, the ticks it runs per frame, the queue it keeps
// drained, and the state digest that every tick is fingerprinted with.
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StateDigest.h"
#include "ia/GameType.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/world/TaskIA.h"
#include "ia/world/World.h"

#include "core/runtime/ThreadIdentity.h"
#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

std::string FlowDigestText(const TWorld &world) {
  char text[MD5Digest::kTextLength + 1] = {};
  ComputeStateDigest(world).ToText(text);
  return text;
}

class GameFlowScope {
public:
  GameFlowScope() { SetSimulationThreadId(Platform::CurrentThreadId()); }
  ~GameFlowScope() {
    SetSimulationThreadId(0);
    SetGameType(0);
  }
};

std::vector<std::string> FlowTrace(std::uint64_t seed, float frame, int ticks) {
  GameFlowScope scope;
  TNativeGameFlow flow(seed);
  std::vector<std::string> trace;
  while (static_cast<int>(trace.size()) < ticks) {
    flow.Frame(frame, [&] { trace.push_back(FlowDigestText(flow.GetWorld())); });
  }
  trace.resize(ticks);
  return trace;
}

TEST(NativeGameFlow, SetsUpTheBattleAndTicksPerGatheredTick) {
  GameFlowScope scope;
  TNativeGameFlow flow(5);
  TWorld &world = flow.GetWorld();
  ASSERT_EQ(world.GetTeamList().size(), 2u);
  EXPECT_EQ(world.GetCampDuJoueur()->GetTeamNumber(), TNativeGameFlow::kFirstSide);
  EXPECT_EQ(world.GetCampNeutre()->GetTeamNumber(), TNativeGameFlow::kNeutralSide);
  EXPECT_EQ(world.GetRandomGenerator().GetSeedValue(), 5u);
  EXPECT_EQ(flow.Frame(0.05f), 0u);
  EXPECT_EQ(flow.Frame(0.05f), 0u);
  EXPECT_EQ(flow.Frame(0.05f), 0u);
  EXPECT_EQ(flow.Frame(0.05f), 1u);
  EXPECT_EQ(flow.Frame(0.45f), 2u);
  EXPECT_EQ(world.GetTimeDeterministe(), 3);
  for (int i = 0; i < 50; ++i) {
    flow.Tick();
  }
  EXPECT_LE(flow.GetMostPendingItems(), 2u) << "every tick's notice is received and deleted";
}

TEST(NativeGameFlow, DigestTraceDoesNotDependOnFrameLengths) {
  const std::vector<std::string> fixed = FlowTrace(9, 0.2f, 30);
  EXPECT_EQ(FlowTrace(9, 0.05f, 30), fixed);
  EXPECT_EQ(FlowTrace(9, 0.3f, 30), fixed);
  EXPECT_NE(FlowTrace(10, 0.2f, 30), fixed) << "the seed is part of the state";
}

class FlowTask final : public TTaskIADeterministe {
public:
  void Run() override {}
};

TEST(StateDigest, CoversTheTickTheDueTasksTheSidesAndThePendingMessages) {
  GameFlowScope scope;
  TNativeGameFlow flow(1);
  TWorld &world = flow.GetWorld();
  new TMaskorrMessageDispatcher();
  const std::string base = FlowDigestText(world);
  EXPECT_EQ(FlowDigestText(world), base);

  FlowTask task;
  task.Schedule(3);
  const std::string scheduled = FlowDigestText(world);
  EXPECT_NE(scheduled, base);
  task.Unschedule();
  EXPECT_NE(FlowDigestText(world), base) << "an emptied due list is still pending";

  TTeam red(1), blue(2);
  red.SetObjectId(7);
  blue.SetObjectId(8);
  TIASetTeamUnitMessage change;
  change.Unit = TModularUnitId(4);
  change.Team = &red;
  const std::string beforeMessage = FlowDigestText(world);
  TMaskorrMessageDispatcher::GetInstance()->Post(change, true);
  const std::string withMessage = FlowDigestText(world);
  EXPECT_NE(withMessage, beforeMessage);
  change.Team = &blue;
  TMaskorrMessageDispatcher::GetInstance()->RemoveMessagesConcerning(TModularUnitId(4));
  TMaskorrMessageDispatcher::GetInstance()->Post(change, true);
  EXPECT_NE(FlowDigestText(world), withMessage) << "saved kinds enter with their fields";

  const std::string beforeSide = FlowDigestText(world);
  world.GetTeamList()[1]->SetState(0);
  EXPECT_NE(FlowDigestText(world), beforeSide);
  const std::string beforeRealtime = FlowDigestText(world);
  world.OnTimerRealtime(1.5f);
  EXPECT_EQ(FlowDigestText(world), beforeRealtime) << "real time is not part of the state";
  delete TMaskorrMessageDispatcher::GetInstance();
}

} // namespace
} // namespace Qelvane::IA
