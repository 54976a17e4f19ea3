#include "ia/Team.h"
#include "ia/data/TunableConstante.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/save/SavedBytes.h"
#include "ia/states/KordaneScannerReverse.h"
#include "ia/states/KordaneVisibilityRollRule.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane::IA {
namespace {

// Draws from a list, counting them; 0.999 once the list is used up.
struct ListDraw final : IIdentifyRollDraw {
  float Draw() override {
    ++Calls;
    return Calls <= Values.size() ? Values[Calls - 1] : 0.999f;
  }
  std::vector<float> Values;
  std::size_t Calls = 0;
};

// One unit of the scan world: its side, place, modules and what the fakes answer for it.
struct ScanUnit {
  std::int32_t Side = 0;
  Vector3 Position{};
  std::unique_ptr<TVisibilityModule> Visibility;
  std::unique_ptr<TKordaneScannerReverse> Scanner;
  std::unique_ptr<TScannerConfiguration> Configuration;
  TModularUnitId Company;
  bool IdentifiedOnSight = false;
};

// A world of units by handle (their index), sides 0 to 3 with 0 and 3 allied, sight range the
// vision range, lines of sight open unless blocked.
class ScanWorld final : public IScanPassWorld {
public:
  ScanWorld() {
    for (auto &side : Sides) {
      Scope.World->AddCamp(side.get());
    }
    auto &table = *AlliancesManager::TAlliancesManager::GetInstance();
    table.SetAllie(0, 3);
    table.SetAllie(3, 0);
    Table = refptr<TKordaneVisibilityRollRuleDescriptor>(new TKordaneVisibilityRollRuleDescriptor());
    Rule = refptr<TKordaneVisibilityRollRule>(new TKordaneVisibilityRollRule());
    Rule->VisibilityRuleDescriptor = Table;
    Rule->IdentifyBaseProbability = 0.3f;
    // Rolls need an interval; this one lets an observer roll at every pass of 0.2 s.
    Rule->TimeBetweenEachIdentifyRoll = 0.1f;
    ScannerKind =
        refptr<TKordaneScannerModuleDescriptor>(new TKordaneScannerModuleDescriptor());
    ScannerKind->VisibilityRollRule = Rule;
    VisibilityKind = refptr<TVisibilityModuleDescriptor>(new TVisibilityModuleDescriptor());
    VisibilityKind->CallQelLoaded(nullptr);
    SensorKind = refptr<TScannerConfigurationDescriptor>(new TScannerConfigurationDescriptor());
    SensorKind->PorteeVision = 3000.0f;
  }

  ~ScanWorld() override {
    Units.clear();
    Scope.World.reset();
  }
  ScanWorld(const ScanWorld &) = delete;
  ScanWorld &operator=(const ScanWorld &) = delete;

  // A unit of the side at (x, y); an observer of its side unless asked otherwise.
  TModularUnitId Add(std::int32_t side, float x, float y = 0.0f, bool observes = true) {
    const TModularUnitId id(std::int32_t(Units.size()));
    auto unit = std::make_unique<ScanUnit>();
    unit->Side = side;
    unit->Position = Vector3{x, y, 0.0f};
    unit->Visibility = std::make_unique<TVisibilityModule>(VisibilityKind.Get());
    unit->Scanner = std::make_unique<TKordaneScannerReverse>(ScannerKind.Get());
    unit->Configuration = std::make_unique<TScannerConfiguration>(SensorKind.Get());
    TUnitCreationParameters params;
    unit->Scanner->SetOwner(id, 0, params);
    unit->Configuration->SetOwner(id, 0, params);
    unit->Company = id;
    Units.push_back(std::move(unit));
    if (observes) {
      Observers[side].push_back(id);
    }
    return id;
  }
  ScanUnit &Of(TModularUnitId id) { return *Units[std::size_t(id.GetHandle())]; }
  TKordaneScannerReverse &ScannerOf(TModularUnitId id) { return *Of(id).Scanner; }

