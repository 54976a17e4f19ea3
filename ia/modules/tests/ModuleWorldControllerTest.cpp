// The module world controllers: the plain controller's pass in the world's unit order, the
// interval controller's countdowns, and both table modes.
#include "ia/modules/QelGameModuleInstanceWorldController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/world/tests/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

using ControllerTest::NewData;
using ControllerTest::ProbeModule;
using Strings = std::vector<std::string>;

// One game world in the process bank with one controller of the given descriptor.
class ModuleControllerWorld {
public:
  explicit ModuleControllerWorld(refptr<TWorldControllerDescriptor> controller) {
    Game = NewData<TGameWorldDescriptor>();
    Game->Controllers.push_back(controller);
    TGameWorldBank::GetBank().Register(Game.Get());
    TGameWorldBank::GetBank().CreateWorlds(nullptr);
    World = TGameWorldBank::GetBank().GetGameWorld(0);
    Controller = World->Controllers[0];
  }
  ~ModuleControllerWorld() {
    TGameWorldBank::GetBank().DestroyWorlds();
    TGameWorldBank::GetBank().Unregister(Game.Get());
  }
  // Adds the unit to the world and its module to the controller, active.
  void AddActive(TModularUnitId unit, TModuleInstance *module) {
    World->UnitIds.Add(unit);
    TUnitCreationParameters params;
    Controller->AddModule(unit, module, nullptr, 0, 0, params, false);
    ControllerTest::UnitPass record(unit);
    Controller->ActivateModule(record.Context, module);
  }
  void Run() { Controller->UpdateModules(Controller->MakeProcessParameters()); }
  refptr<TGameWorldDescriptor> Game;
  TGameWorld *World = nullptr;
  TWorldController *Controller = nullptr;
};

refptr<TWorldControllerDescriptor> ModulePlain() {
  refptr<TQelGameModuleInstanceWorldControllerDescriptor> d =
      NewData<TQelGameModuleInstanceWorldControllerDescriptor>();
  d->Name = TControllerNameToken("ModulePlain");
  d->NeedIndexedModules = true;
  d->CallQelLoaded(nullptr);
  return refptr<TWorldControllerDescriptor>(d.Get());
}

refptr<TWorldControllerDescriptor> ModuleInterval(float step, float interval, bool indexed) {
  refptr<TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor> d =
      NewData<TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor>();
  d->Name = TControllerNameToken("ModuleInterval");
  d->SecondsBetweenUpdate = step;
  d->IndividualIntervalInSecs = interval;
  d->NeedIndexedModules = indexed;
  d->CallQelLoaded(nullptr);
  return refptr<TWorldControllerDescriptor>(d.Get());
}

// A module whose update calls back.
class ModuleHook final : public TModuleInstance {
public:
  void Update(const TProcessModuleParameters &) override { OnUpdate(); }
  std::function<void()> OnUpdate;
};

TEST(PlainModuleController, PassFollowsTheWorldsUnitOrderAndSkipsWhatChangesDuringIt) {
  ModuleControllerWorld world(ModulePlain());
  Strings log;
  ProbeModule a("A", log), b("B", log), added("added", log);
  ModuleHook hook;
  const TModularUnitId unitA = TModularUnitId::FromPageAndSlot(0, 1);
  const TModularUnitId unitB = TModularUnitId::FromPageAndSlot(0, 5);
  const TModularUnitId unitHook = TModularUnitId::FromPageAndSlot(0, 3);
  const TModularUnitId unitAdded = TModularUnitId::FromPageAndSlot(0, 2);
  world.AddActive(unitB, &b);
  world.AddActive(unitHook, &hook);
  world.AddActive(unitA, &a);
  hook.OnUpdate = [&] {
    ControllerTest::UnitPass record(unitA);
    world.Controller->DeactivateModule(record.Context, &a);
    world.AddActive(unitAdded, &added);
  };
  world.Run();
  EXPECT_EQ(log, (Strings{"B"})) << "A was deactivated, the new unit waits for the next pass";
  hook.OnUpdate = [] {};
  world.Run();
  EXPECT_EQ(log, (Strings{"B", "B", "added"}));
}

