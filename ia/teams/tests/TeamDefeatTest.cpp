#include "ia/teams/tests/TeamTestSupport.h"

#include "ia/data/PackSignauxTeam.h"
#include "ia/unit/BaseUniteList.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace TeamTest;

struct TeamDefeatRules {
  TeamDefeatRules() { Rules.DefaitePerteArmy = true; }
  TGameRules Rules;
};

TEST(TeamDefeat, LosingTheLastCombatUnitBeatsTheSideAndItsLoneAlliance) {
  RecordingNeighbours neighbours;
  TeamDefeatRules rules;
  SideWorld world({0, 1});
  TUniteDescriptor tank;
  TBaseUnite &first = world.Add(1, tank, {});
  TBaseUnite &second = world.Add(1, tank, {});
  world.Add(1, tank, {62}); // a truck is no combat unit
  world.Side(1).RemoveUnit(&first);
  EXPECT_TRUE(world.Side(1).IsActive());
  world.Side(1).RemoveUnit(&second);
  EXPECT_EQ(world.Side(1).GetState(), TTeam::kStateArmyDestroyed);
  EXPECT_EQ(world.Side(1).GetObservatorMode(), TTeam::kObserverTotal);
  ASSERT_EQ(neighbours.Beaten.size(), 1u);
  EXPECT_EQ(neighbours.Beaten[0], (std::pair<std::int32_t, std::int32_t>{1, 2}));
  EXPECT_EQ(world.Table().GetAlliance(1)->GetNumberOfUndefeatedTeams(), 0);
  // The side's remaining unit died with the side.
  ASSERT_EQ(neighbours.Killed.size(), 1u);
  EXPECT_EQ(neighbours.Killed[0].second, 6);
  // A beaten side ignores a later signal and a later check.
  world.Side(1).On_Signal_Team_5(&world.Side(1));
  world.Side(1).CheckDefeat();
  EXPECT_EQ(neighbours.Beaten.size(), 1u);
  EXPECT_TRUE(world.Side(0).IsActive());
}

TEST(TeamDefeat, TheCheckLeavesAloneSidesOutsideTheRulesOrTheBattle) {
  RecordingNeighbours neighbours;
  {
    TGameRules rules; // both switches off
    TTeam side(0, 0);
    side.CheckDefeat();
    EXPECT_TRUE(side.IsActive());
  }
  TeamDefeatRules rules;
  TTeam outside(-1, 0);
  outside.CheckDefeat();
  EXPECT_TRUE(outside.IsActive()) << "a negative team number is never beaten";
  SideWorld world({0, 0, 1});
  TUniteDescriptor tank;
  TBaseUnite &commander = world.Add(0, tank, {});
  neighbours.CommandUnits.insert(&commander);
  world.Side(1).CheckDefeat();
  EXPECT_TRUE(world.Side(1).IsActive()) << "its ally has a command unit";
  world.Side(2).CheckDefeat();
  EXPECT_EQ(world.Side(2).GetState(), 2) << "no combat unit, no command unit in its alliance";
}

TEST(TeamDefeat, NoDepartureBeatsASideOnceTheBattleIsAskedToEnd) {
  RecordingNeighbours neighbours;
  TeamDefeatRules rules;
  SideWorld world({0, 1});
  TUniteDescriptor tank;
  TBaseUnite &last = world.Add(1, tank, {});
  world.Scope.World->SetEndGameAsked(true);
  world.Side(1).RemoveUnit(&last);
  EXPECT_TRUE(world.Side(1).IsActive());
  EXPECT_EQ(world.Side(1).GetCombatUnitCount(), 0);
  EXPECT_TRUE(neighbours.Beaten.empty());
}

