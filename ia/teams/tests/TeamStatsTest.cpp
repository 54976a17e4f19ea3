// A side's match statistics: what each recorder counts (one table of cases), the save that a
// reloaded game reads back in the same order, and damaged saves refused without reading or
// reserving beyond their bytes.
#include "core/files/MemoryStream.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/TeamStats.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using WorldTest::WorldScope;
using StatsBytes = std::vector<std::uint8_t>;

// The world's current phase, settable.
class StatsNeighbours final : public TWorldNeighbours {
public:
  std::int32_t GetCurrentGamePhaseType() const override { return Phase; }
  std::int32_t Phase = 0;
};

// A world with unit kinds of several factories and kind masks, and units of them.
class TeamStatsTest : public ::testing::Test {
protected:
  TeamStatsTest() {
    auto neighbours = std::make_unique<StatsNeighbours>();
    Neighbours = neighbours.get();
    Scope = std::make_unique<WorldScope>(std::move(neighbours));
    Tank.SetFactory(3);
    Tank.SetProductionPrice({100});
    Plane.SetFactory(13);
    Plane.SetProductionPrice({400});
    Truck.SetFactory(4);
    Truck.SetUnitKindWord(0, 1u << 4);
    Truck.SetProductionPrice({60});
    Bunker.SetFactory(12);
    Bunker.SetProductionPrice({200});
    TankUnit.SetName(u"Tigre");
    PlaneUnit.SetName(u"\u0416\u00e9\u4e2d");
    TruckUnit.SetName(u"Opel");
  }
  ~TeamStatsTest() override { TUniteDescriptor::SetLevelPriceFactors({}); }

  static StatsBytes Save(const TTeamStats &stats) {
    TMemoryStream stream;
    stats.FillState(stream);
    const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
    return StatsBytes(data, data + stream.GetSize());
  }
  static bool Load(TTeamStats &stats, const StatsBytes &bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), std::uint32_t(bytes.size()));
    stream.SetPosition(0);
    return stats.LoadState(stream);
  }

  StatsNeighbours *Neighbours = nullptr;
  std::unique_ptr<WorldScope> Scope;
  TUniteDescriptor Tank{9101}, Plane{9102}, Truck{9103}, Bunker{9104};
  TBaseUnite TankUnit{TModularUnitId(1), &Tank};
  TBaseUnite PlaneUnit{TModularUnitId(2), &Plane};
  TBaseUnite TruckUnit{TModularUnitId(3), &Truck};
};

