// The world's group order managers with real units: stepped every tick, saved with the world's
// state and reconnected to their units after a load; and the scripts' cancellation of orders.
#include "core/files/MemoryStream.h"
#include "ia/groups/GroupOrderManager.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/orders/CancelOrders.h"
#include "ia/unit/UnitMission.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using TUnitManager = TGroupOrderManager<TBaseUnite>;

// Counts its ticks.
struct CountingManager final : TUnitManager {
  void Tick() override { ++Ticks; }
  int Ticks = 0;
};

class WorldGroupOrderManagers : public UnitTest::UnitWorld {
protected:
  void TearDown() override {
    // The managers hold the units: they go first.
    World->GetGroupOrderManagerList().DeleteAll();
    UnitWorld::TearDown();
  }
  TGroupOrderManagerList<TBaseUnite> &List() { return World->GetGroupOrderManagerList(); }
  TUnitManager *AddManager(std::initializer_list<TBaseUnite *> units) {
    TUnitManager *manager = List().Add(std::make_unique<TUnitManager>());
    for (TBaseUnite *unit : units) {
      manager->AddUnit(unit);
    }
    return manager;
  }
  std::string SaveState() {
    TMemoryStream stream;
    World->__getstate__(stream);
    const auto *data = static_cast<const char *>(stream.GetData());
    return std::string(data, data + stream.GetSize());
  }
  bool LoadState(const std::string &bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), std::uint32_t(bytes.size()));
    stream.SetPosition(0);
    return World->__setstate__(stream);
  }
};

TEST_F(WorldGroupOrderManagers, EachTickPurgesKilledManagersThenStepsTheOthers) {
  TBaseUnite &unit = MakeUnit();
  auto *killed = static_cast<CountingManager *>(List().Add(std::make_unique<CountingManager>()));
  killed->AddUnit(&unit);
  killed->RemoveUnit(&unit);
  auto *live = static_cast<CountingManager *>(List().Add(std::make_unique<CountingManager>()));
  World->OnTimerKillableWithTimers();
  ASSERT_EQ(List().GetCount(), 1u);
  EXPECT_EQ(List().Get(0), live);
  EXPECT_EQ(live->Ticks, 1);
}

TEST_F(WorldGroupOrderManagers, ManagersTravelWithTheWorldStateAndTakeTheirUnitsBackOnRelink) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUnite &target = MakeUnit();
  TUnitManager *first = AddManager({&a, &b});
  first->AddTarget(&target);
  first->Destination = {10.0f, 20.0f, 0.0f};
  first->FlagA = true;
  TUnitManager *killed = AddManager({&target});
  killed->RemoveUnit(&target);
  // Both list b: the one relinked last keeps it.
  AddManager({&b});
  const std::string saved = SaveState();

  World->prepare_partie(false);
  EXPECT_EQ(List().GetCount(), 0u);
  ASSERT_TRUE(LoadState(saved));
  ASSERT_EQ(List().GetCount(), 2u) << "the killed manager is not saved";
  EXPECT_EQ(a.GetGroupOrderManager(), nullptr) << "units are connected only by the relink";
  EXPECT_TRUE(SaveState() == saved);
  World->AfterQelloaded();
  TUnitManager *loadedFirst = List().Get(0);
  TUnitManager *loadedSecond = List().Get(1);
  EXPECT_EQ(loadedFirst->Destination, (Vector3{10.0f, 20.0f, 0.0f}));
  EXPECT_TRUE(loadedFirst->FlagA);
  ASSERT_EQ(loadedFirst->GetTargets().GetCount(), 1u);
  EXPECT_EQ(loadedFirst->GetTargets().Get(0), &target);
  EXPECT_EQ(a.GetGroupOrderManager(), loadedFirst);
  EXPECT_EQ(b.GetGroupOrderManager(), loadedSecond);
  EXPECT_EQ(loadedFirst->GetUnits().GetCount(), 1u) << "b went to the manager relinked last";
}

TEST_F(WorldGroupOrderManagers, ANewBattleKeepsTheManagersOnlyWhenAsked) {
  TBaseUnite &unit = MakeUnit();
  AddManager({&unit});
  World->prepare_partie(true);
  EXPECT_EQ(List().GetCount(), 1u);
  World->prepare_partie(false);
  EXPECT_EQ(List().GetCount(), 0u);
}

// Counts its cancellations.
struct CountingMission final : IUnitMission {
  void Cancel() override { ++Cancelled; }
  int Cancelled = 0;
};

class CancelOrdersTest : public UnitTest::UnitWorld {
protected:
  TBaseUnite &MakeOrderedUnit(UnitTest::FakeStateMachine &machine) {
    TBaseUnite &unit = MakeUnit();
    unit.AttachModule(TModuleNameToken("StateMachine"), &machine, false);
    unit.CreateStateMachine();
    unit.GiveOrder(TOrderType::Move, {5, 5, 0}, TModularUnitId(), TOrderParams(), 0);
    return unit;
  }
  UnitTest::FakeStateMachine MachineA, MachineB;
};

TEST_F(CancelOrdersTest, StopsEachUnitAndCancelsItsMission) {
  TBaseUnite &a = MakeOrderedUnit(MachineA);
  TBaseUnite &b = MakeOrderedUnit(MachineB);
  CountingMission mission;
  b.SetMission(&mission);
  TBaseUniteList units;
  units.Add(&a);
  units.Add(&b);
  CancelOrders(*World, units);
  EXPECT_EQ(a.GetCurrentOrderType(), TOrderType::Stop);
  EXPECT_EQ(b.GetCurrentOrderType(), TOrderType::Stop);
  EXPECT_EQ(MachineB.Order.Mode, 2);
  EXPECT_EQ(MachineB.Order.Position, (Vector3{0, 0, 0}));
  EXPECT_EQ(mission.Cancelled, 1);
}

TEST_F(CancelOrdersTest, AfterTheEndOfGameWasAskedNoStopIsGivenButMissionsAreCancelled) {
  TBaseUnite &a = MakeOrderedUnit(MachineA);
  CountingMission mission;
  a.SetMission(&mission);
  World->SetEndGameAsked(true);
  TBaseUniteList units;
  units.Add(&a);
  CancelOrders(*World, units);
  EXPECT_EQ(a.GetCurrentOrderType(), TOrderType::Move);
  EXPECT_EQ(MachineA.Given, std::vector<std::int32_t>{TOrderType::Move});
  EXPECT_EQ(mission.Cancelled, 1);
  TBaseUniteList none;
  CancelOrders(*World, none);
  EXPECT_EQ(mission.Cancelled, 1);
}

} // namespace
} // namespace Qelvane::IA
