#include "core/testsupport/MessageBoxCapture.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/gameplay/UniteGamePlay.h"
#include "ia/world/CombatPropagation.h"
#include "ia/world/EnemyGeoDBs.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/VisibilityMarkers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakePosition;
using UnitTest::RecordingTeam;

// A unit that stands for a group: no grid takes it.
class GeoBarycentre final : public TBaseUnite {
public:
  GeoBarycentre() : TBaseUnite(false) {}
  bool IsGroupBarycentre() const override { return true; }
};

class CountingCombatGroup final : public IUnitCombatGroup {
public:
  void Refresh() override {}
  void OnMoved() override {}
  void OnTeamChanged() override {}
  void OnCombatNearby() override { ++Notices; }
  int Notices = 0;
};

// 300000 a side: three cells per axis.
constexpr float kGeoSide = 300000.0f;

class UnitGeoDB : public UnitTest::UnitWorld {
protected:
  // A unit at (x, y); networkable ones carry an identifier.
  TBaseUnite &Place(float x, float y, bool networkable = true, TTeam *team = nullptr) {
    Units.push_back(std::make_unique<TBaseUnite>(networkable));
    TBaseUnite &unit = *Units.back();
    auto *position = new FakePosition();
    position->Position = {x, y, 0.0f};
    unit.SetPositionModule(position, true);
    if (team != nullptr) {
      unit.SetTeam(team);
    }
    return unit;
  }
  // A side that outlives the fixture's units.
  RecordingTeam &Side(std::int32_t number, std::int32_t alliance) {
    Sides.push_back(std::make_unique<RecordingTeam>(number, alliance));
    return *Sides.back();
  }
  static void MoveTo(TBaseUnite &unit, float x, float y) {
    unit.GetPositionModule()->SetPosition({x, y, 0.0f});
  }
  static std::vector<TBaseUnite *> Found(const TGeoDBWithTimer &db, std::uint32_t grids, float x,
                                         float y, float radius) {
    TUnitList results;
    db.Find(grids, x, y, radius, results);
    return {results.begin(), results.end()};
  }
  std::vector<std::unique_ptr<RecordingTeam>> Sides;
};

TEST_F(UnitGeoDB, GridsFollowTheIdentifierAndFindAppendsGridAThenGridB) {
  TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
  TBaseUnite &loose = Place(1000, 1000, false);
  TBaseUnite &named = Place(2000, 2000, true);
  GeoBarycentre barycentre;
  ASSERT_NE(named.GetObjectId(), 0);
  ASSERT_EQ(loose.GetObjectId(), 0);
  db.Add(&loose);
  db.Add(&named);
  db.Add(&barycentre);
  EXPECT_EQ(db.GetGridA().GetEntryCount(), 1u);
  EXPECT_EQ(db.GetGridB().GetEntryCount(), 1u);
  EXPECT_EQ(TGeoDBWithTimer::GridOf(barycentre), TGeoDBWithTimer::EGrid::None);
  using Units = std::vector<TBaseUnite *>;
  EXPECT_EQ(Found(db, TGeoDBWithTimer::kBothGrids, 0, 0, 5000), (Units{&named, &loose}));
  EXPECT_EQ(Found(db, TGeoDBWithTimer::kGridA, 0, 0, 5000), (Units{&named}));
  EXPECT_EQ(Found(db, TGeoDBWithTimer::kGridB, 0, 0, 5000), (Units{&loose}));
  db.RemoveAndUnwatch(&barycentre);
  EXPECT_EQ(barycentre.GetContainerCount(), 0u);
}

TEST_F(UnitGeoDB, RefreshMovesEntriesAndADyingUnitLeavesItsGrid) {
  TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
  TBaseUnite &a = Place(1000, 1000);
  TBaseUnite &b = Place(1500, 1000);
  db.Add(&a);
  db.Add(&b);
  MoveTo(a, 250000, 250000);
  EXPECT_EQ(Found(db, TGeoDBWithTimer::kGridA, 1000, 1000, 10).size(), 1u)
      << "the entry keeps its old place until the refresh";
  db.Refresh();
  EXPECT_TRUE(Found(db, TGeoDBWithTimer::kGridA, 1000, 1000, 10).empty());
  EXPECT_EQ(Found(db, TGeoDBWithTimer::kGridA, 250000, 250000, 10),
            std::vector<TBaseUnite *>{&a});

  // The dying unit's holders are told; the container drops it without a report.
  TestSupport::MessageBoxCapture boxes;
  static_cast<TKillable &>(b).Kill();
  EXPECT_EQ(db.GetGridA().GetEntryCount(), 1u);
  EXPECT_EQ(boxes.Count(), 0u);
  // A unit that is not there is reported once and changes nothing.
  db.Remove(&b);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(db.GetGridA().GetEntryCount(), 1u);
}