  // One pass: identification step, the reverse scan in `workers` threads, the hand-over, then the
  // world-wide visibility update that commits the levels.
  void Pass(std::uint32_t workers = 1) {
    TScanPassParameters pass;
    pass.Now = Now;
    pass.World = this;
    pass.Draw = &Draw;
    for (auto &unit : Units) {
      unit->Scanner->IdentifyStep(pass);
    }
    std::vector<TKordaneScannerThreadLocalBatchContext> contexts(workers);
    std::vector<std::thread> threads;
    for (std::uint32_t w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] {
        TScanPassParameters own = pass;
        own.Context = &contexts[w];
        for (std::size_t i = w; i < Units.size(); i += workers) {
          Units[i]->Scanner->ReverseScan(own);
        }
      });
    }
    for (std::thread &thread : threads) {
      thread.join();
    }
    for (auto &unit : Units) {
      unit->Scanner->ApplyIdentifyCandidates(pass);
    }
    std::vector<TVisibilityModule *> modules;
    for (auto &unit : Units) {
      modules.push_back(unit->Visibility.get());
    }
    TVisibilityModule::UpdateAllVisibility(modules);
    Now += Step;
    Scope.World->SetTimeDeterministe(Scope.World->GetTimeDeterministe() + 1);
  }

  std::int32_t Level(TModularUnitId target, std::int32_t side) {
    return Of(target).Visibility->GetVisibilityLevel(side);
  }

  // --- IScanPassWorld ---
  TVisibilityModule *GetVisibility(TModularUnitId unit) const override {
    return Valid(unit) ? Units[std::size_t(unit.GetHandle())]->Visibility.get() : nullptr;
  }
  bool GetPosition(TModularUnitId unit, Vector3 &position) const override {
    if (!Valid(unit)) {
      return false;
    }
    position = Units[std::size_t(unit.GetHandle())]->Position;
    return true;
  }
  TKordaneScannerReverse *GetScanner(TModularUnitId unit) const override {
    return Valid(unit) ? Units[std::size_t(unit.GetHandle())]->Scanner.get() : nullptr;
  }
  const TScannerConfiguration *GetConfiguration(TModularUnitId unit) const override {
    return Valid(unit) ? Units[std::size_t(unit.GetHandle())]->Configuration.get() : nullptr;
  }
  std::int32_t GetSide(TModularUnitId unit) const override {
    return Valid(unit) ? Units[std::size_t(unit.GetHandle())]->Side : -1;
  }
  bool AreSidesAllied(std::int32_t a, std::int32_t b) const override {
    const TTeam *first = a >= 0 ? Scope.World->GetCampByTeamNumber(a) : nullptr;
    return a == b || (first != nullptr && b >= 0 && first->IsAllie(b));
  }
  const evector<TModularUnitId> &GetObservers(std::int32_t side) const override {
    auto found = Observers.find(side);
    return found != Observers.end() ? found->second : NoObservers;
  }
  TSightRecord MakeSightRecord(TModularUnitId viewer, TModularUnitId) const override {
    TSightRecord record;
    record.Range = GetConfiguration(viewer)->GetVisionRange();
    return record;
  }
  bool HasLineOfSight(TKordaneScannerThreadLocalBatchContext &, TModularUnitId viewer,
                      TModularUnitId target, const TSightRecord &) const override {
    return !Blocked.count({viewer.GetHandle(), target.GetHandle()});
  }
  void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const override {
    units.ClearKeepingStorage();
    const TModularUnitId company = Units[std::size_t(unit.GetHandle())]->Company;
    for (std::size_t i = 0; i < Units.size(); ++i) {
      if (Units[i]->Company == company) {
        units.push_back(TModularUnitId(std::int32_t(i)));
      }
    }
  }
  bool IsIdentifiedOnSight(TModularUnitId unit) const override {
    return Units[std::size_t(unit.GetHandle())]->IdentifiedOnSight;
  }
  float GetIdentificationBonus(TModularUnitId) const override { return 0.0f; }
  bool IsMoving(TModularUnitId) const override { return false; }

  WorldTest::WorldScope Scope;
  std::unique_ptr<TTeam> Sides[4] = {std::make_unique<TTeam>(0, 0), std::make_unique<TTeam>(1, 1),
                                     std::make_unique<TTeam>(2, 2), std::make_unique<TTeam>(3, 0)};
  refptr<TKordaneVisibilityRollRuleDescriptor> Table;
  refptr<TKordaneVisibilityRollRule> Rule;
  refptr<TKordaneScannerModuleDescriptor> ScannerKind;
  refptr<TVisibilityModuleDescriptor> VisibilityKind;
  refptr<TScannerConfigurationDescriptor> SensorKind;
  std::vector<std::unique_ptr<ScanUnit>> Units;
  std::map<std::int32_t, evector<TModularUnitId>> Observers;
  std::set<std::pair<std::int32_t, std::int32_t>> Blocked;
  ListDraw Draw;
  float Now = 0.0f;
  float Step = 0.2f;