TEST(TeamDefeat, EveryUnitThatLeavesASideIsDroppedByItsLayersAndTheGeoIndex) {
  RecordingNeighbours neighbours;
  TeamDefeatRules rules;
  SideWorld world({0, 1});
  TUniteDescriptor tank;
  TBaseUnite &first = world.Add(1, tank, {});
  TBaseUnite &second = world.Add(1, tank, {});
  TBaseUnite &deleted = world.Add(1, tank, {62});
  TBaseUnite stranger(TModularUnitId(99), &tank);
  world.Side(1).RemoveUnit(&stranger);
  world.Side(1).RemoveUnit(&first);
  // The side is beaten by the next departure, and a beaten side's units still leave cleanly.
  world.Side(1).RemoveUnit(&second);
  ASSERT_EQ(world.Side(1).GetState(), TTeam::kStateArmyDestroyed);
  world.Side(1).ForgetUnit(&deleted);
  EXPECT_EQ(neighbours.Left, (std::vector<std::pair<TTeam *, TBaseUnite *>>{
                                 {&world.Side(1), &first},
                                 {&world.Side(1), &second},
                                 {&world.Side(1), &deleted}}));
}

TEST(TeamDefeat, ACommandUnitLeavingUnderTeamPlayMakesItsAlliesCheckTheirDefeat) {
  // Sides 0, 1 and 2 are allies: side 0 loses its command unit but keeps a tank, side 1 has no
  // unit, side 2 a tank. Expected states of sides 0, 1 and 2 after the departure.
  struct Case {
    bool TeamPlay;
    bool AlliesEliminated;
    bool CommandUnit;
    std::int32_t States[3];
  };
  const Case cases[] = {
      {false, false, true, {6, 6, 6}}, // nobody rechecks the allies without team play
      {true, false, true, {6, 2, 6}},  // the ally without combat units falls
      {true, true, true, {2, 2, 2}},   // the rules condemn every side of the alliance
      {true, false, false, {6, 6, 6}}, // any other unit leaving leaves the allies alone
  };
  for (const Case &test : cases) {
    RecordingNeighbours neighbours;
    TeamDefeatRules rules;
    rules.Rules.TeamPlayOption2 = test.TeamPlay;
    rules.Rules.AllyEliminatedWhenNoMoreComandUnit = test.AlliesEliminated;
    SideWorld world({0, 0, 0, 1});
    TUniteDescriptor tank;
    TBaseUnite &commander = world.Add(0, tank, {});
    world.Add(0, tank, {});
    world.Add(2, tank, {});
    if (test.CommandUnit) {
      neighbours.CommandUnits.insert(&commander);
    }
    world.Side(0).RemoveUnit(&commander);
    for (std::size_t side = 0; side < 3; ++side) {
      EXPECT_EQ(world.Side(side).GetState(), test.States[side])
          << "side " << side << ", team play " << test.TeamPlay << ", rules "
          << test.AlliesEliminated << ", command unit " << test.CommandUnit;
    }
    EXPECT_TRUE(world.Side(3).IsActive());
  }
}

TEST(TeamDefeat, TheSignalManagerCarriesEachSidesOwnElimination) {
  RecordingNeighbours neighbours;
  TeamDefeatRules rules;
  SideWorld world({0, 1});
  TPackSignaux_Team_Manager shared;
  world.Side(0).Set_PackSignaux_Team(&shared);
  world.Side(1).Set_PackSignaux_Team(&shared);
  world.Side(1).CheckDefeat();
  EXPECT_TRUE(world.Side(0).IsActive());
  EXPECT_EQ(world.Side(1).GetState(), 2);
  world.Side(0).Set_PackSignaux_Team(nullptr);
  world.Side(1).Set_PackSignaux_Team(nullptr);
}