TEST(PlainModuleController, InstanceNeverActivatedIsNeverUpdatedAndUnregisterClearsActiveFirst) {
  ModuleControllerWorld world(ModulePlain());
  Strings log;
  ProbeModule waiting("waiting", log), other("other", log);
  const TModularUnitId unit = TModularUnitId::FromPageAndSlot(0, 4);
  world.World->UnitIds.Add(unit);
  TUnitCreationParameters params;
  world.Controller->AddModule(unit, &waiting, nullptr, 0, 0, params, false);
  world.Run();
  EXPECT_TRUE(log.empty());
  world.Controller->RegisterModuleInstance(unit, &other, true);
  world.Controller->UnregisterModuleInstance(unit, &other);
  EXPECT_EQ(world.Controller->GetModuleList(false).Data[4], &waiting);
  EXPECT_EQ(world.Controller->GetModuleList(true).Data[4], nullptr);
}

TEST(IntervalModuleController, CountdownsFollowTheirInterval) {
  struct Case {
    float Step;
    float Interval;
    bool Indexed;
    std::vector<int> Updated; // runs 0 to 11
  };
  const Case cases[] = {
      {0.2f, 1.0f, true, {0, 5, 10}},
      {0.2f, 1.0f, false, {0, 5, 10}},
      {0.2f, 0.0f, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      // A step of 0 ticks and an interval of 3 ticks: every third run, not once.
      {0.0f, 0.6f, true, {0, 3, 6, 9}},
      // An interval that is not a multiple of the step of 2: due at 0 or below.
      {0.4f, 1.0f, false, {0, 3, 6, 9}},
  };
  for (const Case &c : cases) {
    ModuleControllerWorld world(ModuleInterval(c.Step, c.Interval, c.Indexed));
    Strings log;
    ProbeModule module("m", log);
    world.AddActive(TModularUnitId::FromPageAndSlot(0, 2), &module);
    std::vector<int> updated;
    for (int run = 0; run < 12; ++run) {
      const std::size_t before = log.size();
      world.Run();
      if (log.size() != before) {
        updated.push_back(run);
      }
    }
    EXPECT_EQ(updated, c.Updated) << c.Step << " " << c.Interval << " " << c.Indexed;
  }
}

TEST(IntervalModuleController, DeactivatedInstanceKeepsItsCountdown) {
  ModuleControllerWorld world(ModuleInterval(0.2f, 1.0f, true));
  Strings log;
  ProbeModule module("m", log);
  const TModularUnitId unit = TModularUnitId::FromPageAndSlot(0, 1);
  world.AddActive(unit, &module);
  world.Run(); // updated, countdown 5
  world.Run();
  world.Run();
  world.Run(); // countdown 2
  ControllerTest::UnitPass record(unit);
  world.Controller->DeactivateModule(record.Context, &module);
  world.Run();
  world.Run();
  world.Run();
  EXPECT_EQ(log.size(), 1u);
  world.Controller->ActivateModule(record.Context, &module);
  world.Run();
  EXPECT_EQ(log.size(), 1u);
  world.Run();
  EXPECT_EQ(log.size(), 2u) << "updated 2 runs after reactivation";
}

TEST(IntervalModuleController, PositionalRemovalMovesTheLastInstanceWithItsCountdown) {
  ModuleControllerWorld world(ModuleInterval(0.2f, 0.4f, false));
  Strings log;
  ProbeModule first("first", log), last("last", log);
  const TModularUnitId unitFirst = TModularUnitId::FromPageAndSlot(0, 1);
  const TModularUnitId unitLast = TModularUnitId::FromPageAndSlot(0, 2);
  world.AddActive(unitFirst, &first);
  world.Run(); // first updated, countdown 2
  world.AddActive(unitLast, &last);
  ControllerTest::UnitPass record(unitFirst);
  world.Controller->DeactivateModule(record.Context, &first);
  world.Controller->RemoveModule(unitFirst, &first, 0, false);
  ASSERT_EQ(world.Controller->GetModuleList(true).Count, 1u);
  EXPECT_EQ(world.Controller->GetModuleList(true).Data[0], &last);
  world.Run();
  EXPECT_EQ(log, (Strings{"first", "last"})) << "the moved instance kept its own countdown 0";
}

} // namespace
} // namespace Qelvane::IA