private:
  bool Valid(TModularUnitId unit) const {
    return unit.IsValid() && std::size_t(unit.GetHandle()) < Units.size();
  }
  evector<TModularUnitId> NoObservers;
};

TEST(ReverseScan, AnObserverSpotsUnitsInsideItsRangeOnlyAndAlliesNeverScan) {
  ScanWorld world;
  const TModularUnitId observer = world.Add(0, 0.0f);
  const TModularUnitId inside = world.Add(1, 2999.0f);
  const TModularUnitId outside = world.Add(1, 0.0f, 3001.0f);
  const TModularUnitId ally = world.Add(3, -10.0f);
  world.Pass();
  EXPECT_EQ(world.Level(inside, 0), 1);
  EXPECT_EQ(world.Level(outside, 0), 0);
  EXPECT_FALSE(world.Of(ally).Visibility->IsSpottedBy(0)) << "allies are not scanned";
  EXPECT_FALSE(world.Of(observer).Visibility->IsSpottedBy(3));
  EXPECT_EQ(world.Level(observer, 1), 1) << "the units of side 1 see the observer too";

  world.Blocked.insert({observer.GetHandle(), inside.GetHandle()});
  world.Pass();
  EXPECT_EQ(world.Level(inside, 0), 0) << "no line of sight: no sighting";
}

TEST(ReverseScan, AnObserverTakesAPendingTargetAndIdentifiesItByRoll) {
  ScanWorld world;
  const TModularUnitId observer = world.Add(0, 0.0f);
  const TModularUnitId target = world.Add(1, 2000.0f, 0.0f, false);
  world.Draw.Values = {0.5f, 0.1f};
  world.Pass();
  EXPECT_EQ(world.Level(target, 0), 1);
  EXPECT_FALSE(world.ScannerOf(observer).GetIdentifyTarget().IsValid())
      << "offered only once its committed level is 1";
  world.Pass();
  EXPECT_EQ(world.ScannerOf(observer).GetIdentifyTarget(), target);
  EXPECT_EQ(world.Draw.Calls, 0u);

  world.Pass();
  EXPECT_EQ(world.Draw.Calls, 1u) << "one roll a pass";
  EXPECT_EQ(world.Level(target, 0), 1) << "0.5 is not below 0.3";
  world.Pass();
  EXPECT_EQ(world.Draw.Calls, 2u) << "no interval: a roll every pass";
  EXPECT_EQ(world.Level(target, 0), 2);
  EXPECT_EQ(world.ScannerOf(target).GetIdentifiedBy(0), observer);
  EXPECT_EQ(world.ScannerOf(observer).GetRollsMade(), 2);

  world.Pass();
  EXPECT_FALSE(world.ScannerOf(observer).GetIdentifyTarget().IsValid())
      << "an identified target is dropped";
  EXPECT_EQ(world.Level(target, 0), 2) << "the side's last identifier is tried first";
}

TEST(ReverseScan, SomeTargetsAreIdentifiedWithoutRoll) {
  struct Case {
    const char *What;
    float Base;
    float ShortPercent;
    float Distance;
    bool Company;
    bool OnSight;
    int IdentifiedAtPass;
    std::size_t Draws;
  };
  // Seen at pass 1, taken as target at pass 2 (its committed level is then 1), then identified.
  const Case cases[] = {
      {"base 0 identifies once targeted and seen", 0.0f, 0.0f, 2000.0f, false, false, 3, 0},
      {"inside the short distance", 0.3f, 0.5f, 1400.0f, false, false, 3, 0},
      {"just outside the short distance rolls", 0.3f, 0.5f, 1600.0f, false, false, -1, 2},
      {"a unit that shows itself", 0.3f, 0.0f, 2000.0f, false, true, 1, 0},
      {"a mate of an identified unit", 0.3f, 0.0f, 2000.0f, true, false, 1, 0},
  };
  for (const Case &c : cases) {
    ScanWorld world;
    world.Rule->IdentifyBaseProbability = c.Base;
    world.Table->ShortDistancePercent = c.ShortPercent;
    world.Add(0, 0.0f);
    const TModularUnitId target = world.Add(1, c.Distance, 0.0f, false);
    world.Of(target).IdentifiedOnSight = c.OnSight;
    if (c.Company) {
      const TModularUnitId mate = world.Add(1, 40000.0f, 0.0f, false);
      world.Of(target).Company = mate;
      world.Of(mate).Company = mate;
      world.Of(mate).Visibility->MarkIdentified(0);
      TVisibilityModule *committed[] = {world.Of(mate).Visibility.get()};
      TVisibilityModule::UpdateAllVisibility(committed);
    }
    int identifiedAt = -1;
    for (int pass = 1; pass <= 4 && identifiedAt < 0; ++pass) {
      world.Pass();
      if (world.Level(target, 0) == 2) {
        identifiedAt = pass;
      }
    }
    EXPECT_EQ(identifiedAt, c.IdentifiedAtPass) << c.What;
    EXPECT_EQ(world.Draw.Calls, c.Draws) << c.What;
  }
}

