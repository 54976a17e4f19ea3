#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/SlicedProcessing.h"
#include "ia/world/TargetFinder.h"
#include "ia/world/TargetFinderProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakePosition;

class TargetFinding : public UnitTest::UnitWorld {
protected:
  TBaseUnite &Place(float x, float y, bool candidateFlag = true) {
    Units.push_back(std::make_unique<TBaseUnite>(true));
    TBaseUnite &unit = *Units.back();
    auto *position = new FakePosition();
    position->Position = {x, y, 0.0f};
    unit.SetPositionModule(position, true);
    unit.Set_PackSignaux_BaseUnite(new TPackSignaux_BaseUnite_Manager_CPP());
    if (candidateFlag) {
      unit.SetStatusFlag(TTargetFinder::kCandidateFlagA);
    }
    return unit;
  }
  void AtTick(std::int32_t tick) { World->SetTimeDeterministe(tick); }
  // Runs one slice of the world's processing at tick 50 with the given steps installed.
  void ProcessSliceAtTick50(ITargetFindingSteps &steps) {
    TTargetFinderProcessing *processing = World->GetTargetFinderProcessing();
    processing->SetSteps(&steps);
    AtTick(50);
    processing->on_timer_task(0.1f);
    processing->SetSteps(nullptr);
  }
};

// Records every slice it is given, with the simulation time.
class SliceLog final : public TIA_SlicedProcessing_OnBaseUnite {
public:
  float GetPassDuration() const override { return 1.5f; }
  void ProcessSlice(float, TBaseUniteList &slice) override {
    std::vector<TBaseUnite *> units;
    for (std::uint32_t i = 0; i < slice.GetCount(); ++i) {
      units.push_back(slice[i]);
    }
    Slices.push_back(units);
    Completed.push_back(IsPassCompleted());
  }
  void AfterSlice(float) override { ++Afters; }
  std::vector<std::vector<TBaseUnite *>> Slices;
  std::vector<bool> Completed;
  int Afters = 0;
};

TEST_F(TargetFinding, FifteenUnitsInPassesOfOneAndAHalfSecondsTakeTwoPerTickThenTheRest) {
  AtTick(0);
  SliceLog slices;
  for (int i = 0; i < 15; ++i) {
    slices.AddUnit(&Place(0, 0));
  }
  for (std::int32_t tick = 1; tick <= 8; ++tick) {
    AtTick(tick);
    slices.on_timer_task(0.2f);
  }
  ASSERT_EQ(slices.Slices.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(slices.Slices[i].size(), 2u) << "tick " << i + 1;
    EXPECT_FALSE(slices.Completed[i]);
  }
  EXPECT_EQ(slices.Slices[7].size(), 1u) << "at 1.6 s the pass ends with the unit left";
  EXPECT_TRUE(slices.Completed[7]);
  EXPECT_FALSE(slices.IsPassCompleted()) << "only while the completing slice runs";
  EXPECT_EQ(slices.GetCursor(), 0);
  EXPECT_FLOAT_EQ(slices.GetPassStart(), 1.6f);
  EXPECT_EQ(slices.Afters, 8);
}

TEST_F(TargetFinding, ADeathBeforeTheCursorSkipsNoUnitOfThePass) {
  AtTick(0);
  SliceLog slices;
  std::vector<TBaseUnite *> units;
  for (int i = 0; i < 15; ++i) {
    units.push_back(&Place(0, 0));
    slices.AddUnit(units.back());
  }
  AtTick(1);
  slices.on_timer_task(0.2f);
  AtTick(2);
  slices.on_timer_task(0.2f);
  ASSERT_EQ(slices.GetCursor(), 4);
  static_cast<TKillable *>(units[1])->Kill();
  EXPECT_EQ(slices.GetCursor(), 3);
  EXPECT_EQ(slices.GetUnits().size(), 14u);
  for (std::int32_t tick = 3; tick <= 8; ++tick) {
    AtTick(tick);
    slices.on_timer_task(0.2f);
  }
  std::vector<TBaseUnite *> visited;
  for (const auto &slice : slices.Slices) {
    visited.insert(visited.end(), slice.begin(), slice.end());
  }
  EXPECT_EQ(visited, units) << "each unit once, in order";
  EXPECT_TRUE(slices.Completed.back());
}

