// The fog of war in a running battle: compiled kinds on two enemy sides, the native game flow's
// ticks (scan, then the visibility pass that commits the levels), and what each side is shown.
// A tank of the first battles sees 3000 units far; the levels, identifiers and the world's
// generator do not depend on the number of scan workers.
#include "core/commandbuffers/tests/ScopedCommandBufferWorkers.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/modules/PositionModule.h"
#include "ia/movement/MouvementHandler.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/states/KordaneScannerReverse.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitStates.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// The tank kind: "PorteeVision" 3000.
constexpr std::int32_t kFogTankKind = 8001;
constexpr float kFogSightRange = 3000.0f;
// Where the observer stands, far from the map's edges.
constexpr float kFogOrigin = 10000.0f;

class FogNames final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken) const override { return true; }
  std::uint32_t GetListSize(TLocalisationToken) const override { return 1; }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t) const override {
    return TQelString<char16_t>(u"Anselm");
  }
};

// The game world and the unit kinds, compiled by the build, in one fresh database.
class FogData : public UnitTest::UnitTestData {
public:
  FogData() : UnitTestData({"Simulation", "Gameplay/Units"}) {}
};

// A battle of the native game flow with tanks placed by hand.
class FogBattle {
public:
  explicit FogBattle(std::uint32_t workers) : Buffers(workers) {
    SetSimulationThreadId(Platform::CurrentThreadId());
    TKordaneUnitNamesDico::SetNameLists(&Names);
    TModularUnitIdAllocatorBank::Create();
    Flow = std::make_unique<TNativeGameFlow>(7);
  }
  ~FogBattle() {
    for (auto unit = Units.rbegin(); unit != Units.rend(); ++unit) {
      DestroyCreatedUnit(*unit);
    }
    Flow.reset();
    TModularUnitIdAllocatorBank::Destroy();
    TKordaneUnitNamesDico::SetNameLists(nullptr);
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  FogBattle(const FogBattle &) = delete;
  FogBattle &operator=(const FogBattle &) = delete;

  // A tank of the side at the point; null when the kind is missing.
  TBaseUnite *AddTank(std::uint32_t side, float x, float y) {
    TIACreateUniteMessage create;
    create.Descriptor = TUniteDescriptor::GetFromIDIfPresent(kFogTankKind);
    create.Team = &Flow->GetSide(side);
    create.Position[0] = x;
    create.Position[1] = y;
    create.AddToWorld = true;
    if (create.Descriptor == nullptr) {
      return nullptr;
    }
    const auto before = GetUnitsInSaveableIdOrder();
    Flow->GetWorld().GetNeighbours().CreateUnit(create);
    TBaseUnite *made = nullptr;
    for (TModularUnitInstance *unit : GetUnitsInSaveableIdOrder()) {
      if (std::find(before.begin(), before.end(), unit) == before.end()) {
        Units.push_back(unit);
        made = made != nullptr ? made : dynamic_cast<TBaseUnite *>(unit);
      }
    }
    return made;
  }
  static void MoveTo(TBaseUnite &unit, float x, float y) {
    // The test places the unit itself: its movement handler no longer drives its position.
    if (auto *handler = dynamic_cast<TMouvementHandler *>(unit.GetMouvementHandler())) {
      handler->AttachUnit(nullptr);
    }
    auto *position = dynamic_cast<TPositionModule *>(unit.GetPositionModule());
    ASSERT_NE(position, nullptr);
    position->SetPosition(Vector3{x, y, 0.0f});
  }
  void Tick() { Flow->Tick(); }
  TTeam &Side(std::uint32_t index) { return Flow->GetSide(index); }
  TWorld &World() { return Flow->GetWorld(); }

private:
  TScopedCommandBufferWorkers Buffers;
  FogNames Names;
  std::unique_ptr<TNativeGameFlow> Flow;
  std::vector<TModularUnitInstance *> Units;
};

TKordaneScannerReverse *FogScannerOf(const TBaseUnite &unit) {
  return dynamic_cast<TKordaneScannerReverse *>(unit.FindModule(TModuleNameToken("Scanner")));
}

TEST(FogOfWarBattle, AnObserverSeesAnEnemyJustInsideItsSightAndNotJustOutside) {
  FogData data;
  ASSERT_TRUE(data.IsLoaded());
  FogBattle battle(2);
  TBaseUnite *observer = battle.AddTank(0, kFogOrigin, kFogOrigin);
  TBaseUnite *inside = battle.AddTank(1, kFogOrigin + kFogSightRange - 1.0f, kFogOrigin);
  TBaseUnite *outside = battle.AddTank(1, kFogOrigin, kFogOrigin + kFogSightRange + 1.0f);
  ASSERT_NE(observer, nullptr);
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(outside, nullptr);
  for (int tick = 0; tick < 3; ++tick) {
    battle.Tick();
  }
  TTeam &first = battle.Side(0);
  EXPECT_GE(inside->GetVisibilityLevel(&first), 1);
  EXPECT_TRUE(inside->IsVisibleForTeam(&first));
  EXPECT_EQ(outside->GetVisibilityLevel(&first), 0);
  EXPECT_FALSE(outside->IsVisibleForTeam(&first));
  // The side's own units are always shown to it.
  EXPECT_TRUE(observer->IsVisibleForTeam(&first));
}

TEST(FogOfWarBattle, ATargetCrossingTheRangeChangesLevelAtTheNextVisibilityPass) {
  FogData data;
  ASSERT_TRUE(data.IsLoaded());
  FogBattle battle(2);
  TBaseUnite *observer = battle.AddTank(0, kFogOrigin, kFogOrigin);
  TBaseUnite *target = battle.AddTank(1, kFogOrigin + kFogSightRange + 50.0f, kFogOrigin);
  ASSERT_NE(observer, nullptr);
  ASSERT_NE(target, nullptr);
  TTeam &first = battle.Side(0);
  battle.Tick();
  ASSERT_FALSE(target->IsVisibleForTeam(&first));
  // Driving in 20 units a tick: outside at 3030 and 3010, inside at 2990.
  float x = kFogOrigin + kFogSightRange + 50.0f;
  for (int step = 0; step < 2; ++step) {
    x -= 20.0f;
    FogBattle::MoveTo(*target, x, kFogOrigin);
    battle.Tick();
    EXPECT_FALSE(target->IsVisibleForTeam(&first)) << "at " << x - kFogOrigin;
  }
  x -= 20.0f;
  FogBattle::MoveTo(*target, x, kFogOrigin);
  battle.Tick();
  EXPECT_TRUE(target->IsVisibleForTeam(&first)) << "the first pass after it crossed";
  // And back out: unseen again at the first pass after.
  x += 60.0f;
  FogBattle::MoveTo(*target, x, kFogOrigin);
  battle.Tick();
  EXPECT_FALSE(target->IsVisibleForTeam(&first));
}

TEST(FogOfWarBattle, SwitchingTheWorldsFogRunsTheVisibilityPassAtOnceOnlyWhenItChanges) {
  FogData data;
  ASSERT_TRUE(data.IsLoaded());
  FogBattle battle(2);
  TBaseUnite *observer = battle.AddTank(0, kFogOrigin, kFogOrigin);
  TBaseUnite *far = battle.AddTank(1, kFogOrigin + 2.0f * kFogSightRange, kFogOrigin);
  ASSERT_NE(observer, nullptr);
  ASSERT_NE(far, nullptr);
  auto *module = dynamic_cast<TVisibilityModule *>(far->GetVisibilityManager());
  ASSERT_NE(module, nullptr);
  TTeam &first = battle.Side(0);
  battle.Tick();
  EXPECT_TRUE(battle.World().Fow()) << "on by default";
  ASSERT_EQ(far->GetVisibilityLevel(&first), 0);

  // A mark of the period is left waiting: only a pass turns it into a level.
  module->MarkSpotted(0);
  battle.World().SetFow(true);
  EXPECT_EQ(far->GetVisibilityLevel(&first), 0) << "an unchanged switch runs no pass";

  battle.World().SetFow(false);
  EXPECT_EQ(far->GetVisibilityLevel(&first), 2) << "fog off shows it before the next tick";
  battle.Tick();
  EXPECT_EQ(far->GetVisibilityLevel(&first), 2);

  battle.World().SetFow(true);
  EXPECT_EQ(far->GetVisibilityLevel(&first), 0) << "fog back on hides it at once";
}

// What a battle of 100 passes leaves: every unit's level for both sides and identifier of both
// sides, then the world generator's state.
std::vector<std::int64_t> FogCrowdedBattle(std::uint32_t workers) {
  FogBattle battle(workers);
  std::vector<TBaseUnite *> tanks;
  // Two lines facing each other, some in sight and identification range, some beyond.
  for (std::uint32_t i = 0; i < 12; ++i) {
    const float along = kFogOrigin + float(i) * 450.0f;
    tanks.push_back(battle.AddTank(0, along, kFogOrigin));
    tanks.push_back(battle.AddTank(1, along + 200.0f, kFogOrigin + 1000.0f + float(i % 4) * 700.0f));
  }
  std::vector<std::int64_t> result;
  for (TBaseUnite *tank : tanks) {
    if (tank == nullptr) {
      return {};
    }
  }
  for (int pass = 0; pass < 100; ++pass) {
    // The second line drives slowly along, in and out of sight.
    for (std::uint32_t i = 1; i < tanks.size(); i += 2) {
      const Vector3 at = tanks[i]->GetPositionModule()->GetPosition();
      FogBattle::MoveTo(*tanks[i], at.x + ((pass / 25) % 2 == 0 ? 30.0f : -30.0f), at.y);
    }
    battle.Tick();
    // Tanks alternate sides: each one's level and identifier for the other side.
    for (std::uint32_t i = 0; i < tanks.size(); ++i) {
      const std::uint32_t enemy = 1 - i % 2;
      result.push_back(tanks[i]->GetVisibilityLevel(&battle.Side(enemy)));
      const TKordaneScannerReverse *scanner = FogScannerOf(*tanks[i]);
      result.push_back(scanner != nullptr
                           ? scanner->GetIdentifiedBy(std::int32_t(enemy)).GetHandle()
                           : -2);
    }
  }
  const TRandomGenerator &generator = battle.World().GetRandomGenerator();
  result.push_back(generator.GetSeed1());
  result.push_back(generator.GetSeed2());
  result.push_back(generator.GetSeed3());
  return result;
}

TEST(FogOfWarBattleDeterminism, OneTwoAndEightWorkersGiveTheSameLevelsIdentifiersAndGenerator) {
  FogData data;
  ASSERT_TRUE(data.IsLoaded());
  const std::vector<std::int64_t> one = FogCrowdedBattle(1);
  ASSERT_FALSE(one.empty());
  // The battle is not trivial: enemies are unseen, spotted and identified at times.
  for (std::int64_t level : {0, 1, 2}) {
    EXPECT_NE(std::count(one.begin(), one.end(), level), 0) << level;
  }
  EXPECT_EQ(FogCrowdedBattle(2), one);
  EXPECT_EQ(FogCrowdedBattle(8), one);
}

} // namespace
} // namespace Qelvane::IA