TEST(TeamDefeat, AComputerSideUnderTheSecondSwitchEndsItsMatchAtOnce) {
  RecordingNeighbours neighbours;
  TGameRules rules;
  rules.ModeObsPerteArmy = true;
  SideWorld world({0, 1, 1});
  TUniteDescriptor tank;
  TBaseUnite &unit = world.Add(1, tank, {});
  world.Side(1).Set_IA(true);
  world.Side(1).CheckDefeat();
  EXPECT_TRUE(world.Side(1).IsActive()) << "a combat unit is left";
  world.Side(1).RemoveUnit(&unit);
  EXPECT_EQ(world.Side(1).GetState(), 2);
  EXPECT_EQ(world.Side(1).GetObservatorMode(), TTeam::kObserverInTeam) << "its ally fights on";
  EXPECT_TRUE(neighbours.Killed.empty()) << "no defeat procedure";
}

TEST(TeamDefeat, AHumanSideLooksForHumanMatesOnly) {
  RecordingNeighbours neighbours;
  SideWorld world({0, 0, 0});
  world.Side(1).Set_IA(true);
  EXPECT_EQ(world.Side(0).FindUndefeatedAllianceMate(), &world.Side(2));
  world.Side(2).SetState(3);
  EXPECT_EQ(world.Side(0).FindUndefeatedAllianceMate(), nullptr);
  world.Side(0).Set_IA(true);
  EXPECT_EQ(world.Side(0).FindUndefeatedAllianceMate(), &world.Side(1));
}

TEST(TeamDefeat, EndTeamDestroysTheBuildingsAtAPaceThatFitsTheLongestTime) {
  RecordingNeighbours neighbours;
  TunableScope tunables;
  TunableStatics::TimeBetweenBuildingDestructionForSurrender = 2.0f;
  TunableStatics::TimeMaxForSurrender = 10.0f;
  auto depot = MakeBuildingKind(1);
  struct Case {
    int buildings;
    std::int32_t ticks;
  };
  for (const Case c : {Case{4, 10}, Case{10, 5}, Case{100, 1}}) {
    SideWorld world({0, 1});
    for (int i = 0; i < c.buildings; ++i) {
      world.AddBuilding(0, *depot);
    }
    neighbours.Scheduled.clear();
    world.Side(0).SetState(3);
    world.Side(0).EndTeam();
    ASSERT_EQ(neighbours.Scheduled.size(), 1u) << c.buildings;
    EXPECT_EQ(neighbours.Scheduled[0], c.ticks) << c.buildings;
  }
  // Without an interval the pace is still one tick, never the same pass.
  TunableStatics::TimeBetweenBuildingDestructionForSurrender = 0.0f;
  SideWorld world({0, 1});
  world.AddBuilding(0, *depot);
  neighbours.Scheduled.clear();
  world.Side(0).EndTeam();
  ASSERT_EQ(neighbours.Scheduled.size(), 1u);
  EXPECT_EQ(neighbours.Scheduled[0], 1);
}

TEST(TeamDefeat, EndTeamKillsTheArmyAndDestroysHeadquartersLast) {
  RecordingNeighbours neighbours;
  TunableScope tunables;
  TunableStatics::TimeBetweenBuildingDestructionForSurrender = 1.0f;
  TunableStatics::TimeMaxForSurrender = 100.0f;
  SideWorld world({0, 1});
  auto hqKind = MakeBuildingKind(3), depot = MakeBuildingKind(1);
  TUniteDescriptor tank;
  TBaseUnite &hq = world.AddBuilding(1, *hqKind, {8});
  TBaseUnite &store = world.AddBuilding(1, *depot);
  TBaseUnite &soldier = world.Add(1, tank, {});
  TBaseUnite &wall = world.Add(1, tank, {4});
  TBaseUnite &bunker = world.Add(1, tank, {4, 6});
  world.Side(1).SetState(3);
  world.Side(1).EndTeam();
  ASSERT_EQ(neighbours.Killed.size(), 2u) << "units and defences, not plain buildings";
  EXPECT_EQ(neighbours.Killed[0].first, &soldier);
  EXPECT_EQ(neighbours.Killed[1].first, &bunker);
  (void)wall;
  neighbours.RunTask();
  EXPECT_EQ(neighbours.Killed.back().first, &store) << "not the headquarters first";
  store.Kill();
  neighbours.RunTask();
  EXPECT_EQ(neighbours.Killed.back().first, &hq);
  EXPECT_TRUE(neighbours.Beaten.empty());
  hq.Kill();
  neighbours.RunTask();
  ASSERT_EQ(neighbours.Beaten.size(), 1u) << "the match ends once no building is left";
  EXPECT_EQ(neighbours.Beaten[0].second, 3);
}