TEST_F(TargetFinding, EmptyListFollowsTheClockAndAKilledTaskLetsItsUnitsGo) {
  AtTick(5);
  SliceLog slices;
  AtTick(9);
  slices.on_timer_task(0.2f);
  EXPECT_TRUE(slices.Slices.empty());
  EXPECT_FLOAT_EQ(slices.GetPassStart(), 1.8f);
  EXPECT_EQ(slices.Afters, 1);
  TBaseUnite &unit = Place(0, 0);
  const std::uint32_t before = unit.GetContainerCount();
  slices.AddUnit(&unit);
  slices.Kill();
  EXPECT_TRUE(slices.GetUnits().empty());
  EXPECT_EQ(unit.GetContainerCount(), before);
}

// Records the slice steps in order.
class StepLog final : public ITargetFindingSteps {
public:
  void SearchTurretTargets(TBaseUnite &unit) override { Calls.push_back({"turrets", &unit}); }
  void UpdateTargetFinding(TBaseUnite &unit) override { Calls.push_back({"update", &unit}); }
  std::vector<std::pair<std::string, TBaseUnite *>> Calls;
};

TEST_F(TargetFinding, WorldProcessingRunsTurretsOfTheWholeSliceBeforeTheUpdates) {
  TTargetFinderProcessing *processing = World->GetTargetFinderProcessing();
  ASSERT_NE(processing, nullptr);
  EXPECT_FLOAT_EQ(processing->GetPassDuration(), 1.5f);
  StepLog steps;
  processing->SetSteps(&steps);
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUniteList slice;
  slice.Add(&a);
  slice.Add(&b);
  processing->ProcessSlice(0.2f, slice);
  using Calls = std::vector<std::pair<std::string, TBaseUnite *>>;
  EXPECT_EQ(steps.Calls, (Calls{{"turrets", &a}, {"turrets", &b}, {"update", &a}, {"update", &b}}));
  processing->SetSteps(nullptr);
}

// The world's pass holds the units in the world, in the order they entered, each once.
std::vector<TBaseUnite *> PassUnits(const TWorld &world) {
  const evector<TBaseUnite *> &units = world.GetTargetFinderProcessing()->GetUnits();
  return std::vector<TBaseUnite *>(units.begin(), units.end());
}

TEST_F(TargetFinding, UnitsJoinTheWorldsPassWhenTheyEnterItAndLeaveWhenTheyGo) {
  using Held = std::vector<TBaseUnite *>;
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &c = Place(0, 0);
  const std::uint32_t free = a.GetContainerCount();
  EXPECT_EQ(PassUnits(*World), Held{}) << "made, not yet in the world";
  a.AddToWorld(2);
  b.AddToWorld(2);
  a.AddToWorld(2);
  EXPECT_EQ(PassUnits(*World), (Held{&a, &b})) << "a second entry does not visit it twice";
  c.AddToWorld(2);
  a.RemoveFromWorld(2);
  EXPECT_EQ(PassUnits(*World), (Held{&b, &c}));
  EXPECT_EQ(a.GetContainerCount(), free) << "no longer watched";
  a.RemoveFromWorld(2);
  EXPECT_EQ(PassUnits(*World), (Held{&b, &c})) << "leaving twice changes nothing";
  static_cast<TKillable &>(b).Kill();
  EXPECT_EQ(PassUnits(*World), Held{&c});
  b.AddToWorld(2);
  EXPECT_EQ(PassUnits(*World), Held{&c}) << "a dead unit never joins again";
  a.AddToWorld(2);
  EXPECT_EQ(PassUnits(*World), (Held{&c, &a})) << "a unit back in the world joins at the end";
}

TEST_F(TargetFinding, AUnitDeletedInTheWorldIsNeverVisitedAgain) {
  TBaseUnite &kept = Place(0, 0);
  TBaseUnite &deleted = Place(0, 0);
  kept.AddToWorld(2);
  deleted.AddToWorld(2);
  StepLog steps;
  Units.erase(std::find_if(Units.begin(), Units.end(),
                           [&](const auto &unit) { return unit.get() == &deleted; }));
  ProcessSliceAtTick50(steps);
  using Calls = std::vector<std::pair<std::string, TBaseUnite *>>;
  EXPECT_EQ(steps.Calls, (Calls{{"turrets", &kept}, {"update", &kept}}));
}

// Takes a unit out of the world when the first unit's turrets search.
class LeaveOnSearch final : public ITargetFindingSteps {
public:
  void SearchTurretTargets(TBaseUnite &unit) override {
    Visited.push_back(&unit);
    if (Leaving != nullptr) {
      std::exchange(Leaving, nullptr)->RemoveFromWorld(2);
    }
  }
  void UpdateTargetFinding(TBaseUnite &unit) override { Visited.push_back(&unit); }
  TBaseUnite *Leaving = nullptr;
  std::vector<TBaseUnite *> Visited;
};

