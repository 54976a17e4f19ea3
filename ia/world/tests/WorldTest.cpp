// The simulation world: its random numbers, ground heights and map clamping, its sides, its two
// tick entries with their task tables, script tasks and timed items, and the order of its calls
// into the services around it.
#include "core3d/world/World3D.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"
#include "core3d/world/tests/FloorTestSupport.h"
#include "ia/Team.h"
#include "ia/world/TaskIA.h"
#include "ia/world/TaskIA_Python.h"
#include "ia/world/tests/WorldTestSupport.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>

namespace Qelvane::IA {
namespace {

using WorldTest::WorldScope;
using Strings = std::vector<std::string>;

std::uint32_t WorldTestBits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(WorldRandom, SeedsAndDrawsOfTheWichmannHillGenerator) {
  WorldScope scope;
  TWorld &world = *scope.World;
  world.SetSeed(0);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed1(), 1u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed2(), 1u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed3(), 1u);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3C8AB2AFu);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3F652F5Cu);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3DE4556Au);

  world.SetSeed(123456789012ull);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed1(), 3561u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed2(), 17786u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed3(), 135u);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3F507494u);
}

TEST(WorldRandom, OtherThreadsDrawFromTheirOwnGenerator) {
  WorldScope scope;
  TWorld &world = *scope.World;
  world.SetSeed(0);
  std::thread presentation([&world] {
    for (int i = 0; i < 10; ++i) {
      (void)world.RandomUnitFloat();
    }
  });
  presentation.join();
  EXPECT_EQ(world.GetRandomGenerator().GetSeed1(), 1u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed2(), 1u);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed3(), 1u);
}

// A tool or test that names no simulation thread runs the simulation on its own thread: its
// draws come from the world's generator, in the world's sequence.
TEST(WorldRandom, WithoutANamedSimulationThreadDrawsComeFromTheWorld) {
  WorldScope scope;
  TWorld &world = *scope.World;
  SetSimulationThreadId(0);
  world.SetSeed(0);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3C8AB2AFu);
  EXPECT_EQ(WorldTestBits(world.RandomUnitFloat()), 0x3F652F5Cu);
  EXPECT_EQ(world.GetRandomGenerator().GetSeed1(), 171u * 171u % 30269u);
}

TEST(WorldRandom, RingPositionStaysInsideTheMap) {
  WorldScope scope;
  scope.World->SetSeed(7);
  for (int i = 0; i < 200; ++i) {
    const Vector3 p = scope.World->RandomPositionInRing(Vector3{10, 51190, 5}, 100, 400);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.y, TMapInfo::kDefaultSide);
    EXPECT_EQ(p.z, 0.0f);
  }
}

// A flat floor from data: "Min" and "Max" as given, written as NDF binary and loaded back, so
// that the floor is set up as game data sets it up.
refptr<TWorldFloorFlat> WorldTestFlatFloor(const Vector3 &min, const Vector3 &max) {
  refptr<TWorldFloorFlat> source = Core3dTest::NewObject<TWorldFloorFlat>();
  source->Min = min;
  source->Max = max;
  evector<refptr<RTTI::TBaseClass>> objects;
  objects.push_back(refptr<RTTI::TBaseClass>(source.Get()));
  TNdfBinWriter writer;
  writer.AddObjects(objects);
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, false);
  stream->SetPosition(0);
  evector<refptr<RTTI::TBaseClass>> loaded;
  EXPECT_TRUE(LoadNdfBinStream(loaded, *stream, TFileName("floor.ndfbin")));
  return loaded.size() == 1
             ? refptr<TWorldFloorFlat>(static_cast<TWorldFloorFlat *>(loaded[0].Get()))
             : refptr<TWorldFloorFlat>();
}

class WorldGround : public testing::Test {
protected:
  void SetUp() override {
    delete TNdfDatabase::GetInstance();
    Database = new TNdfDatabase();
    World3D = Core3dTest::NewObject<TWorld3D>();
    Database->Add(TNdfName("$/M3D/Scene/DefaultWorld"), World3D.Get());
  }
  void TearDown() override {
    if (Floor != nullptr) {
      World3D->UnregisterFloor(Floor.Get());
    }
    Floor = nullptr;
    delete Database;
  }
  // The new ground replaces the old one in the world before the old one goes.
  void SetGround(float height) {
    refptr<TWorldFloorFlat> floor =
        WorldTestFlatFloor(Vector3{0, 0, height}, Vector3{51200, 51200, height});
    ASSERT_NE(floor, nullptr);
    World3D->RegisterFloor(floor.Get());
    Floor = floor;
  }
  TNdfDatabase *Database = nullptr;
  refptr<TWorld3D> World3D;
  refptr<TWorldFloorFlat> Floor;
};

