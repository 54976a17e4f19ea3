// The world controller base: its interval rule, its unit-identifier lists, the controller-name
// table and the world updater's tick sequence over every named controller.
#include "ia/modules/QelGameModuleInstanceWorldController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/world/WorldControllerModuleLists.h"
#include "ia/world/WorldUpdater.h"
#include "ia/world/tests/ControllerTestSupport.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace Qelvane::IA {
namespace {

using ControllerTest::NewData;
using Strings = std::vector<std::string>;

class IntervalProbeController final : public TWorldController {
public:
  void UpdateModules(const TProcessModuleParameters &parameters) override {
    Ticks.push_back(Tick);
    Deltas.push_back(parameters.DeltaTime);
  }
  int Tick = 0;
  std::vector<int> Ticks;
  std::vector<float> Deltas;
};

TEST(WorldControllerInterval, SecondsBetweenUpdateGiveWholeTicksAndTheDelta) {
  struct Case {
    float Seconds;
    std::int32_t Ticks;
    std::vector<int> Updated; // of ticks 0 to 10
    float Delta;
  };
  const std::vector<int> every = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Case cases[] = {
      {0.0f, 0, every, 0.2f},        {0.1f, 0, every, 0.2f},        {0.2f, 1, every, 0.4f},
      {0.3f, 1, every, 0.4f},        {1.0f, 5, {0, 5, 10}, 1.2f},   {1.4f, 7, {0, 7}, 1.6f},
  };
  for (const Case &c : cases) {
    refptr<TWorldControllerDescriptor> descriptor = NewData<TWorldControllerDescriptor>();
    descriptor->SecondsBetweenUpdate = c.Seconds;
    descriptor->CallQelLoaded(nullptr);
    EXPECT_EQ(descriptor->TicksBetweenUpdate, c.Ticks) << c.Seconds;
    IntervalProbeController controller;
    controller.SetDescriptor(descriptor.Get());
    for (controller.Tick = 0; controller.Tick <= 10; ++controller.Tick) {
      controller.UpdateAtInterval(controller.MakeProcessParameters());
    }
    EXPECT_EQ(controller.Ticks, c.Updated) << c.Seconds;
    EXPECT_EQ(controller.Deltas.front(), c.Delta) << c.Seconds;
    controller.ResetLastUpdate();
    controller.Ticks.clear();
    for (int i = 0; i < 12; ++i) {
      controller.UpdateAtInterval(controller.MakeProcessParameters());
    }
    EXPECT_TRUE(controller.Ticks.empty()) << c.Seconds;
  }
}

std::vector<std::int32_t> WorldControllerHandles(const TWorldControllerUnitList &list) {
  std::vector<std::int32_t> handles;
  for (TModularUnitId id : list.GetIds()) {
    handles.push_back(id.GetHandle());
  }
  return handles;
}

TEST(WorldControllerUnitList, OrderedPartKeepsOrderUnorderedPartFillsHoles) {
  const TModularUnitId a(1), b(2), c(3), d(4);
  TWorldControllerUnitList list;
  list.Insert(a, true);
  list.Insert(c, false);
  list.Insert(b, true);
  EXPECT_EQ(WorldControllerHandles(list), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(list.GetOrderedCount(), 2);
  list.Remove(a, true);
  EXPECT_EQ(WorldControllerHandles(list), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(list.GetOrderedCount(), 1);
  list.Insert(d, false);
  list.Remove(c, false);
  EXPECT_EQ(WorldControllerHandles(list), (std::vector<std::int32_t>{2, 4}));
  list.Remove(TModularUnitId(77), false);
  list.Remove(TModularUnitId(77), true);
  EXPECT_EQ(WorldControllerHandles(list), (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(list.GetOrderedCount(), 1);
}

TEST(WorldControllerUnitList, WrappersKeepTheListsOnlyWhenUnitIdsAreNeeded) {
  Strings log;
  for (bool need : {false, true}) {
    refptr<TWorldControllerDescriptor> descriptor = NewData<TWorldControllerDescriptor>();
    descriptor->NeedUnitIds = need;
    TWorldController controller;
    controller.SetDescriptor(descriptor.Get());
    ControllerTest::ProbeModule module("m", log);
    ControllerTest::UnitPass pass(TModularUnitId(0x10005), true);
    TModuleActivationContext &unit = pass.Context;
    TUnitCreationParameters params;
    controller.AddModule(unit.Unit, &module, nullptr, 0, 0, params, true);
    EXPECT_EQ(module.GetUnitId(), unit.Unit) << "attached to its unit";
    controller.ActivateModule(unit, &module);
    EXPECT_EQ(pass.Active.size(), 1u);
    EXPECT_EQ(controller.GetRegisteredUnits().GetCount(), need ? 1u : 0u);
    EXPECT_EQ(controller.GetActiveUnits().GetCount(), need ? 1u : 0u);
    controller.DeactivateModule(unit, &module);
    EXPECT_EQ(controller.GetActiveUnits().GetCount(), 0u);
    controller.RegisterModule(unit.Unit, &module, true, false);
    EXPECT_EQ(controller.GetActiveUnits().GetCount(), need ? 1u : 0u);
    controller.UnregisterModule(unit.Unit, &module, false);
    EXPECT_FALSE(module.GetUnitId().IsValid());
    EXPECT_EQ(controller.GetActiveUnits().GetCount(), 0u);
    EXPECT_EQ(controller.GetRegisteredUnits().GetCount(), need ? 1u : 0u);
  }
}

// A world whose single game world has one plain indexed controller under each of the 38 names,
// each controller holding one recording module for the unit of its own slot.
class WorldUpdaterSequence : public testing::Test {
protected:
  void SetUp() override {
    Names = ControllerTest::MakeNamesManager();
    Updater = NewData<WorldUpdater::TWorldUpdater>();
    Game = NewData<TGameWorldDescriptor>();
    for (std::uint32_t i = 0; i < TControllerNamesManager::kNameCount; ++i) {
      if (Unused.count(ControllerTest::DataControllerName(i)) != 0) {
        continue;
      }
      refptr<TQelGameModuleInstanceWorldControllerDescriptor> controller =
          NewData<TQelGameModuleInstanceWorldControllerDescriptor>();
      controller->Name = Names->Names[i];
      controller->NeedIndexedModules = true;
      controller->CallQelLoaded(nullptr);
      Game->Controllers.push_back(controller);
    }
    TGameWorldBank::GetBank().Register(Game.Get());
  }
  void TearDown() override {
    Modules.clear();
    TGameWorldBank::GetBank().Unregister(Game.Get());
  }
  // Called with the world built: one module per controller, each unit live in the world.
  void FillModules() {
    TGameWorld *world = TGameWorldBank::GetBank().GetGameWorld(0);
    ASSERT_NE(world, nullptr);
    std::uint16_t slot = 1;
    for (TWorldController *controller : world->Controllers) {
      const TModularUnitId unit = TModularUnitId::FromPageAndSlot(0, slot++);
      Modules.push_back(std::make_unique<ControllerTest::ProbeModule>(
          controller->GetName().c_str(), Log));
      controller->RegisterModule(unit, Modules.back().get(), true, false);
      world->UnitIds.Add(unit);
    }
  }
  std::set<std::string> Unused = {"FxController", "DamageController"};
  refptr<TControllerNamesManager> Names;
  refptr<WorldUpdater::TWorldUpdater> Updater;
  refptr<TGameWorldDescriptor> Game;
  std::vector<std::unique_ptr<ControllerTest::ProbeModule>> Modules;
  Strings Log;
};

TEST_F(WorldUpdaterSequence, OneTickRunsTheNamedControllersAndPassesInTheirOrder) {
  WorldTest::WorldScope scope;
  FillModules();
  // The log of the world's calls and the modules' updates, in one sequence.
  class Both final : public IWorldCallRecorder {
  public:
    explicit Both(Strings &log) : Log(log) {}
    void Record(const char *call) override { Log.push_back(call); }
    Strings &Log;
  } both(Log);
  scope.World->GetNeighbours().SetRecorder(&both);
  WorldUpdater::Tick(0, TWorld::kTickSeconds, 0.0f);
  EXPECT_EQ(Log, (Strings{"Updater.CompanyListPass",
                          "Updater.StateMachinePass",
                          "MouvementHandlerController",
                          "Updater.CompanySweeps",
                          "Updater.HexagonOccupancyPass",
                          "Updater.CompanyModulePass",
                          "Updater.TurretPass",
                          "Updater.VisibilityScan",
                          "Updater.VisibilityPass",
                          "Updater.TargetManagerPass",
                          "Updater.CommandManagerPass",
                          "DebugController",
                          "GuidedMissileController",
                          "MainApparenceController",
                          "Updater.CompanyPass",
                          "Updater.SupplyUpdaterStep",
                          "Updater.ExperienceUpdaterStep",
                          "GroupeCombatController",
                          "CriticalEffectController",
                          "Updater.CapturePass",
                          "KordaneSupplyController"}))
      << "the unused names (damage, effects) are skipped";
  scope.World->GetNeighbours().SetRecorder(&scope.Log);
}

TEST_F(WorldUpdaterSequence, ModuleListViewsBindByIndex) {
  WorldTest::WorldScope scope;
  FillModules();
  TWorldControllerModuleLists lists;
  lists.Bind(Names->GetDamageControllerName().GetIndex());
  EXPECT_EQ(lists.Controller, nullptr);
  EXPECT_EQ(lists.ActiveCount, 0u);
  EXPECT_EQ(lists.Find(TModularUnitId(1)), nullptr);

  TWorldController *debug = WorldUpdater::NamedController(7);
  ASSERT_NE(debug, nullptr);
  ASSERT_EQ(debug->GetName(), Names->GetDebugControllerName());
  const TModularUnitId unit = debug->GetModuleList(true).Data[debug->GetModuleList(true).Count - 1]
                                  ->GetUnitId();
  lists.Bind(Names->GetDebugControllerName().GetIndex());
  EXPECT_EQ(lists.Controller, debug);
  TModuleInstance *module = lists.Find(unit);
  ASSERT_NE(module, nullptr);
  ControllerTest::UnitPass record(unit);
  debug->DeactivateModule(record.Context, module);
  lists.Bind(Names->GetDebugControllerName().GetIndex());
  EXPECT_EQ(lists.Find(unit), module) << "an empty active slot falls back to the inactive table";
  TWorldControllerActiveModuleList active;
  active.Bind(Names->GetDebugControllerName().GetIndex());
  EXPECT_EQ(active.Find(unit), nullptr);
  TWorldControllerInactiveModuleList inactive;
  inactive.Bind(Names->GetDebugControllerName().GetIndex());
  EXPECT_EQ(inactive.Find(unit), module);
}

} // namespace
} // namespace Qelvane::IA

namespace Qelvane::IA {
namespace {

// Records the notifications a controller receives.
class RoutingProbeController final : public TWorldController {
public:
  RoutingProbeController(const char *name, Strings &log) : Name(name), Log(log) {}
  void NotifyUnits(std::int32_t unit, std::int32_t event) override {
    Log.push_back(Name + " units " + std::to_string(unit) + "/" + std::to_string(event));
  }
  void NotifyModules(std::int32_t unit, std::int32_t message) override {
    Log.push_back(Name + " modules " + std::to_string(unit) + "/" + std::to_string(message));
  }
  std::string Name;
  Strings &Log;
};

class RoutingProbeDescriptor final : public TWorldControllerDescriptor {
public:
  TWorldController *CreateController(void *) const override {
    auto *controller = new RoutingProbeController(Name.c_str(), *Log);
    controller->SetDescriptor(this);
    return controller;
  }
  Strings *Log = nullptr;
};

TEST(WorldUpdaterRouting, EventsAndMessagesReachControllersByTheirRules) {
  Strings log;
  refptr<TControllerNamesManager> names = ControllerTest::MakeNamesManager();
  refptr<WorldUpdater::TWorldUpdater> updater = NewData<WorldUpdater::TWorldUpdater>();
  refptr<TGameWorldDescriptor> game = NewData<TGameWorldDescriptor>();
  for (const char *name : {"UnitListCompanyController", "GroupableUnitController",
                           "StateMachineGroupController", "FuelController"}) {
    refptr<RoutingProbeDescriptor> descriptor(new RoutingProbeDescriptor());
    descriptor->Name = TControllerNameToken(name);
    descriptor->Log = &log;
    game->Controllers.push_back(refptr<TWorldControllerDescriptor>(descriptor.Get()));
  }
  TGameWorldBank::GetBank().Register(game.Get());
  {
    WorldTest::WorldScope scope;
    scope.Log.Take();
    WorldUpdater::RouteUnitEvent(TModularUnitId(7), 3);
    EXPECT_EQ(log, (Strings{"UnitListCompanyController units 7/3"}));
    EXPECT_EQ(scope.Log.Take(), (Strings{"Unit.Event"}));
    log.clear();
    WorldUpdater::RouteUnitMessage(TModularUnitId::FromPageAndSlot(1, 2), 9, true);
    EXPECT_EQ(log, (Strings{"GroupableUnitController modules 65538/9",
                            "StateMachineGroupController modules 65538/9"}));
    EXPECT_EQ(scope.Log.Take(),
              (Strings{"Unit.Message", "Unit.MessageToServicesAndKillListeners"}));
    log.clear();
    WorldUpdater::RouteUnitMessage(TModularUnitId(5), 4, false);
    EXPECT_EQ(log.size(), 4u) << "every controller of the world hears a unit's message";
  }
  TGameWorldBank::GetBank().Unregister(game.Get());
}

} // namespace
} // namespace Qelvane::IA