TEST_F(UnitGeoDB, ContainerGoneBeforeItsUnitsLeavesNoRegistration) {
  TBaseUnite &a = Place(1000, 1000);
  GeoBarycentre barycentre;
  const std::uint32_t before = a.GetContainerCount();
  {
    TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
    db.Add(&a);
    db.Add(&barycentre);
    db.Remove(&a);
  }
  EXPECT_EQ(a.GetContainerCount(), before);
  EXPECT_EQ(barycentre.GetContainerCount(), 0u);
  static_cast<TKillable &>(a).Kill(); // would reach a dead container under asan
}

TEST_F(UnitGeoDB, CombatReachesAlliedNeighboursWithACombatModuleOnce) {
  Neighbours.Tunables[TCombatPropagation::kSwitchName] = 1.0f;
  Neighbours.Tunables[TCombatPropagation::kRadiusName] = 5000.0f;
  RecordingTeam &blue = Side(0, 0);
  RecordingTeam &blueFriend = Side(1, 0);
  RecordingTeam &red = Side(2, 1);
  TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
  CountingCombatGroup shooterGroup, friendGroup, allyGroup, enemyGroup;
  TBaseUnite &shooter = Place(10000, 10000, true, &blue);
  TBaseUnite &second = Place(12000, 10000, true, &blue);
  TBaseUnite &mate = Place(11000, 10000, true, &blue);
  TBaseUnite &ally = Place(10000, 11000, true, &blueFriend);
  TBaseUnite &enemy = Place(10500, 10000, true, &red);
  TBaseUnite &unarmed = Place(10000, 10500, true, &blue);
  TBaseUnite &far = Place(100000, 100000, true, &blue);
  CountingCombatGroup farGroup;
  shooter.SetGroupeCombat(&shooterGroup);
  second.SetGroupeCombat(&shooterGroup);
  mate.SetGroupeCombat(&friendGroup);
  ally.SetGroupeCombat(&allyGroup);
  enemy.SetGroupeCombat(&enemyGroup);
  far.SetGroupeCombat(&farGroup);
  for (TBaseUnite *unit : {&shooter, &second, &mate, &ally, &enemy, &unarmed, &far}) {
    db.Add(unit);
  }

  TCombatPropagation propagation;
  propagation.RegisterUnitInCombat(&shooter);
  propagation.RegisterUnitInCombat(&second);
  propagation.Step(&db);
  EXPECT_EQ(friendGroup.Notices, 1) << "found by both requests, told once";
  EXPECT_EQ(allyGroup.Notices, 1);
  EXPECT_EQ(shooterGroup.Notices, 2) << "each shooter hears of the other, never of itself";
  EXPECT_EQ(enemyGroup.Notices, 0);
  EXPECT_EQ(farGroup.Notices, 0);
  EXPECT_EQ(propagation.GetPendingCount(), 0u);

  // Switched off: neither registration nor step does anything.
  Neighbours.Tunables[TCombatPropagation::kSwitchName] = 0.0f;
  propagation.RegisterUnitInCombat(&shooter);
  EXPECT_EQ(propagation.GetPendingCount(), 0u);
  propagation.Step(&db);
  EXPECT_EQ(friendGroup.Notices, 1);
}

