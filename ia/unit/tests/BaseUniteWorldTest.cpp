// A unit of a compiled kind through the world's end-of-tick passes: its creation request makes it
// (creation sequence, side's list, world entry), its gameplay kill runs the successor, the side's
// removal, the kill flag and the functional kill in order, and its handle goes after the passes.
#include "ia/modular/tests/ModularTestSupport.h"
#include "ia/unit/BaseUniteWorldNeighbours.h"
#include "ia/unit/ModularUnitIdAllocatorBankDescriptor.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/world/WorldTickEnd.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

// Logs the world's neighbour calls and the unit's signal 0 in one sequence, with whether the
// unit's handle still resolved when it was killed.
class WorldPassLog final : public TPackSignaux_BaseUnite_Listener {
public:
  explicit WorldPassLog(Log &calls) : Calls(calls) {}
  void On_Signal_0(TModularUnitInstance *unit) override {
    Calls.Calls.push_back("signal 0");
    HandleAtKill = TModularUnitIdAllocatorBank::GetInstance()->Resolve(unit->GetId()) == unit;
  }
  Log &Calls;
  bool HandleAtKill = false;
};

TEST(BaseUniteWorld, CompiledUnitIsCreatedAddedAndKilledThroughThePasses) {
  SetSimulationThreadId(Platform::CurrentThreadId());
  SetGameType(kGameTypeKordane);
  Log calls;
  FakeNeighbours unitServices;
  unitServices.SetRecorder(&calls);
  TBaseUniteNeighbours::Install(&unitServices);
  {
    ModularTest::KindsData data;
    ASSERT_TRUE(data.Loaded);
    auto neighbours = std::make_unique<TBaseUniteWorldNeighbours>();
    neighbours->SetRecorder(&calls);
    auto world = std::make_unique<TWorld>(std::move(neighbours));
    // Two pages: the kind lives on page 1.
    auto bankData = ModularTest::NewData<TModularUnitIdAllocatorBankDescriptor>();
    bankData->AllocatorCount = 2;
    bankData->GrowSize = 10;
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(bankData.Get());
    auto dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    RecordingTeam side(0, 0);

    TIACreateUniteMessage create;
    create.Descriptor = data.Named<TModularUnitDescriptor>("StagedKind");
    create.Team = &side;
    create.Position[0] = 10.0f;
    create.AddToWorld = true;
    dispatcher->Post(create, false);
    calls.Calls.clear();
    WorldProcessKillMessage_TOLVEKTMP();

    ASSERT_EQ(side.Events.size(), 1u);
    EXPECT_EQ(side.Events[0].first, "add");
    TBaseUnite *unit = side.Events[0].second;
    ASSERT_NE(unit, nullptr);
    const TModularUnitId handle = unit->GetId();
    EXPECT_EQ(bank->Resolve(handle), unit);
    EXPECT_TRUE(unit->IsInWorld());
    EXPECT_TRUE(unit->InitDone());
    EXPECT_EQ(unit->GetTeam(), &side);

    WorldPassLog listener(calls);
    unit->Get_PackSignaux_BaseUnite()->Connect(EPackSignaux_BaseUnite::Signal0, &listener);
    unit->RequestKillGameplay(3);
    EXPECT_TRUE(unit->IsAlive()) << "a kill request waits for the end of the tick";
    calls.Calls.clear();
    WorldProcessKillMessage_TOLVEKTMP();

    const std::vector<std::string> expected = {
        "Unit.KillGameplay", "Factory.CreateSuccessor", "Unit.VirtualKill",
        "Unit.RemoveFromWorld", "Unit.MarkKilled", "signal 0", "Unit.ReleaseRemains"};
    std::vector<std::string> seen;
    for (const std::string &call : calls.Calls) {
      if (std::find(expected.begin(), expected.end(), call) != expected.end()) {
        seen.push_back(call);
      }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(listener.HandleAtKill) << "the handle is released after the passes";
    ASSERT_EQ(side.Events.size(), 2u);
    EXPECT_EQ(side.Events[1].first, "remove");
    EXPECT_EQ(bank->Resolve(handle), nullptr);
    EXPECT_EQ(unitServices.Successors.size(), 1u) << "cause 3 leaves a successor";

    dispatcher.reset();
    TModularUnitIdAllocatorBank::Destroy();
    world.reset();
  }
  TBaseUniteNeighbours::Install(nullptr);
  SetGameType(0);
  SetSimulationThreadId(0);
}

} // namespace
} // namespace Qelvane::IA