TEST(TeamDefeat, ASideWithoutBuildingsEndsItsMatchAtOnce) {
  RecordingNeighbours neighbours;
  SideWorld world({0, 0, 1});
  world.Side(0).SetState(2);
  world.Side(0).EndTeam();
  EXPECT_TRUE(neighbours.Scheduled.empty());
  EXPECT_EQ(world.Side(0).GetObservatorMode(), TTeam::kObserverInTeam);
  EXPECT_TRUE(neighbours.Beaten.empty());
}

TEST(TeamDefeat, UnableToHidePassesToTheMasterOnlyWithoutCommandBuildings) {
  RecordingNeighbours neighbours;
  auto barracks = MakeBuildingKind(8);
  auto building = MakeUnit(1, *barracks, {}); // outlives the sides whose lists hold it
  TTeam master(0, 0), first(1, 0), second(2, 0);
  master.AddTeamEsclave({&first, &second});
  first.SetTeamMaitre(&master);
  second.SetTeamMaitre(&master);
  master.AddBatiment(building.get());
  first.SetUnableToHide(1);
  EXPECT_FALSE(master.GetUnableToHide());
  EXPECT_FALSE(first.GetUnableToHide());
  master.RemoveBatiment(building.get());
  first.SetUnableToHide(1);
  EXPECT_TRUE(master.GetUnableToHide());
  EXPECT_TRUE(first.GetUnableToHide());
  EXPECT_FALSE(second.GetUnableToHide()) << "only the first slave that lacks it";
  second.SetUnableToHide(2);
  EXPECT_FALSE(second.GetUnableToHide());
  second.SetUnableToHide(0);
  EXPECT_FALSE(master.GetUnableToHide());
  EXPECT_FALSE(first.GetUnableToHide());
  TTeam alone(3, 1);
  alone.SetUnableToHide(1);
  EXPECT_TRUE(alone.GetUnableToHide());
}

TEST(TeamSurrender, ASecondSurrenderChangesNothing) {
  RecordingNeighbours neighbours;
  SideWorld world({0, 1});
  world.Side(1).ApplySurrender(false);
  EXPECT_EQ(world.Side(1).GetState(), 3);
  ASSERT_EQ(neighbours.Beaten.size(), 1u);
  EXPECT_EQ(neighbours.Beaten[0], (std::pair<std::int32_t, std::int32_t>{1, 3}));
  world.Side(1).ApplySurrender(false);
  EXPECT_EQ(neighbours.Beaten.size(), 1u);
  EXPECT_EQ(neighbours.Surrendered.size(), 1u);
}

TEST(TeamSurrender, AlliesFollowOnlyWhenNoCountedAllyStillPlays) {
  RecordingNeighbours neighbours;
  {
    SideWorld world({0, 0, 0, 1});
    world.Side(2).Set_IA(true);
    world.Side(0).ApplySurrender(false);
    EXPECT_TRUE(world.Side(1).IsActive()) << "a human ally still plays";
    EXPECT_TRUE(world.Side(2).IsActive());
  }
  {
    SideWorld world({0, 0, 0, 1});
    world.Side(1).Set_IA(true);
    world.Side(2).Set_IA(true);
    world.Side(0).ApplySurrender(false);
    EXPECT_EQ(world.Side(1).GetState(), 3) << "computer allies only";
    EXPECT_EQ(world.Side(2).GetState(), 3);
    EXPECT_TRUE(world.Side(3).IsActive());
  }
}