TEST_F(TeamStatsTest, RecordersCountWhatTheirCasesSay) {
  struct Case {
    const char *Name;
    std::function<void(TTeamStats &)> Act;
    std::function<void(const TTeamStats &)> Check;
  };
  const Case cases[] = {
      {"an action in the deployment phase is not counted",
       [&](TTeamStats &s) {
         Neighbours->Phase = 2;
         s.CountAction();
         Neighbours->Phase = 3;
         s.CountAction();
         Neighbours->Phase = 0;
       },
       [](const TTeamStats &s) { EXPECT_EQ(s.GetActionCount(), 1); }},
      {"money kinds 3 and 5 count nowhere, 4 is command points",
       [](TTeamStats &s) {
         s.AddMoneyGained(10, 3);
         s.AddMoneyGained(20, 5);
         s.AddMoneyGained(30, 4);
         s.AddMoneyGained(40, 2);
       },
       [](const TTeamStats &s) {
         EXPECT_EQ(s.GetMoneyGained(0), 0);
         EXPECT_EQ(s.GetMoneyGained(1), 0);
         EXPECT_EQ(s.GetMoneyGained(2), 40);
         EXPECT_EQ(s.GetCommandPointsGained(), 30);
       }},
      {"a victim of Factory 4 has no class; a killer of Factory 13 is class 2",
       [&](TTeamStats &s) { s.RecordKill(&Truck, nullptr, &Plane, 70); },
       [&](const TTeamStats &s) {
         EXPECT_EQ(s.GetKilledDescriptors().GetValueOrDefault(&Truck, 0), 1);
         EXPECT_EQ(s.GetKillCount(), 1);
         EXPECT_EQ(s.GetKillsFlagged(), 1) << "kind bit 4";
         EXPECT_EQ(s.GetKillsUnflagged(), 0);
         EXPECT_EQ(s.GetKillValue(), 0);
         for (std::uint32_t c = 0; c < TTeamStats::kClassCount; ++c) {
           EXPECT_EQ(s.GetKillValueByVictimClass(c), 0);
           EXPECT_EQ(s.GetKillValueByKillerClass(c), c == 2 ? 70 : 0);
         }
         EXPECT_EQ(s.GetKillValueByKillerDescriptor().GetValueOrDefault(&Plane, 0), 70);
       }},
      {"a kill without a killer counts no killer value",
       [&](TTeamStats &s) { s.RecordKill(&Tank, nullptr, nullptr, 50); },
       [&](const TTeamStats &s) {
         EXPECT_TRUE(s.GetKillValueByKillerDescriptor().empty());
         EXPECT_EQ(s.GetKillsUnflagged(), 1);
         EXPECT_EQ(s.GetKillValue(), 50);
         EXPECT_EQ(s.GetKillValueByVictimClass(0), 50);
         for (std::uint32_t c = 0; c < TTeamStats::kClassCount; ++c) {
           EXPECT_EQ(s.GetKillValueByKillerClass(c), 0);
         }
       }},
      {"losses and captures are priced at the level",
       [&](TTeamStats &s) {
         TUniteDescriptor::SetLevelPriceFactors({1.0f, 1.5f});
         s.RecordLossPriced(&Tank, 1);
         s.RecordCapture(&Bunker, nullptr, &Tank, nullptr, 0);
         s.RecordProduced(&Tank);
         s.RecordProduced(&Tank);
       },
       [&](const TTeamStats &s) {
         EXPECT_EQ(s.GetLossValue(), 150);
         EXPECT_EQ(s.GetLossValueByClass(0), 150);
         EXPECT_EQ(s.GetLostDescriptors().GetValueOrDefault(&Tank, 0), 1);
         EXPECT_EQ(s.GetCapturedValue(), 200);
         EXPECT_EQ(s.GetCapturedBuildings().GetValueOrDefault(&Bunker, 0), 1);
         EXPECT_EQ(s.GetKillValueByVictimClass(6), 200);
         EXPECT_EQ(s.GetKillValueByKillerClass(0), 200);
         EXPECT_EQ(s.GetProducedDescriptors().GetValueOrDefault(&Tank, 0), 2);
         EXPECT_EQ(s.GetUnitsProduced(), 2);
       }},
      {"experience keeps the first and latest levels until the unit is forgotten",
       [&](TTeamStats &s) {
         s.RecordExperienceChange(&TankUnit, 0, 1);
         s.RecordExperienceChange(&TankUnit, 1, 2);
         EXPECT_EQ(s.GetExperienceByUnit().Find(TankUnit.GetObjectId())->second.FirstLevel, 0);
         EXPECT_EQ(s.GetExperienceByUnit().Find(TankUnit.GetObjectId())->second.LastLevel, 2);
         EXPECT_TRUE(s.ForgetUnit(&TankUnit));
         EXPECT_FALSE(s.ForgetUnit(&TankUnit));
         s.RecordExperienceChange(&TankUnit, 2, 3);
       },
       [&](const TTeamStats &s) {
         const auto *entry = s.GetExperienceByUnit().Find(TankUnit.GetObjectId());
         ASSERT_NE(entry, nullptr);
         EXPECT_EQ(entry->second.FirstLevel, 2);
         EXPECT_EQ(entry->second.LastLevel, 3);
         EXPECT_EQ(entry->second.Descriptor, &Tank);
       }},
      {"a unit lost twice keeps one entry with the latest killer",
       [&](TTeamStats &s) {
         s.RecordUnitLost(&TankUnit, &PlaneUnit);
         s.RecordUnitLost(&TankUnit, &TruckUnit);
       },
       [&](const TTeamStats &s) {
         ASSERT_EQ(s.GetLossesByUnit().size(), 1u);
         EXPECT_EQ(s.GetLossesByUnit().begin()->second.KillerDescriptor, &Truck);
         EXPECT_TRUE(s.GetLossesByUnit().begin()->second.KillerName == u"Opel");
       }},
      {"command points list a unit at 0 and add what it earns",
       [&](TTeamStats &s) {
         s.RecordCommandPoints(&PlaneUnit, 0);
         s.RecordCommandPoints(&PlaneUnit, 12);
       },
       [&](const TTeamStats &s) {
         ASSERT_EQ(s.GetCommandPointsByUnit().size(), 1u);
         EXPECT_EQ(s.GetCommandPointsByUnit().begin()->second.Points, 12);
       }},
      {"income 30 at tick 50 is the sample (10.0, 30)",
       [&](TTeamStats &s) {
         Scope->World->SetTimeDeterministe(50);
         s.AddIncome(30);
       },
       [](const TTeamStats &s) {
         // The window (0 until the computer player's configuration sets it) let the initial
         // sample go; the new one is last.
         const auto &samples = s.GetIncomeHistory().GetSamples();
         ASSERT_FALSE(samples.empty());
         EXPECT_EQ(samples.back().Time, 10.0f);
         EXPECT_EQ(samples.back().Amount, 30);
         EXPECT_EQ(s.GetIncomeHistory().GetRate(), 30.0f);
       }},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.Name);
    TTeamStats stats;
    test.Act(stats);
    test.Check(stats);
  }
}

