// Player commands run against a real world: sides found through the world's networkable database,
// surrender reaching the world (and a script world's own operation), the option value stored in
// the side, kills joining the typed messages, and the action count following the game phase.
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/orders/tests/NetworkActionSamples.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/world/World.h"
#include "ia/world/WorldNetworkActions.h"
#include "ia/modular/tests/RegisteredKind.h"
#include "network/NetworkPacketReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// The neighbours a battle would have once the phase manager and the launch information exist.
class WorldActionsNeighbours final : public TWorldNeighbours {
public:
  std::int32_t GetCurrentGamePhaseType() const override { return PhaseKind; }
  std::int32_t GetLaunchGameMode() const override { return GameMode; }
  void RecomputeDeckRatio() override { ++DeckRatioComputations; }

  std::int32_t PhaseKind = 0;
  std::int32_t GameMode = 0;
  int DeckRatioComputations = 0;
};

// The command as every machine executes it: written, then read back.
template <class A> std::unique_ptr<TNetworkAction> WorldActionsOverTheWire(const A &action) {
  const std::vector<std::uint8_t> bytes = NetworkActionSamples::BytesOf(action);
  Network::TNetworkPacketReader reader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return TNetworkAction::Read(reader);
}

// A battle of the native game flow on the calling thread, with a typed message dispatcher (the
// world updater's, which a world without data does not make) and the world's command face.
class WorldActionsTest : public ::testing::Test {
protected:
  WorldActionsTest() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    auto neighbours = std::make_unique<WorldActionsNeighbours>();
    Neighbours = neighbours.get();
    Flow = std::make_unique<TNativeGameFlow>(3, std::move(neighbours));
    Actions = std::make_unique<TWorldNetworkActions>(Flow->GetWorld());
    if (TMaskorrMessageDispatcher::GetInstance() == nullptr) {
      Dispatcher = new TMaskorrMessageDispatcher();
    }
  }
  ~WorldActionsTest() override {
    Units.clear();
    delete Dispatcher;
    Actions.reset();
    Flow.reset();
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  TModularUnitInstance &AddUnit(std::uint16_t slot) {
    Units.push_back(std::make_unique<TModularUnitInstance>(TModularUnitId::FromPageAndSlot(1, slot),
                                                           true));
    Units.back()->SetDescriptor(&Tank);
    return *Units.back();
  }
  const TMessageBufferImpl<TIAKillGameplayMessage> &Kills() const {
    return TMaskorrMessageDispatcher::GetInstance()->GetMessages<TIAKillGameplayMessage>();
  }

  WorldActionsNeighbours *Neighbours = nullptr;
  std::unique_ptr<TNativeGameFlow> Flow;
  std::unique_ptr<TWorldNetworkActions> Actions;
  TMaskorrMessageDispatcher *Dispatcher = nullptr;
  ModularTest::RegisteredKind Tank{9201};
  std::vector<std::unique_ptr<TModularUnitInstance>> Units;
};

TEST_F(WorldActionsTest, EverySideOfTheBattleResolvesByItsNetworkableId) {
  TWorld &world = Flow->GetWorld();
  std::vector<TTeam *> sides(world.GetTeamList().begin(), world.GetTeamList().end());
  for (TTeam *special : {world.GetCampSurrended(), world.GetCampNeutre(),
                         world.GetCampEnemyWithAll(), world.GetCampAlliedWithAll()}) {
    sides.push_back(special);
  }
  std::vector<std::int32_t> ids;
  for (TTeam *side : sides) {
    SCOPED_TRACE(side->GetTeamNumber());
    EXPECT_NE(side->GetObjectId(), 0);
    EXPECT_EQ(TNetworkAction::ResolveSide(*Actions, side->GetObjectId()), side);
    for (std::int32_t id : ids) {
      EXPECT_NE(side->GetObjectId(), id);
    }
    ids.push_back(side->GetObjectId());
  }
  EXPECT_EQ(Actions->GetNetworkableDatabase(), &world.GetNetworkPersistenceDatabase());
  // A unit's id names no side.
  EXPECT_EQ(TNetworkAction::ResolveSide(*Actions, AddUnit(5).GetObjectId()), nullptr);
}

TEST_F(WorldActionsTest, CommitOptionPlayerStoresTheValueInTheSide) {
  TTeam &second = Flow->GetSide(1);
  WorldActionsOverTheWire(TNetworkActionCommitOptionPlayer(&second, 1))->Execute(*Actions);
  EXPECT_EQ(second.GetPlayerOption(), 1);
  EXPECT_EQ(Flow->GetSide(0).GetPlayerOption(), 0);

  TNetworkActionCommitOptionPlayer unknown;
  unknown.SideId = 424242;
  unknown.OptionValue = 7;
  unknown.Execute(*Actions);
  unknown.SideId = AddUnit(6).GetObjectId();
  unknown.Execute(*Actions);
  EXPECT_EQ(second.GetPlayerOption(), 1);
  EXPECT_EQ(Flow->GetSide(0).GetPlayerOption(), 0);
}

TEST_F(WorldActionsTest, KillQueuesOneGameplayKillForTheFirstUnitInTheCurrentMessages) {
  TResolvedUnitList three;
  for (std::uint16_t slot : {20, 21, 22}) {
    three.Add(&AddUnit(slot));
  }
  WorldActionsOverTheWire(TNetworkActionKill(three, 4))->Execute(*Actions);
  ASSERT_EQ(Kills().GetCount(), 1u);
  EXPECT_EQ(Kills()[0].UnitObject, Units[0].get());
  EXPECT_EQ(Kills()[0].Unit, TModularUnitId::FromPageAndSlot(1, 20));
  EXPECT_EQ(Kills()[0].Reason, 4);

  TResolvedUnitList none;
  WorldActionsOverTheWire(TNetworkActionKill(none, 1))->Execute(*Actions);
  TNetworkActionKill unresolved;
  unresolved.Units = {{987654, 9201}};
  unresolved.Execute(*Actions);
  EXPECT_EQ(Kills().GetCount(), 1u);
}