TEST(TeamSurrender, TheMoneyIsSharedAmongTheAlliesAndTheUnitsGoToOne) {
  RecordingNeighbours neighbours;
  SideWorld world({0, 0, 0, 1});
  TUniteDescriptor tank;
  TBaseUnite &unit = world.Add(0, tank, {});
  world.Add(0, tank, {23}); // a depot slab stays
  world.Side(0).PiggyBank().SetMoney(1000);
  world.Side(0).ApplySurrender(false);
  EXPECT_EQ(world.Side(0).PiggyBank().GetMoney(), 0);
  EXPECT_EQ(world.Side(1).PiggyBank().GetMoney(), 500);
  EXPECT_EQ(world.Side(2).PiggyBank().GetMoney(), 500);
  ASSERT_EQ(neighbours.Handed.size(), 1u);
  EXPECT_EQ(neighbours.Handed[0], (std::pair<TBaseUnite *, TTeam *>{&unit, &world.Side(1)}));
  EXPECT_EQ(world.Side(0).GetObservatorMode(), TTeam::kObserverInTeam);
}

TEST(TeamSurrender, UnitsAreTakenAwayAtOnceWhenHumanEnemiesAreDivided) {
  RecordingNeighbours neighbours;
  TunableScope tunables;
  TunableStatics::NbAvionsParAeroport = 2;
  SideWorld world({0, 1, 2});
  TTeam receiver(28, 0);
  neighbours.Receiver = &receiver;
  TUniteDescriptor plane, truck;
  plane.Category = 7;
  auto airportKind = MakeBuildingKind(9);
  world.AddBuilding(0, *airportKind);
  world.AddBuilding(0, *airportKind);
  std::vector<TBaseUnite *> planes;
  for (int i = 0; i < 5; ++i) {
    planes.push_back(&world.Add(0, plane, {67}));
  }
  TBaseUnite &lorry = world.Add(0, truck, {62});
  world.Side(0).ApplySurrender(false);
  // Two airports and one plane too many: the buildings and the first plane die, the truck too.
  std::vector<TBaseUnite *> killed;
  for (const auto &entry : neighbours.Killed) {
    killed.push_back(entry.first);
  }
  ASSERT_EQ(killed.size(), 4u);
  EXPECT_EQ(killed[2], planes[0]);
  EXPECT_EQ(killed[3], &lorry);
  ASSERT_EQ(neighbours.Handed.size(), 4u);
  for (const auto &entry : neighbours.Handed) {
    EXPECT_EQ(entry.second, &receiver);
    EXPECT_TRUE(entry.first->HasStatusFlag(75));
  }
}

TEST(TeamSurrender, AnEndedSideIsNotEliminatedAgainAfterALoad) {
  RecordingNeighbours neighbours;
  TunableScope tunables;
  TunableStatics::TimeBetweenBuildingDestructionForSurrender = 2.0f;
  TunableStatics::TimeMaxForSurrender = 100.0f;
  TGameRules rules;
  rules.TeamPlayOption1 = true;
  SideWorld world({0, 1});
  auto depot = MakeBuildingKind(1);
  world.AddBuilding(1, *depot);
  world.Side(1).ApplySurrender(false);
  ASSERT_EQ(neighbours.Scheduled.size(), 1u);
  const std::size_t kills = neighbours.Killed.size();
  world.Side(1).after_qelloaded();
  EXPECT_EQ(neighbours.Scheduled.size(), 2u) << "the destruction goes on";
  EXPECT_EQ(neighbours.Scheduled.back(), 10);
  EXPECT_EQ(neighbours.Killed.size(), kills) << "no second elimination";
  EXPECT_TRUE(neighbours.Beaten.empty());
}

} // namespace
} // namespace Qelvane::IA