TEST_F(WorldGround, AltitudeIsAWholeMultipleOfTen) {
  WorldScope scope;
  ASSERT_EQ(scope.World->World3D(), World3D.Get());
  SetGround(123.4f);
  EXPECT_EQ(scope.World->GetAltitude(Vector3{100, 100, 0}, false), 120.0f);
  EXPECT_EQ(scope.World->GetAltitude(Vector3{100, 100, 0}, true), 130.0f);
  SetGround(-0.5f);
  EXPECT_EQ(scope.World->GetAltitude(Vector3{100, 100, 0}, false), -10.0f);
}

TEST(WorldMap, ClampKeepsPositionsInsideTheMapByTheMargin) {
  WorldScope scope;
  const float width = scope.World->GetMapInfo().GetWidth();
  EXPECT_EQ(ClampPositionInsideMap(Vector3{-5, 10, 3}, 0).x, 0.0f);
  EXPECT_EQ(ClampPositionInsideMap(Vector3{width + 5, 10, 3}, 0).x, width);
  const Vector3 inside = ClampPositionInsideMap(Vector3{5, width + 1, 3}, 20);
  EXPECT_EQ(inside.x, 20.0f);
  EXPECT_EQ(inside.y, width - 20);
  EXPECT_EQ(inside.z, 3.0f);
}

std::vector<std::int32_t> WorldTestNumbers(const evector<TTeam *> &sides) {
  std::vector<std::int32_t> numbers;
  for (const TTeam *side : sides) {
    numbers.push_back(side->GetTeamNumber());
  }
  return numbers;
}