TEST_F(TargetFinding, AUnitTakenOutOfTheWorldDuringItsSliceIsNotVisited) {
  TBaseUnite &first = Place(0, 0);
  TBaseUnite &leaving = Place(0, 0);
  first.AddToWorld(2);
  leaving.AddToWorld(2);
  LeaveOnSearch steps;
  steps.Leaving = &leaving;
  ProcessSliceAtTick50(steps);
  EXPECT_EQ(steps.Visited, (std::vector<TBaseUnite *>{&first, &first}));
  EXPECT_EQ(PassUnits(*World), std::vector<TBaseUnite *>{&first});
}

TEST_F(TargetFinding, ARestoredPassPutsTheListedUnitsFirstAndClampsItsCursor) {
  using Held = std::vector<TBaseUnite *>;
  SliceLog slices;
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &c = Place(0, 0);
  TBaseUnite &d = Place(0, 0);
  TBaseUnite &outside = Place(0, 0);
  for (TBaseUnite *unit : {&a, &b, &c, &d}) {
    slices.AddUnit(unit);
  }
  slices.RestorePass(evector<TBaseUnite *>{&c, &outside, &a, &c}, 1, 0.3f);
  EXPECT_EQ(Held(slices.GetUnits().begin(), slices.GetUnits().end()), (Held{&c, &a, &b, &d}));
  EXPECT_EQ(slices.GetCursor(), 1);
  EXPECT_FLOAT_EQ(slices.GetPassStart(), 0.3f);
  EXPECT_FALSE(slices.HasUnit(&outside));
  // The pass goes on from the cursor: 1.1 s into it a uniform pace is at 2.9 of the four units,
  // of which one was visited before the save.
  AtTick(7);
  slices.on_timer_task(0.1f);
  ASSERT_EQ(slices.Slices.size(), 1u);
  EXPECT_EQ(slices.Slices[0], Held{&a});
  slices.RestorePass({}, 9, 0.0f);
  EXPECT_EQ(slices.GetCursor(), 4);
  slices.RestorePass({}, -2, 0.0f);
  EXPECT_EQ(slices.GetCursor(), 0);
}

// Accepts every unit but the refused one, and counts the questions.
class AcceptAll final : public TTargetFinder {
public:
  using TTargetFinder::TTargetFinder;
  bool AcceptCandidate(TBaseUnite *unit) override {
    Asked.push_back(unit);
    return unit != Refused;
  }
  std::vector<TBaseUnite *> Asked;
  TBaseUnite *Refused = nullptr;
};

class Candidates : public TargetFinding {
protected:
  void SetUp() override {
    TargetFinding::SetUp();
    World->SetGeoDB(&GeoDB);
  }
  void TearDown() override {
    World->SetGeoDB(nullptr);
    // The container stops watching the units before they go.
    for (const auto &unit : Units) {
      GeoDB.RemoveAndUnwatch(unit.get());
    }
    TargetFinding::TearDown();
  }
  TBaseUnite &PlaceInDB(float x, float y, bool flag = true) {
    TBaseUnite &unit = Place(x, y, flag);
    GeoDB.Add(&unit);
    return unit;
  }
  bool Connected(TBaseUnite &unit, const TTargetFinder &finder) {
    return unit.Get_PackSignaux_BaseUnite()->IsConnected(EPackSignaux_BaseUnite::Signal0, &finder);
  }
  static std::vector<TBaseUnite *> Sorted(std::vector<TBaseUnite *> units) {
    std::sort(units.begin(), units.end());
    return units;
  }
  static std::vector<TBaseUnite *> SortedOf(const evector<TBaseUnite *> &units) {
    return Sorted(std::vector<TBaseUnite *>(units.begin(), units.end()));
  }
  TGeoDBWithTimer GeoDB{0.0f, 0.0f, 300000.0f, 300000.0f};
};