TEST_F(TeamStatsTest, IncomeRateAveragesOverTheWindow) {
  SetAverageOnPeriod(60);
  TIncomeHistory history;
  history.AddSample(10.0f, 30);
  history.AddSample(20.0f, 30);
  EXPECT_EQ(history.GetRate(), 3.0f);
  history.AddSample(70.2f, 0);
  EXPECT_EQ(history.GetSamples().size(), 3u);
  EXPECT_EQ(history.GetRate(), 60.0f / (70.2f - 10.0f));
  SetAverageOnPeriod(0);
}


TEST_F(TeamStatsTest, ASavedRecordReloadsWithTheSameCountsAndOrder) {
  TTeamStats stats;
  stats.CountAction();
  stats.AddMoneyGained(5, 0);
  stats.RecordProduced(&Plane);
  stats.RecordProduced(&Tank);
  stats.RecordProduced(&Plane);
  stats.RecordUnitKill(&PlaneUnit, &TankUnit);
  stats.RecordUnitKill(&PlaneUnit, &TruckUnit);
  stats.RecordUnitKill(&PlaneUnit, &TankUnit);
  stats.RecordUnitLost(&TruckUnit, &PlaneUnit);
  stats.RecordExperienceChange(&PlaneUnit, 1, 2);
  stats.RecordCommandPoints(&TankUnit, 7);
  stats.RecordKill(&Tank, nullptr, &Plane, 100);
  const StatsBytes saved = Save(stats);

  TTeamStats loaded;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_EQ(Save(loaded), saved);
  ASSERT_EQ(loaded.GetProducedDescriptors().size(), 2u);
  EXPECT_EQ(loaded.GetProducedDescriptors().begin()->first, &Plane);
  EXPECT_EQ(loaded.GetProducedDescriptors().begin()->second, 2);
  const auto *kills = loaded.GetKillsByUnit().Find(PlaneUnit.GetObjectId());
  ASSERT_NE(kills, nullptr);
  ASSERT_EQ(kills->second.size(), 3u);
  EXPECT_EQ(kills->second[1].VictimDescriptor, &Truck);
  EXPECT_TRUE(kills->second[0].OwnName == u"\u0416\u00e9\u4e2d");
  EXPECT_EQ(loaded.GetKillValueByVictimClass(0), 100);
  EXPECT_EQ(loaded.GetIncomeHistory().GetSamples().size(), 1u);
}

TEST_F(TeamStatsTest, SaveBeginsWithTheCountersInTheirOrder) {
  TTeamStats stats;
  stats.CountAction();
  stats.AddMoneyGained(2, 0);
  stats.AddMoneyGained(3, 1);
  stats.AddMoneyGained(4, 2);
  const StatsBytes saved = Save(stats);
  // Twelve counters, five empty descriptor maps, four empty unit maps, three class arrays, the
  // command points, then the income history: rate, two planning values, one sample (0.0, 0).
  ASSERT_EQ(saved.size(), 12 * 4 + 5 * 4 + 4 * 4 + 3 * 7 * 4 + 4 + (4 * 4 + 8));
  const std::uint8_t head[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), saved.begin()));
  EXPECT_EQ(saved[saved.size() - 12], 1) << "one sample";
}

TEST_F(TeamStatsTest, StatisticsSaveRobustnessRefusesDamageWithinItsBytes) {
  TTeamStats stats;
  stats.RecordProduced(&Tank);
  stats.RecordUnitKill(&PlaneUnit, &TankUnit);
  stats.RecordUnitLost(&TruckUnit, &PlaneUnit);
  stats.RecordExperienceChange(&PlaneUnit, 1, 2);
  stats.RecordCommandPoints(&TankUnit, 7);
  stats.AddIncome(3);
  const StatsBytes saved = Save(stats);
  for (std::size_t length = 0; length < saved.size(); ++length) {
    TTeamStats loaded;
    EXPECT_FALSE(Load(loaded, StatsBytes(saved.begin(), saved.begin() + length))) << length;
  }
  for (std::size_t offset = 0; offset < saved.size(); ++offset) {
    for (std::uint8_t flip : {0x01, 0x80}) {
      StatsBytes damaged = saved;
      damaged[offset] ^= flip;
      TTeamStats loaded;
      (void)Load(loaded, damaged);
    }
    // A huge count at every place a count may stand.
    if (offset + 4 <= saved.size()) {
      StatsBytes damaged = saved;
      damaged[offset] = 0xFF, damaged[offset + 1] = 0xFF, damaged[offset + 2] = 0xFF;
      damaged[offset + 3] = 0x7F;
      TTeamStats loaded;
      (void)Load(loaded, damaged);
    }
  }
}

} // namespace
} // namespace Qelvane::IA
