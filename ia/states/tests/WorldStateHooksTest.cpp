// Where the world reaches the order states outside the state-machine pass: the end of a load,
// which lets the states of every loaded unit and company state machine reconnect what they watch,
// and the target-finding slices, in which each unit's states hear that the pass reached it.
#include "ia/modules/QelGameModuleInstanceWorldController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/World.h"
#include "ia/world/tests/ControllerTestSupport.h"

#include "core/files/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace StateMachineTest;
using Strings = std::vector<std::string>;

// A world whose one game world has the controller of the unit and company state machines.
class WorldStateHooks : public StateMachineWorld {
protected:
  void SetUp() override {
    Names = ControllerTest::MakeNamesManager();
    Game = ControllerTest::NewData<TGameWorldDescriptor>();
    refptr<TQelGameModuleInstanceWorldControllerDescriptor> controller =
        ControllerTest::NewData<TQelGameModuleInstanceWorldControllerDescriptor>();
    controller->Name = Names->GetStateMachineControllerName();
    controller->NeedIndexedModules = true;
    controller->CallQelLoaded(nullptr);
    Game->Controllers.push_back(controller);
    TGameWorldBank::GetBank().Register(Game.Get());
    TGameWorldBank::GetBank().CreateWorlds(nullptr);
    StateMachineWorld::SetUp();
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    TGameWorldBank::GetBank().DestroyWorlds();
    TGameWorldBank::GetBank().Unregister(Game.Get());
  }
  TWorldController &Controller() {
    return *TGameWorldBank::GetBank().GetController(Names->GetStateMachineControllerName());
  }

  refptr<TControllerNamesManager> Names;
  refptr<TGameWorldDescriptor> Game;
};

TEST_F(WorldStateHooks, TheEndOfALoadReconnectsTheStatesOfLoadedMachinesOnce) {
  ScopedStateRow row(5, &MakeUnitState<RecordingState>);
  TStateMachineModule &saved = MakeMachine();
  Push(saved, 5);
  TMemoryStream stream;
  saved.FillState(stream);
  stream.SetPosition(0);
  RecordingState::NextKind() = 5;
  TStateMachineModule &loaded = MakeMachine();
  ASSERT_TRUE(loaded.LoadStack(stream));
  TStateMachineModule &running = MakeMachine();
  Push(running, 6);
  // A unit not yet activated is listed among the inactive modules.
  Controller().RegisterModule(loaded.GetUnitId(), &loaded, false, false);
  Controller().RegisterModule(running.GetUnitId(), &running, true, false);
  CallLog().clear();

  World->AfterLoadStateMachine();
  EXPECT_EQ(CallLog(), Strings({"reconnect5"})) << "a state never saved is connected already";
  EXPECT_FALSE(loaded.HasFlag(TStateMachineModule::kLoadedPending));
  World->AfterLoadStateMachine();
  EXPECT_EQ(CallLog(), Strings({"reconnect5"})) << "a second end of load connects nothing twice";
}

// Records the steps of the slice in the call log.
class StepLog final : public ITargetFindingSteps {
public:
  void SearchTurretTargets(TBaseUnite &unit) override { Note("turrets", unit); }
  void UpdateTargetFinding(TBaseUnite &unit) override { Note("update", unit); }
  void Note(const char *step, const TBaseUnite &unit) {
    CallLog().push_back(step + std::to_string(unit.GetId().GetHandle()));
  }
};

TEST_F(WorldStateHooks, EachUnitsStatesHearTheTargetFindingPassBeforeItsUpdates) {
  TTargetFinderProcessing *processing = World->GetTargetFinderProcessing();
  ASSERT_NE(processing, nullptr);
  TStateMachineModule &first = MakeMachine();
  Push(first, 2);
  Push(first, 5);
  TStateMachineModule &second = MakeMachine();
  Push(second, 7);
  TBaseUnite &bare = MakeUnit();
  TBaseUniteList slice;
  slice.Add(&UnitOf(first));
  slice.Add(&bare);
  slice.Add(&UnitOf(second));
  const std::string a = std::to_string(first.GetUnitId().GetHandle());
  const std::string b = std::to_string(bare.GetId().GetHandle());
  const std::string c = std::to_string(second.GetUnitId().GetHandle());
  StepLog steps;
  processing->SetSteps(&steps);
  CallLog().clear();
  processing->ProcessSlice(0.2f, slice);
  EXPECT_EQ(CallLog(), Strings({"turrets" + a, "turrets" + b, "turrets" + c, "finder2", "finder5",
                              "update" + a, "update" + b, "finder7", "update" + c}));

  processing->SetSteps(nullptr);
  CallLog().clear();
  processing->ProcessSlice(0.2f, slice);
  EXPECT_EQ(CallLog(), Strings({"finder2", "finder5", "finder7"})) << "without steps too";
}

} // namespace
} // namespace Qelvane::IA