TEST_F(Candidates, RefreshesFollowTheInterval) {
  TBaseUnite &owner = PlaceInDB(1000, 1000);
  struct Case {
    std::int32_t Interval;
    std::vector<std::int32_t> Ticks;
    std::vector<std::int32_t> Refreshed;
  };
  const Case cases[] = {
      {-1, {10, 15, 17}, {}},
      {0, {10, 10, 11}, {10, 10, 11}},
      {7, {10, 15, 17}, {10, 17}},
  };
  for (const Case &c : cases) {
    AcceptAll finder(&owner, 5000.0f);
    finder.SetRefreshInterval(c.Interval);
    std::vector<std::int32_t> refreshed;
    for (std::int32_t tick : c.Ticks) {
      AtTick(tick);
      const std::size_t asked = finder.Asked.size();
      PlaceInDB(1100, 1000); // a new unit in range: a refresh asks about it
      finder.GetCandidates();
      if (finder.Asked.size() != asked) {
        refreshed.push_back(tick);
      }
    }
    EXPECT_EQ(refreshed, c.Refreshed) << "interval " << c.Interval;
    if (c.Interval < 0) {
      EXPECT_TRUE(finder.GetLiveCandidates().empty());
    }
  }
}

TEST_F(Candidates, OnlyFlaggedOtherUnitsAreOfferedAndConnectionsChangeForArrivalsAndLeavers) {
  TBaseUnite &owner = PlaceInDB(1000, 1000);
  TBaseUnite &flaggedA = PlaceInDB(1500, 1000);
  TBaseUnite &flaggedB = PlaceInDB(1600, 1000, false);
  flaggedB.SetStatusFlag(TTargetFinder::kCandidateFlagB);
  TBaseUnite &plain = PlaceInDB(1200, 1000, false);
  TBaseUnite &refused = PlaceInDB(1300, 1000);
  TBaseUnite &far = PlaceInDB(200000, 1000);
  AcceptAll finder(&owner, 5000.0f);
  finder.Refused = &refused;
  finder.SetRefreshInterval(0);
  AtTick(1);
  EXPECT_EQ(SortedOf(finder.GetCandidates()), Sorted({&flaggedA, &flaggedB}));
  EXPECT_EQ(Sorted(finder.Asked), Sorted({&flaggedA, &flaggedB, &refused}))
      << "neither the owner nor an unflagged unit is asked";
  EXPECT_TRUE(Connected(flaggedA, finder));
  EXPECT_FALSE(Connected(refused, finder));
  EXPECT_FALSE(Connected(plain, finder));
  EXPECT_FALSE(Connected(far, finder));

  // The same units again: nothing is disconnected or connected twice.
  finder.GetCandidates();
  EXPECT_EQ(flaggedA.Get_PackSignaux_BaseUnite()->GetEntryCount(), 1u);
  EXPECT_TRUE(Connected(flaggedA, finder));

  // One leaves range, one arrives.
  flaggedB.GetPositionModule()->SetPosition({250000, 1000, 0});
  far.GetPositionModule()->SetPosition({1700, 1000, 0});
  GeoDB.Refresh();
  EXPECT_EQ(SortedOf(finder.GetCandidates()), Sorted({&flaggedA, &far}));
  EXPECT_FALSE(Connected(flaggedB, finder));
  EXPECT_TRUE(Connected(far, finder));

  // Range 0 empties the list and every connection.
  finder.SetRange(0.0f);
  EXPECT_TRUE(finder.GetCandidates().empty());
  EXPECT_FALSE(Connected(flaggedA, finder));
  EXPECT_FALSE(Connected(far, finder));
}

TEST_F(Candidates, KilledCandidateIsSkippedThenPrunedAndSignalZeroRemovesOne) {
  TBaseUnite &owner = PlaceInDB(1000, 1000);
  TBaseUnite &a = PlaceInDB(1500, 1000);
  TBaseUnite &b = PlaceInDB(1600, 1000);
  TBaseUnite &c = PlaceInDB(1700, 1000);
  AcceptAll finder(&owner, 5000.0f);
  finder.SetRefreshInterval(100);
  AtTick(1);
  ASSERT_EQ(finder.GetCandidates().size(), 3u);
  b.MarkKilled();
  EXPECT_EQ(SortedOf(finder.GetLiveCandidates()), Sorted({&a, &c}));
  EXPECT_EQ(finder.GetStoredCandidates().size(), 3u) << "kept until a prune";
  EXPECT_EQ(SortedOf(finder.GetCandidates()), Sorted({&a, &c}));
  EXPECT_FALSE(Connected(b, finder));
  a.EmitSignal(EPackSignaux_BaseUnite::Signal0);
  EXPECT_EQ(SortedOf(finder.GetStoredCandidates()), Sorted({&c}));
  EXPECT_FALSE(Connected(a, finder));
}

} // namespace
} // namespace Qelvane::IA