TEST(WorldSides, SideListSortsByTeamNumberAndSpecialListTakesWhatSortedLast) {
  TTeam three(3), one(1), two(2), neutral(9); // sides outlive the world that holds them
  WorldScope scope;
  TWorld &world = *scope.World;
  world.AddCamp(&three);
  world.AddCamp(&one);
  world.AddCamp(&two);
  EXPECT_EQ(WorldTestNumbers(world.GetTeamList()), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(WorldTestNumbers(world.GetSpecialTeamList()), (std::vector<std::int32_t>{3}));
  world.SetCampNeutre(&neutral);
  EXPECT_EQ(world.GetCampByTeamNumber(9), &neutral) << "special sides are looked at first";
  EXPECT_EQ(world.GetCampByTeamNumber(2), &two);
  EXPECT_EQ(world.GetCampByTeamNumber(4), nullptr);
}

TEST(WorldSides, DyingNeutralSideIsClearedAndStaysInTheSideList) {
  TTeam one(1), neutral(5);
  WorldScope scope;
  TWorld &world = *scope.World;
  world.AddCamp(&one);
  world.AddCamp(&neutral);
  world.SetCampNeutre(&neutral);
  world.SetCampDuJoueur(&neutral);
  neutral.Kill();
  EXPECT_EQ(world.GetCampNeutre(), nullptr);
  EXPECT_EQ(WorldTestNumbers(world.GetTeamList()), (std::vector<std::int32_t>{1, 5}));
  EXPECT_EQ(world.GetCampDuJoueur(), nullptr);
  one.Kill();
  EXPECT_EQ(WorldTestNumbers(world.GetTeamList()), (std::vector<std::int32_t>{5}));
}

class WorldSideListener final : public ITeamPlayerListener {
public:
  void OnLocalSideChanged(TTeam *side) override { Heard.push_back(side); }
  std::vector<TTeam *> Heard;
};

TEST(WorldSides, LocalSideTellsListenersOnceAndCommitsOptionsUnlessReplay) {
  TTeam one(1), two(2);
  WorldSideListener listener;
  WorldScope scope;
  TWorld &world = *scope.World;
  two.SetPlayerListener(&listener);
  world.AddCamp(&one);
  world.AddCamp(&two);
  scope.Log.Take();
  world.SetCampDuJoueur(&one);
  world.SetCampDuJoueur(&one);
  EXPECT_EQ(listener.Heard, (std::vector<TTeam *>{&one}));
  EXPECT_EQ(scope.Log.Take(),
            (Strings{"NetworkActionManager.CommitOptionPlayer", "Decks.SetUpLocalDeck",
                     "NetworkActionManager.CommitOptionPlayer", "Decks.SetUpLocalDeck"}));
  world.SetReplay(true);
  world.SetCampDuJoueur(&two);
  EXPECT_EQ(scope.Log.Take(), (Strings{"Decks.SetUpLocalDeck"}));
}

class WorldTickTask final : public TTaskIADeterministe {
public:
  WorldTickTask(const char *name, Strings &log) : Name(name), Log(log) {}
  void Run() override {
    Log.push_back(Name + "@" + std::to_string(TWorld::GetInstance()->GetTimeDeterministe()));
    if (Then) {
      Then();
    }
  }
  std::string Name;
  Strings &Log;
  std::function<void()> Then;
};

TEST(WorldTick, DueTasksRunWhenTimeDeterministeReachesTheirTick) {
  WorldScope scope;
  TWorld &world = *scope.World;
  Strings log;
  WorldTickTask a("A", log), b("B", log), c("C", log), again("again", log), next("next", log);
  a.Schedule(10);
  b.Schedule(10);
  c.Schedule(10);
  a.Then = [&] {
    again.Schedule(0);
    next.Schedule(1);
  };
  for (int i = 0; i < 9; ++i) {
    world.OnTimer();
  }
  EXPECT_TRUE(log.empty());
  world.OnTimer();
  EXPECT_EQ(log, (Strings{"A@10", "B@10", "C@10", "again@10"}));
  world.OnTimer();
  EXPECT_EQ(log.back(), "next@11");
  EXPECT_EQ(world.GetNewTickCount(), 11u);
}

class WorldRealtimeTask final : public TTaskIARealtime {
public:
  void Run() override { RanAt = TWorld::GetInstance()->GetTimeRealtime(); }
  float RanAt = -1.0f;
};

TEST(WorldTick, RealTimeTaskRunsWhenTheClockReachesItsDue) {
  WorldScope scope;
  TWorld &world = *scope.World;
  WorldRealtimeTask fade;
  fade.Schedule(1.0f);
  world.OnTimerRealtime(0.5f);
  world.OnTimerRealtime(0.25f);
  EXPECT_EQ(fade.RanAt, -1.0f);
  world.OnTimerRealtime(0.25f);
  EXPECT_EQ(fade.RanAt, 1.0f);
}

class WorldTimedItem final : public TTimedSynchronisationItem {
public:
  explicit WorldTimedItem(int &released) : Released(released) {}
  void Release() override { ++Released; }
  int &Released;
};

TEST(WorldTick, TimedItemLeavesOnTheThirdTickAndEndedGamesSkipTheCountdown) {
  WorldScope scope;
  TWorld &world = *scope.World;
  int released = 0;
  world.AddTimedItem(new WorldTimedItem(released), 0.25f);
  world.OnTimer();
  world.OnTimer();
  EXPECT_EQ(released, 0);
  world.OnTimer();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(world.GetTimedItemCount(), 0u);

  Strings log;
  WorldTickTask task("task", log);
  task.Schedule(1);
  world.AddTimedItem(new WorldTimedItem(released), 0.05f);
  world.SetGameEnded(true);
  scope.Log.Take();
  world.OnTimer();
  EXPECT_EQ(log, (Strings{"task@4"})) << "tasks still run";
  EXPECT_EQ(world.GetTimeDeterministe(), 4);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(world.GetTimedItemCount(), 1u);
  for (const std::string &call : scope.Log.Take()) {
    EXPECT_NE(call, "CombatPropagation.Step");
  }
}

TEST(WorldTick, TickEntriesCallTheirServicesInOrder) {
  TTeam two(2);
  WorldScope scope;
  TWorld &world = *scope.World;
  scope.Log.Take();
  world.RequestSideChange(2);
  world.OnTimer();
  EXPECT_EQ(scope.Log.Take(),
            (Strings{"MissionManager.AdvanceTick", "CombatPropagation.Step",
                     "MissionManager.AdvanceTick", "ProjectileManager.OneShot",
                     "TerrainZoneQueryEngine.Step"}))
      << "no side 2 exists: the pending change finds nothing to apply";
  world.AddCamp(&two);
  world.RequestSideChange(2);
  world.OnTimer();
  EXPECT_EQ(world.GetCampDuJoueur(), &two);
  scope.Log.Take();
  world.OnTimerRealtime(0.1f);
  EXPECT_EQ(scope.Log.Take(), (Strings{"WorldInterface.Realtime", "CursorFeedback.Realtime",
                                       "Updater.RefreshDisplayServices"}));
  world.OnTimerKillableWithTimers();
  EXPECT_EQ(scope.Log.Take(),
            (Strings{"DamageController.ApplyPendingDamage", "Signals.Flush",
                     "UnitAppearanceManager.Step", "Signals.Flush", "Signals.Flush",
                     "UnitOrderManager.Step", "Signals.Flush", "VisibilityMarkers.Step",
                     "Signals.Flush", "GroupManager.Step", "ProjectileManager.Step",
                     "Signals.Flush", "TerrainRefresh"}));
}

TEST(WorldLifecycle, ConstructionKillAndDestructionFollowTheirOrders) {
  WorldTest::CallLog log;
  {
    SetGameType(kGameTypeKordane);
    auto neighbours = std::make_unique<TWorldNeighbours>();
    neighbours->SetRecorder(&log);
    TWorld world(std::move(neighbours));
    const Strings built = log.Take();
    ASSERT_EQ(built.size(), 20u);
    EXPECT_EQ(built[0], "Updater.CreateServices") << "the updater's set-up comes first";
    EXPECT_EQ(built[1], "MissionManager.Create");
    EXPECT_EQ(built[14], "KordaneManagers.Create");
    EXPECT_EQ(built[19], "GamePhaseManager.Create");
    world.Kill();
    EXPECT_TRUE(world.IsKilled());
    EXPECT_EQ(log.Take(),
              (Strings{"InterfaceManager.Stop", "SelectionManager.Stop", "CursorFeedback.Kill",
                       "PhaseFeedback.Stop", "MissionManager.KillMissions", "WorldInterface.Stop",
                       "EndGameDisplayers.Release"}));
  }
  const Strings released = log.Take();
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.front(), "InterfaceManager.Release");
  EXPECT_EQ(released[released.size() - 2], "NetworkActionManager.Release");
  EXPECT_EQ(released.back(), "Updater.DestroyServices")
      << "the updater terminates after the managers and the pending kills";
  SetGameType(0);
}