TEST_F(UnitGeoDB, MarkerEntriesKeepTheirPlacesAndTheSplitFollowsTheUsedRank) {
  TVisibilityMarkers markers;
  std::vector<TBaseUnite *> units;
  for (int i = 0; i < 7; ++i) {
    units.push_back(&Place(1000.0f * float(i), 0));
  }
  std::vector<std::uint32_t> index;
  for (TBaseUnite *unit : units) {
    index.push_back(markers.AddMarker(unit));
  }
  EXPECT_EQ(index, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
  markers.RemoveMarker(2);
  markers.RemoveMarker(5);
  // Used entries 0, 1, 3, 4, 6: the one of rank 2 is entry 3.
  EXPECT_EQ(markers.GetUsedCount(), 5u);
  EXPECT_EQ(markers.GetSplitIndex(), 3u);
  markers.RemoveMarker(0);
  EXPECT_EQ(markers.GetUsedCount(), 4u);
  EXPECT_EQ(markers.GetSplitIndex(), 4u) << "rank 2 of 1, 3, 4, 6";
  markers.RemoveMarker(0);
  EXPECT_EQ(markers.GetUsedCount(), 4u) << "a free entry is not freed twice";
  EXPECT_EQ(markers.AddMarker(units[0]), 0u) << "the first freed entry is taken again";
  EXPECT_EQ(markers.GetUnitAt(3), units[3]) << "others keep their entries";
}

class MarkerLog final : public IVisibilityMarkerDisplay {
public:
  void SetMarkerShown(TBaseUnite &unit, bool shown) override {
    Shown.push_back({&unit, shown});
  }
  std::vector<std::pair<TBaseUnite *, bool>> Shown;
};

// A visibility module that reports one level to every side.
class FixedVisibility final : public IUnitVisibility {
public:
  std::int32_t GetLevel(std::int32_t) const override { return Level; }
  bool IsStealth(const TTeam *) const override { return false; }
  void OnUnitReady() override {}
  void OnTeamChanged() override {}
  void Detach() override {}
  std::int32_t Level = 0;
};

TEST_F(UnitGeoDB, MarkerShowsWhenASeenEnemyComesNearAndHidesWhenItLeaves) {
  RecordingTeam &blue = Side(0, 0);
  RecordingTeam &red = Side(1, 1);
  TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
  TBaseUnite &post = Place(10000, 10000, true, &blue);
  TBaseUnite &intruder = Place(200000, 200000, true, &red);
  FixedVisibility seen;
  seen.Level = 1;
  intruder.SetVisibilityManager(&seen);
  intruder.SetStatusFlag(TVisibilityMarkers::kDetectingFlagA);
  intruder.SetStatusFlag(TVisibilityMarkers::kDetectingFlagB);
  db.Add(&post);
  db.Add(&intruder);
  TVisibilityMarkers markers;
  MarkerLog log;
  markers.SetDisplay(&log);
  markers.AddMarker(&post);
  // One used entry: the split is entry 0, so it lies in the second half, examined every other
  // step.
  auto twoSteps = [&] {
    markers.Step(&db);
    markers.Step(&db);
  };
  twoSteps();
  EXPECT_TRUE(log.Shown.empty()) << "the enemy is far";
  MoveTo(intruder, 10000 + 51000, 10000);
  db.Refresh();
  twoSteps();
  ASSERT_EQ(log.Shown.size(), 1u);
  EXPECT_EQ(log.Shown[0], std::make_pair(&post, true));
  twoSteps();
  EXPECT_EQ(log.Shown.size(), 1u) << "no change, no call";
  seen.Level = 0;
  twoSteps();
  ASSERT_EQ(log.Shown.size(), 2u) << "an enemy the side no longer sees does not count";
  EXPECT_EQ(log.Shown[1], std::make_pair(&post, false));
  seen.Level = 1;
  intruder.ClearStatusFlag(TVisibilityMarkers::kDetectingFlagB);
  twoSteps();
  EXPECT_EQ(log.Shown.size(), 2u) << "both flags are needed";
  intruder.SetVisibilityManager(nullptr);
}

TEST_F(UnitGeoDB, EachSidesEnemyGridHoldsOnlyTargetableUnitsOfSidesNotAlliedWithIt) {
  RecordingTeam &blue = Side(0, 0);
  RecordingTeam &friendly = Side(1, 0);
  RecordingTeam &red = Side(2, 1);
  FixedVisibility module;
  // The units outlive the container that watches them.
  std::vector<std::unique_ptr<TUniteGamePlay>> playable;
  TGeoDBWithTimer db(0.0f, 0.0f, kGeoSide, kGeoSide);
  auto make = [&](TTeam *team, bool visible, bool inWorld) {
    playable.push_back(std::make_unique<TUniteGamePlay>(true));
    TUniteGamePlay &unit = *playable.back();
    unit.SetPositionModule(new FakePosition(), true);
    unit.SetTeam(team);
    if (visible) {
      unit.SetVisibilityManager(&module);
    }
    if (inWorld) {
      unit.AddToWorld(TModularUnitInstance::kInitialReason);
    }
    db.Add(&unit);
    return &unit;
  };
  TBaseUnite *ours = make(&blue, true, true);
  TBaseUnite *ally = make(&friendly, true, true);
  TBaseUnite *enemy = make(&red, true, true);
  make(&red, false, true);  // no visibility module
  make(&red, true, false);  // not in the world
  db.Add(&Place(0, 0, true, &red)); // not playable
  TEnemyGeoDBs grids;
  grids.Build(db, 0.0f, 0.0f, kGeoSide, kGeoSide);
  auto held = [&](std::int32_t side) {
    std::vector<TBaseUnite *> units;
    if (const TUnitGeoDB *grid = grids.Get(side)) {
      for (std::uint32_t i = 0; i < grid->GetEntryCount(); ++i) {
        units.push_back(grid->GetObjectAt(i));
      }
    }
    return units;
  };
  using Units = std::vector<TBaseUnite *>;
  EXPECT_EQ(held(0), Units{enemy});
  EXPECT_EQ(held(1), Units{enemy});
  EXPECT_EQ(held(2), (Units{ours, ally}));
  EXPECT_EQ(grids.Get(3), nullptr) << "a side without targetable units has no grid";
  EXPECT_EQ(grids.Get(-1), nullptr);
  for (auto &unit : playable) {
    unit->SetVisibilityManager(nullptr);
    if (unit->IsInWorld()) {
      unit->RemoveFromWorld(TModularUnitInstance::kInitialReason);
    }
  }
}

} // namespace
} // namespace Qelvane::IA