TEST_F(WorldActionsTest, UnitCommandsCountForTheirSideOutsideTheDeploymentPhase) {
  TTeam &side = Flow->GetSide(0);
  TResolvedUnitList units;
  units.Add(&AddUnit(30));
  TNetworkActionStop stop(units);
  TNetworkActionCommitOptionPlayer option(&side, 1);

  // No phase manager yet: phase kind 0 counts.
  TNetworkAction::ExecuteCounted(stop, *Actions, &side);
  EXPECT_EQ(side.GetBookkeeping()->GetActionCount(), 1);
  TNetworkAction::ExecuteCounted(option, *Actions, &side);
  EXPECT_EQ(side.GetBookkeeping()->GetActionCount(), 1) << "not a unit command";

  Neighbours->PhaseKind = kDeploymentPhaseKind;
  EXPECT_EQ(Actions->GetCurrentPhaseKind(), kDeploymentPhaseKind);
  TNetworkAction::ExecuteCounted(stop, *Actions, &side);
  side.GetBookkeeping()->CountAction();
  EXPECT_EQ(side.GetBookkeeping()->GetActionCount(), 1);

  Neighbours->PhaseKind = 3;
  TNetworkAction::ExecuteCounted(stop, *Actions, &side);
  EXPECT_EQ(side.GetBookkeeping()->GetActionCount(), 2);
  EXPECT_EQ(Flow->GetSide(1).GetBookkeeping()->GetActionCount(), 0);
}

// A script world: its own surrender operation and HUD, recorded, then the base behaviour.
class WorldActionsScriptWorld final : public TWorld {
public:
  using TWorld::TWorld;
  void PlayerSurrender(TTeam *side, std::uint8_t flag) override {
    Surrenders.push_back({side, flag});
    TWorld::PlayerSurrender(side, flag);
  }
  void HudUpdateMenu() override { ++HudUpdates; }

  std::vector<std::pair<TTeam *, std::uint8_t>> Surrenders;
  int HudUpdates = 0;
};

struct WorldActionsSurrenderCase {
  const char *Name;
  int Side; // index into local, ally, enemy; -1: an id that names nothing
  std::int32_t GameMode;
  bool Replay;
  std::uint32_t GameType;
  bool DeckChanges;
};

TEST(WorldActionsSurrender, ReachesTheWorldWhichRedoesTheDeckOnlyForAnAllyInMultiplayer) {
  const WorldActionsSurrenderCase cases[] = {
      {"ally, mode 2", 1, 2, false, kGameTypeKordane, true},
      {"ally, mode 3", 1, 3, false, kGameTypeKordane, true},
      {"ally, mode 4", 1, 4, false, kGameTypeKordane, true},
      {"ally, campaign", 1, 1, false, kGameTypeKordane, false},
      {"ally, mode 5", 1, 5, false, kGameTypeKordane, false},
      {"ally, replay", 1, 3, true, kGameTypeKordane, false},
      {"ally, other game type", 1, 3, false, kGameTypeSettlement, false},
      {"local side", 0, 3, false, kGameTypeKordane, false},
      {"enemy", 2, 3, false, kGameTypeKordane, false},
      {"no side", -1, 3, false, kGameTypeKordane, false},
  };
  SetSimulationThreadId(Platform::CurrentThreadId());
  for (const WorldActionsSurrenderCase &c : cases) {
    SCOPED_TRACE(c.Name);
    SetGameType(c.GameType);
    auto owned = std::make_unique<WorldActionsNeighbours>();
    WorldActionsNeighbours &neighbours = *owned;
    neighbours.GameMode = c.GameMode;
    // Sides are made once the world is there (they take their ids from it) and outlive it.
    auto owner = std::make_unique<WorldActionsScriptWorld>(std::move(owned));
    WorldActionsScriptWorld &world = *owner;
    TTeam local(1), ally(2), enemy(3);
    local.SetAllianceNum(1);
    ally.SetAllianceNum(1);
    enemy.SetAllianceNum(2);
    for (TTeam *side : {&local, &ally, &enemy}) {
      world.AddCamp(side);
    }
    // Alliances are read from the world's table.
    local.SetAllieBidirectionnel(&ally);
    world.SetCampDuJoueur(&local);
    world.SetReplay(c.Replay);
    TTeam *const sides[] = {&local, &ally, &enemy};
    TTeam *side = c.Side >= 0 ? sides[c.Side] : nullptr;
    TWorldNetworkActions actions(world);

    TNetworkActionSurrender surrender(side, 1);
    if (side == nullptr) {
      surrender.SideId = 31337;
    }
    WorldActionsOverTheWire(surrender)->Execute(actions);
    ASSERT_EQ(world.Surrenders.size(), 1u);
    EXPECT_EQ(world.Surrenders[0], (std::pair<TTeam *, std::uint8_t>{side, 1}));
    EXPECT_EQ(neighbours.DeckRatioComputations, c.DeckChanges ? 1 : 0);
    EXPECT_EQ(world.HudUpdates, c.DeckChanges ? 1 : 0);
    owner.reset();
  }
  SetSimulationThreadId(0);
  SetGameType(0);
}

} // namespace
} // namespace Qelvane::IA
