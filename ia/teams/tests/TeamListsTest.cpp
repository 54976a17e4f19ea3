#include "ia/teams/tests/TeamTestSupport.h"

#include "core/files/MemoryStream.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUniteList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane::IA {
namespace {

using namespace TeamTest;

std::string ListsTeamBytes(const TTeam &side) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    side.FillState(static_cast<TSaveWriter &>(writer));
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

bool ListsTeamLoad(TTeam &side, const std::string &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  TStreamSaveReader reader(stream);
  return side.LoadState(reader);
}

std::string ListsStatsBytes(const TTeamStats &stats) {
  TMemoryStream stream;
  stats.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

std::int32_t ListsWord(const std::string &bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

TEST(TeamLists, BuildingsJoinTheirTypeTheirFoldedTypeAndTheTruckFactoriesOnce) {
  RecordingNeighbours neighbours;
  auto fakeHq = MakeBuildingKind(22), fob = MakeBuildingKind(24), truck = MakeBuildingKind(2);
  auto a = MakeUnit(1, *fakeHq, {}), b = MakeUnit(2, *fob, {}), c = MakeUnit(3, *truck, {});
  TTeam side(0, 0);
  for (TBaseUnite *building : {a.get(), b.get(), c.get(), a.get()}) {
    side.AddBatiment(building);
  }
  EXPECT_EQ(side.GetBatimentList().GetCount(), 3u) << "a second AddBatiment changes nothing";
  EXPECT_TRUE(side.GetBatimentListByType(22).Contains(a.get()));
  EXPECT_EQ(side.GetBatimentListByType(22).GetCount(), 1u);
  EXPECT_TRUE(side.GetBatimentListByFoldedType(3).Contains(a.get()));
  EXPECT_TRUE(side.GetBatimentListByType(24).Contains(b.get()));
  EXPECT_TRUE(side.GetBatimentListByFoldedType(0).Contains(b.get()));
  EXPECT_TRUE(side.GetTruckFactoryList().Contains(c.get()));
  EXPECT_EQ(side.GetTruckFactoryList().GetCount(), 1u);
  side.RemoveBatiment(a.get());
  side.RemoveBatiment(a.get());
  EXPECT_EQ(side.GetBatimentList().GetCount(), 2u);
  EXPECT_EQ(side.GetBatimentListByFoldedType(3).GetCount(), 0u);
  EXPECT_EQ(side.GetBatimentListByType(99).GetCount(), 0u) << "no list past 24";
}

TEST(TeamLists, DecoyTypesFoldOntoRealOnesAndPickTheirFactorySlots) {
  struct Case {
    std::int32_t type, real;
  };
  for (const Case c : {Case{14, 0}, Case{15, 8}, Case{17, 10}, Case{21, 14}, Case{22, 3},
                       Case{23, 0}, Case{-1, 0}}) {
    EXPECT_EQ(FakeBatimentTypeToBatimentType(c.type), c.real) << c.type;
  }
  EXPECT_EQ(FoldBatimentType(14), 14);
  EXPECT_EQ(FoldBatimentType(24), 0);
  struct Slot {
    std::int32_t type;
    bool decoy;
    std::int32_t slot;
  };
  for (const Slot s : {Slot{8, true, 15}, Slot{14, true, 21}, Slot{22, true, 22},
                       Slot{5, true, 0}, Slot{5, false, 5}, Slot{30, false, 0}}) {
    EXPECT_EQ(TTeam::GetFactorySlotForType(s.type, s.decoy), s.slot) << s.type << s.decoy;
  }
}

TEST(TeamLists, ABuildingTypeOutsideTheTwentyFiveListsIsFiledAsNothing) {
  TBatimentDescriptor kind;
  kind.SetTypeBatiment(25);
  EXPECT_EQ(kind.GetTypeBatiment(), 0);
  kind.SetTypeBatiment(-3);
  EXPECT_EQ(kind.GetTypeBatiment(), 0);
  kind.SetTypeBatiment(24);
  EXPECT_EQ(GetTypeBatimentOf(&kind), 24);
  TUniteDescriptor unitKind;
  EXPECT_EQ(GetTypeBatimentOf(&unitKind), 0);
}

TEST(TeamLists, TheMainBuildingFallsBackInOrder) {
  RecordingNeighbours neighbours;
  auto plain = MakeBuildingKind(1), factory = MakeBuildingKind(10), truck = MakeBuildingKind(2),
       hq = MakeBuildingKind(3);
  TUniteDescriptor tankKind;
  auto tank = MakeUnit(1, tankKind, {});
  auto depot = MakeUnit(2, *plain, {}), barracks = MakeUnit(3, *factory, {}),
       trucks = MakeUnit(4, *truck, {}), head = MakeUnit(5, *hq, {});
  TTeam side(0, 0);
  EXPECT_EQ(side.FindMainBuilding(), nullptr);
  side.AddUnit(tank.get());
  EXPECT_EQ(side.FindMainBuilding(), tank.get()) << "a unit";
  side.AddBatiment(depot.get());
  EXPECT_EQ(side.FindMainBuilding(), depot.get()) << "any building";
  side.AddBatiment(barracks.get());
  EXPECT_EQ(side.FindMainBuilding(), barracks.get()) << "a factory of types 8 to 13";
  side.AddBatiment(trucks.get());
  EXPECT_EQ(side.FindMainBuilding(), trucks.get()) << "a truck factory";
  side.AddBatiment(head.get());
  EXPECT_EQ(side.FindMainBuilding(), head.get()) << "the headquarters";
  EXPECT_EQ(side.GetMainHq(), head.get());
}

TEST(TeamLists, UnitsJoinTheListsTheirKindAndFlagsSelectAtMostOnce) {
  RecordingNeighbours neighbours;
  TUniteDescriptor aircraft, tank;
  aircraft.Category = 7;
  tank.CategorieIA = 3;
  auto fakePlane = MakeUnit(1, aircraft, {29});
  auto carrier = MakeUnit(2, aircraft, {59});
  auto plane = MakeUnit(3, aircraft, {});
  auto hidden = MakeUnit(4, tank, {}, false);
  auto armour = MakeUnit(5, tank, {40});
  TTeam side(0, 0);
  for (TBaseUnite *unit : {fakePlane.get(), carrier.get(), plane.get(), hidden.get(),
                           armour.get(), armour.get()}) {
    side.AddUnit(unit);
  }
  EXPECT_EQ(side.GetNbUnits(), 4) << "the undetectable unit is ignored, the second add too";
  EXPECT_FALSE(side.GetAircraftList().Contains(fakePlane.get()));
  EXPECT_FALSE(side.GetRealAircraftList().Contains(fakePlane.get()));
  EXPECT_TRUE(side.GetAircraftList().Contains(carrier.get()));
  EXPECT_FALSE(side.GetRealAircraftList().Contains(carrier.get()));
  EXPECT_TRUE(side.GetRealAircraftList().Contains(plane.get()));
  EXPECT_EQ(side.GetCategory3List().GetCount(), 1u);
  // Population: every unit but the decoy; combat units: every unit but the decoy.
  EXPECT_EQ(side.GetNbUnitPopCap(), 3);
  EXPECT_EQ(side.GetCombatUnitCount(), 3);
  EXPECT_TRUE(side.GetBuildUnitWithWeapon());
  EXPECT_TRUE(side.GetMadeSomethingElseThanPlane());
  // A flag changed after joining does not unbalance what leaving takes back.
  TFlagSet flags = armour->GetFlags();
  flags.Set(29);
  armour->SetFlags(flags);
  side.RemoveUnit(armour.get());
  side.RemoveUnit(armour.get());
  side.RemoveUnit(carrier.get());
  EXPECT_EQ(side.GetNbUnits(), 2);
  EXPECT_EQ(side.GetNbUnitPopCap(), 1);
  EXPECT_EQ(side.GetCombatUnitCount(), 1);
  EXPECT_EQ(side.GetCategory3List().GetCount(), 0u);
  EXPECT_EQ(side.GetAircraftList().GetCount(), 1u);
}

TEST(TeamLists, TheSkirmishCapSharesTheAlliancesCapAmongItsFightingSides) {
  TunableScope tunables;
  TGameRules rules;
  rules.PopCapConfig = EPopCapConfig::PopCapSkirmish;
  TunableStatics::UsePopCap = true;
  TunableStatics::PopCapPerAlliance = 100;
  TunableStatics::PopCapPerPlayer = 40;
  TunableStatics::PopCapTotal = 1;
  {
    SideWorld world({0, 0, 0, 1});
    world.Side(0).ComputePopCap();
    EXPECT_EQ(world.Side(0).GetPopCap(), 33) << "two alliances: the total is not read";
  }
  {
    SideWorld world({0, 1});
    world.Side(0).ComputePopCap();
    EXPECT_EQ(world.Side(0).GetPopCap(), 40);
  }
  {
    SideWorld world({0, 1, 2});
    TunableStatics::PopCapTotal = 60;
    world.Side(0).ComputePopCap();
    EXPECT_EQ(world.Side(0).GetPopCap(), 20) << "three alliances: 60 over 3 sides";
  }
  TunableStatics::UsePopCap = false;
  TTeam side(0, 0);
  side.ComputePopCap();
  EXPECT_EQ(side.GetPopCap(), 0);
  EXPECT_FALSE(side.PopCapReached(1000));
}

TEST(TeamLists, ComputerSidesShareTheSoloCap) {
  RecordingNeighbours neighbours;
  TunableScope tunables;
  TGameRules rules;
  rules.PopCapConfig = EPopCapConfig::PopCapSolo;
  rules.PopCapIA = 8;
  rules.PopCapHuman = 5;
  TunableStatics::UsePopCap = true;
  SideWorld world({0, 1, 1});
  TUniteDescriptor tank;
  for (int i = 0; i < 3; ++i) {
    world.Add(1, tank, {});
  }
  for (int i = 0; i < 4; ++i) {
    world.Add(2, tank, {});
  }
  world.Side(1).Set_IA(true);
  world.Side(2).Set_IA(true);
  world.Side(1).ComputePopCap();
  world.Side(0).ComputePopCap();
  EXPECT_EQ(world.Side(1).GetPopCap(), 8);
  EXPECT_EQ(world.Side(0).GetPopCap(), 5);
  EXPECT_TRUE(world.Side(1).PopCapReached(1)) << "3 + 4 + 1 reaches 8";
  EXPECT_FALSE(world.Side(1).PopCapReached(0));
  EXPECT_TRUE(world.Side(0).PopCapReached(5));
}

TEST(TeamLists, AFreshSideStartsFightingWithItsDefaults) {
  TTeam side(-1, 2);
  EXPECT_EQ(side.GetState(), 6);
  EXPECT_EQ(side.GetGenerationDelay(), 1500) << "300 s in single precision is 1500 ticks";
  EXPECT_EQ(side.GetGenerationDelayMultiplier(), 1.0f);
  EXPECT_EQ(side.GetObservatorMode(), 0);
  EXPECT_FALSE(side.IsDefeated());
  EXPECT_FALSE(side.HasSurrender());
  EXPECT_EQ(side.PiggyBank().GetMoney(), 0);
}

TEST(TeamLists, AFreshSideSavesItsFieldsAroundItsStatistics) {
  TTeam side(-1, 2);
  const std::string bytes = ListsTeamBytes(side);
  const std::string stats = ListsStatsBytes(*side.GetBookkeeping());
  ASSERT_EQ(bytes.size(), 69u + stats.size() + 42u);
  EXPECT_EQ(ListsWord(bytes, 35), 0x5DC) << "generation delay";
  EXPECT_EQ(ListsWord(bytes, 40), 6) << "defeat state";
  EXPECT_EQ(ListsWord(bytes, 18), 2) << "alliance number";
  EXPECT_EQ(bytes.substr(69, stats.size()), stats);
  EXPECT_EQ(ListsWord(bytes, 69 + stats.size() + 12), 25) << "the factory slots";
  TTeam copy(-1, 0);
  ASSERT_TRUE(ListsTeamLoad(copy, bytes));
  EXPECT_EQ(ListsTeamBytes(copy), bytes);
}

TEST(TeamLists, ASavedSideLoadsBackTheSame) {
  TTeam side(3, 1);
  side.PiggyBank().SetMoney(100);
  side.SetState(2);
  side.Set_IA(true);
  side.SetActualScore(70);
  side.AddSnapshotScore();
  side.SetStartingPoints({Vector3{1.0f, 2.0f, 3.0f}});
  side.SetColor(TTeamColor{1, 2, 3, 4});
  side.IgnoreStarLimitation();
  const std::string bytes = ListsTeamBytes(side);
  EXPECT_EQ(bytes.substr(0, 17), std::string("\x20\x48\x01\x00\x20\x48\x01\x00\x00"
                                              "\x00\x00\x00\x00\x00\x00\x00\x00",
                                              17))
      << "100 held";
  TTeam copy(3, 0);
  ASSERT_TRUE(ListsTeamLoad(copy, bytes));
  EXPECT_EQ(copy.PiggyBank().GetMoney(), 100);
  EXPECT_EQ(copy.GetState(), 2);
  EXPECT_TRUE(copy.Is_IA());
  EXPECT_EQ(copy.GetScoreHistory().size(), 1u);
  EXPECT_EQ(ListsTeamBytes(copy), bytes);
}

TEST(TeamLists, DamagedSavesAreRefused) {
  TTeam side(0, 0);
  side.AddSnapshotScore();
  const std::string bytes = ListsTeamBytes(side);
  const std::size_t stats = ListsStatsBytes(*side.GetBookkeeping()).size();
  struct Case {
    const char *what;
    std::size_t offset;
    std::int32_t value;
  };
  const std::size_t afterStats = 73 + stats;
  for (const Case c : {Case{"negative slave count", 53, -1}, Case{"slave count past the end", 53, 1000000},
                       Case{"negative strategist count", 57, -5},
                       Case{"score history past the end", 65, 0x7FFFFFFF},
                       Case{"starting points past the end", afterStats, 4000},
                       Case{"24 factory slots", afterStats + 12, 24}}) {
    std::string damaged = bytes;
    std::memcpy(damaged.data() + c.offset, &c.value, 4);
    TTeam copy(0, 0);
    EXPECT_FALSE(ListsTeamLoad(copy, damaged)) << c.what;
  }
  std::string present = bytes;
  present[afterStats + 16] = 1;
  TTeam copy(0, 0);
  EXPECT_FALSE(ListsTeamLoad(copy, present)) << "a factory whose state cannot be read";
  for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(40), bytes.size() - 1}) {
    TTeam shortSide(0, 0);
    EXPECT_FALSE(ListsTeamLoad(shortSide, bytes.substr(0, cut))) << cut;
  }
}

} // namespace
} // namespace Qelvane::IA