TEST(ReverseScan, RollsArePacedByTheIntervalAndRollsOutOfSightDoNotCount) {
  ScanWorld world;
  world.Rule->TimeBetweenEachIdentifyRoll = 2.0f;
  const TModularUnitId observer = world.Add(0, 0.0f);
  const TModularUnitId target = world.Add(1, 2000.0f, 0.0f, false);
  ASSERT_TRUE(world.ScannerOf(observer).IsRollEnabled());
  world.Pass();
  world.Pass();
  ASSERT_EQ(world.ScannerOf(observer).GetIdentifyTarget(), target);
  ASSERT_EQ(world.Draw.Calls, 0u);
  world.Now = 10.0f;
  world.Step = 0.25f;
  std::vector<std::size_t> draws;
  for (int pass = 0; pass < 25; ++pass) {
    world.Pass();
    draws.push_back(world.Draw.Calls);
  }
  // Passes at 10.0, 10.25, ...: a roll at 10.0, the next once more than 2 s passed.
  EXPECT_EQ(draws[0], 1u);
  EXPECT_EQ(draws[8], 1u) << "12.0 is still within 2 s";
  EXPECT_EQ(draws[9], 2u);
  EXPECT_EQ(draws[17], 2u);
  EXPECT_EQ(draws[18], 3u);
  EXPECT_EQ(draws[24], 3u);
  EXPECT_EQ(world.ScannerOf(observer).GetRollsMade(), 3);

  world.Blocked.insert({observer.GetHandle(), target.GetHandle()});
  world.Now = 100.0f;
  world.Pass();
  EXPECT_EQ(world.Draw.Calls, 4u) << "rolled while the target was out of sight";
  EXPECT_EQ(world.ScannerOf(observer).GetRollsMade(), 3) << "and not counted";
  EXPECT_EQ(world.ScannerOf(observer).GetLastRollTime(), 14.5f);
  world.Pass();
  EXPECT_EQ(world.Draw.Calls, 5u) << "so it rolls again at the next pass";
}

TEST(ReverseScan, ARemovedUnitLeavesEverySlot) {
  ScanWorld world;
  world.Rule->IdentifyBaseProbability = 0.0f;
  const TModularUnitId observer = world.Add(0, 0.0f);
  const TModularUnitId second = world.Add(2, 5800.0f);
  const TModularUnitId target = world.Add(1, 2900.0f, 0.0f, false);
  // The first observer takes the target at pass 2, the second (offered after it) at pass 3.
  for (int pass = 0; pass < 4; ++pass) {
    world.Pass();
  }
  ASSERT_EQ(world.ScannerOf(target).GetIdentifiedBy(0), observer);
  ASSERT_EQ(world.ScannerOf(target).GetIdentifiedBy(2), second);
  ASSERT_EQ(world.ScannerOf(second).GetIdentifyTarget(), target);
  world.ScannerOf(target).OnKillableRemoved(observer.GetHandle(), 0);
  world.ScannerOf(second).OnKillableRemoved(target.GetHandle(), 0);
  EXPECT_FALSE(world.ScannerOf(target).GetIdentifiedBy(0).IsValid());
  EXPECT_EQ(world.ScannerOf(target).GetIdentifiedBy(2), second);
  EXPECT_FALSE(world.ScannerOf(second).GetIdentifyTarget().IsValid());
}