class WorldScriptTask final : public TTaskIA_Python {
public:
  WorldScriptTask(const char *name, Strings &log) : Name(name), Log(log) {}
  void on_timer_task(float seconds) override {
    Log.push_back(Name + ":" + std::to_string(seconds).substr(0, 3));
    if (Then) {
      Then();
    }
  }
  std::string Name;
  Strings &Log;
  std::function<void()> Then;
};

class WorldTimerObject final : public TKillableWithOnTimer {
public:
  explicit WorldTimerObject(Strings &log) : Log(log) {}
  void OnTimer(float) override { Log.push_back("timer"); }
  Strings &Log;
};

TEST(WorldScriptTasks, AddedDuringThePassRunKilledOnesDoNot) {
  WorldScope scope;
  TWorld &world = *scope.World;
  Strings log;
  WorldScriptTask first("first", log), victim("victim", log);
  std::unique_ptr<WorldScriptTask> late;
  first.Then = [&] {
    victim.Kill();
    if (late == nullptr) {
      late = std::make_unique<WorldScriptTask>("late", log);
    }
  };
  WorldTimerObject timer(log);
  world.KillableWithOnTimer().Add(&timer);
  {
    WorldScriptTask deleted("deleted", log); // deleted without a kill: it leaves the list
  }
  world.OnTimerKillableWithTimers();
  EXPECT_EQ(log, (Strings{"first:0.2", "late:0.2", "timer"}));
  EXPECT_EQ(first.Current_Time(), 0.0f);
  world.KillTaskDeterminist();
  EXPECT_EQ(world.GetScriptTasks().GetCount(), 0u);
  log.clear();
  world.OnTimerKillableWithTimers();
  EXPECT_EQ(log, (Strings{"timer"}));
  world.KillableWithOnTimer().Clear();
}

} // namespace
} // namespace Qelvane::IA