// Levels and identifiers of every unit for every side, after 30 passes of a crowded battle.
std::vector<std::int32_t> CrowdedBattle(std::uint32_t workers) {
  ScanWorld world;
  world.Table->ShortDistancePercent = 0.2f;
  for (int i = 0; i < 48; ++i) {
    const std::int32_t side = i % 3;
    world.Add(side, float((i * 733) % 5000), float((i * 389) % 4000));
  }
  for (int i = 0; i < 48; i += 5) {
    world.Blocked.insert({i, (i * 7) % 48});
  }
  world.Draw.Values.resize(400);
  for (std::size_t i = 0; i < world.Draw.Values.size(); ++i) {
    world.Draw.Values[i] = float((i * 37) % 100) / 100.0f;
  }
  std::vector<std::int32_t> state;
  for (int pass = 0; pass < 30; ++pass) {
    world.Pass(workers);
  }
  for (std::size_t u = 0; u < world.Units.size(); ++u) {
    const TModularUnitId id(static_cast<std::int32_t>(u));
    for (std::int32_t side = 0; side < 3; ++side) {
      state.push_back(world.Level(id, side));
      state.push_back(world.ScannerOf(id).GetIdentifiedBy(side).GetHandle());
    }
    state.push_back(world.ScannerOf(id).GetIdentifyTarget().GetHandle());
  }
  state.push_back(std::int32_t(world.Draw.Calls));
  return state;
}

TEST(ReverseScanDeterminism, AnyNumberOfWorkersGivesTheSameLevelsAndIdentifiers) {
  const std::vector<std::int32_t> one = CrowdedBattle(1);
  EXPECT_EQ(CrowdedBattle(2), one);
  EXPECT_EQ(CrowdedBattle(8), one);
  EXPECT_GT(std::count(one.begin(), one.end(), 2), 0) << "the battle identifies units";
}

std::string ReverseBytes(const TKordaneScannerReverse &scanner) {
  return SaveToBytes([&](TSaveWriter &writer) { scanner.WriteRawState(writer); });
}

TEST(ReverseScannerRecordRobustness, TheRecordFollowsTheScannersAndCutRecordsChangeNothing) {
  ScanWorld world;
  const TModularUnitId observer = world.Add(0, 0.0f);
  world.Add(1, 2000.0f, 0.0f, false);
  world.Pass();
  world.Pass();
  const std::string bytes = ReverseBytes(world.ScannerOf(observer));
  ASSERT_EQ(bytes.size(), TScanner::kRawBytes + TKordaneScannerReverse::kOwnRawBytes);
  // Units have no saveable ids here: references travel as 0 and load as none.
  EXPECT_EQ(bytes.substr(9, 4), std::string(4, '\0'));
  TKordaneScannerReverse loaded(world.ScannerKind.Get());
  TBytesSaveReader whole(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  ASSERT_TRUE(loaded.ReadRawState(whole.Get()));
  EXPECT_EQ(ReverseBytes(loaded), bytes);

  TKordaneScannerReverse fresh(world.ScannerKind.Get());
  const std::string freshBytes = ReverseBytes(fresh);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TKordaneScannerReverse target(world.ScannerKind.Get());
    TBytesSaveReader cut(reinterpret_cast<const std::uint8_t *>(bytes.data()), length);
    EXPECT_FALSE(target.ReadRawState(cut.Get())) << length;
    EXPECT_EQ(ReverseBytes(target), freshBytes) << length;
  }
}

TEST(ReverseScannerSetup, TheRuleSetsThePacingAndNoRuleIdentifiesOnSight) {
  ScanWorld world;
  world.Rule->TimeBetweenEachIdentifyRoll = 0.00005f;
  TKordaneScannerReverse scanner(world.ScannerKind.Get());
  TUnitCreationParameters params;
  scanner.SetOwner(TModularUnitId(1), 0, params);
  EXPECT_FALSE(scanner.IsRollEnabled());
  EXPECT_FALSE(scanner.IsAutoIdentify());
  refptr<TKordaneScannerModuleDescriptor> bare(new TKordaneScannerModuleDescriptor());
  TKordaneScannerReverse ruleless(bare.Get());
  ruleless.SetOwner(TModularUnitId(1), 0, params);
  EXPECT_TRUE(ruleless.IsAutoIdentify());
  EXPECT_EQ(ruleless.GetRollInterval(), 0.0f);
}

} // namespace
} // namespace Qelvane::IA
