// What a side's scripts ask of it beyond its lists: units handed to another side a tick later,
// the movement of all its units paused, the buildings that make a kind, decoy buildings it may
// play, the pace of a computer side's production, and the flare list that follows the battle's
// phases.
#include "ia/teams/tests/TeamTestSupport.h"

#include "ia/teams/FlareList.h"
#include "ia/unit/BaseUniteServices.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/tests/FakeMovementHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace TeamTest;

TEST(TeamScripts, SetTeamNextFrameHandsTheUnitOverThroughTheSetTeamMessage) {
  RecordingNeighbours neighbours;
  SideWorld battle({0, 1});
  TUniteDescriptor kind;
  TBaseUnite &unit = battle.Add(0, kind, {});
  battle.Side(0).SetTeamNextFrame(&unit, &battle.Side(1));
  battle.Side(0).SetTeamNextFrame(nullptr, &battle.Side(1));
  ASSERT_EQ(neighbours.Handed.size(), 1u);
  EXPECT_EQ(neighbours.Handed[0].first, &unit);
  EXPECT_EQ(neighbours.Handed[0].second, &battle.Side(1));
  EXPECT_TRUE(battle.Side(0).GetUnitList().Contains(&unit)) << "the unit moves when it is handled";
}

TEST(TeamScripts, MovementPauseSkipsAircraftTrucksAndUnitsThatDoNotMove) {
  RecordingNeighbours neighbours;
  SideWorld battle({0});
  TUniteDescriptor kind;
  TBaseUnite &tank = battle.Add(0, kind, {});
  TBaseUnite &plane = battle.Add(0, kind, {2});
  TBaseUnite &truck = battle.Add(0, kind, {62});
  TBaseUnite &still = battle.Add(0, kind, {});
  UnitTest::FakeMovementHandler tankMoves, planeMoves, truckMoves;
  tank.SetMouvementHandler(&tankMoves);
  plane.SetMouvementHandler(&planeMoves);
  truck.SetMouvementHandler(&truckMoves);
  // Speed modifiers are set 0 of the handler; the pause has key 8.
  const std::pair<std::int32_t, std::int32_t> pauseKey{0, 8};

  battle.Side(0).AllUnitSetMouvementPause_IFN(true);
  EXPECT_EQ(tankMoves.Modifiers,
            (std::map<std::pair<std::int32_t, std::int32_t>, float>{{pauseKey, 0.0f}}));
  EXPECT_TRUE(planeMoves.Modifiers.empty());
  EXPECT_TRUE(truckMoves.Modifiers.empty());
  EXPECT_EQ(still.GetMouvementHandler(), nullptr);

  battle.Side(0).AllUnitSetMouvementPause_IFN(false);
  EXPECT_EQ(tankMoves.GetSpeedModifier(0, 8), 1.0f);
  EXPECT_TRUE(planeMoves.Modifiers.empty());
  for (TBaseUnite *unit : {&tank, &plane, &truck}) {
    unit->SetMouvementHandler(nullptr);
  }
}

TEST(TeamScripts, BluffCardsNeedTheFactoriesTheirDecoysStandFor) {
  // Building types as filed: decoys count in the folded list of the type they stand for.
  struct Case {
    std::vector<std::int32_t> Buildings;
    std::int32_t Kind;
    bool Expected;
  };
  const Case cases[] = {
      // The airfield card; a decoy airfield folds onto the airfield.
      {{}, 20, false},
      {{9}, 20, true},
      {{16}, 20, true},
      {{10}, 20, false},
      // Any factory; headquarters and defences are none.
      {{}, 18, false},
      {{3, 14}, 18, false},
      {{13}, 18, true},
      {{8}, 18, true},
      // The tank card; barracks and artillery factories need a known tank.
      {{}, 19, false},
      {{11}, 19, true},
      {{12}, 19, true},
      {{17}, 19, true},
      {{8, 13}, 19, false},
      {{9, 14}, 19, false},
      // Other cards.
      {{}, 0, true},
      {{}, 21, true},
  };
  for (const Case &test : cases) {
    RecordingNeighbours neighbours;
    SideWorld battle({0});
    std::vector<std::unique_ptr<TBatimentDescriptor>> kinds;
    for (std::int32_t type : test.Buildings) {
      kinds.push_back(MakeBuildingKind(type));
      battle.AddBuilding(0, *kinds.back());
    }
    EXPECT_EQ(battle.Side(0).CanApplyBluffCard(test.Kind), test.Expected)
        << "kind " << test.Kind << " with " << test.Buildings.size() << " buildings";
  }
}

TEST(TeamScripts, TheTankBluffAsksForAKnownTankOfTheFactoryItHas) {
  // A known technology's kind: its category, its factory, whether it flies.
  struct Case {
    std::int32_t Building;
    std::int32_t Category;
    std::int32_t Factory;
    bool Flies;
    bool Expected;
  };
  const Case cases[] = {
      {8, 2, 8, false, true},   {13, 2, 13, false, true}, {8, 2, 13, false, false},
      {13, 2, 8, false, false}, {8, 3, 8, false, false},  {8, 2, 8, true, false},
      {15, 2, 8, false, true}, // a decoy barracks folds onto the barracks
  };
  for (const Case &test : cases) {
    RecordingNeighbours neighbours;
    SideWorld battle({0});
    auto building = MakeBuildingKind(test.Building);
    battle.AddBuilding(0, *building);
    TUniteDescriptor tank;
    tank.Category = test.Category;
    tank.SetFactory(test.Factory);
    if (test.Flies) {
      tank.SetInitialFlagSet({TUniteDescriptor::kFlagAvion});
    }
    neighbours.TechnologyKinds = {nullptr, &tank};
    EXPECT_EQ(battle.Side(0).CanApplyBluffCard(19), test.Expected)
        << "building " << test.Building << ", category " << test.Category << ", factory "
        << test.Factory << ", flies " << test.Flies;
  }
}

TEST(TeamScripts, AKindsProducersAreItsFactoryTypesBuildingsWithDecoysWhenFolded) {
  RecordingNeighbours neighbours;
  SideWorld battle({0});
  auto tankFactory = MakeBuildingKind(10), decoy = MakeBuildingKind(17),
       barracks = MakeBuildingKind(8);
  TUniteDescriptor tank, squad, nowhere;
  tank.SetFactory(10);
  squad.SetFactory(8);
  nowhere.SetFactory(17);
  TBaseUnite &fake = battle.AddBuilding(0, *decoy);
  TBaseUnite &real = battle.AddBuilding(0, *tankFactory);
  TBaseUnite &far = battle.AddBuilding(0, *tankFactory);
  const TTeam &side = battle.Side(0);

  EXPECT_EQ(side.GetFactoryList(&tank, false).GetCount(), 2u);
  EXPECT_FALSE(side.GetFactoryList(&tank, false).Contains(&fake));
  EXPECT_EQ(side.GetFactoryList(&tank, true).GetCount(), 3u);
  EXPECT_TRUE(side.GetFactoryList(&tank, true).Contains(&fake));
  EXPECT_FALSE(side.HasFactoryFor(&squad, true));
  EXPECT_FALSE(side.HasFactoryFor(nullptr, false));
  // A decoy type names no folded list.
  EXPECT_TRUE(side.HasFactoryFor(&nowhere, false));
  EXPECT_FALSE(side.HasFactoryFor(&nowhere, true));
  battle.AddBuilding(0, *barracks);
  EXPECT_TRUE(side.HasFactoryFor(&squad, false));

  // The nearest producer by squared 3D distance; the first listed wins a tie.
  const auto place = [](TBaseUnite &unit, Vector3 position) {
    auto *module = new UnitTest::FakePosition();
    module->Position = position;
    unit.SetPositionModule(module, true);
  };
  place(fake, {0.0f, 0.0f, 0.0f});
  place(real, {10.0f, 0.0f, 0.0f});
  place(far, {0.0f, 0.0f, 10.0f});
  EXPECT_EQ(side.GetNearestProducer(&tank, {1.0f, 0.0f, 0.0f}, false), &real);
  EXPECT_EQ(side.GetNearestProducer(&tank, {1.0f, 0.0f, 0.0f}, true), &fake);
  EXPECT_EQ(side.GetNearestProducer(&tank, {5.0f, 0.0f, 5.0f}, false), &real);
  EXPECT_EQ(side.GetNearestProducer(&nowhere, {0.0f, 0.0f, 10.0f}, true), nullptr);
}

TEST(TeamScripts, TheBaseSideGivesNoDefenceHint) {
  TTeam side(0, 0);
  for (std::int32_t index : {-1, 0, 7}) {
    Vector3 point{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(side.GetDefenceHint(index, point), -1.0f);
    EXPECT_EQ(point, (Vector3{1.0f, 2.0f, 3.0f}));
  }
}

TEST(TeamScripts, AComputerSidePacesItsHeadquartersAndAdministrationsWithItsMultiplier) {
  RecordingNeighbours neighbours;
  SideWorld battle({0, 1});
  auto hq = MakeBuildingKind(3), administration = MakeBuildingKind(5),
       barracks = MakeBuildingKind(8);
  TTeam &computer = battle.Side(0);
  computer.Set_IA(true);
  TBaseUnite &office = battle.AddBuilding(0, *administration);
  battle.AddBuilding(0, *barracks);
  TBaseUnite &main = battle.AddBuilding(0, *hq);

  using Change = RecordingNeighbours::DelayChange;
  computer.SetGenerationDelayMultiplier(2.0f);
  computer.MultiplyGenerationDelay(0.25f);
  EXPECT_EQ(computer.GetGenerationDelayMultiplier(), 0.5f);
  EXPECT_EQ(neighbours.DelayChanges, (std::vector<Change>{{&computer, nullptr, 2.0f, false},
                                                          {nullptr, &office, 2.0f, false},
                                                          {nullptr, &main, 2.0f, false},
                                                          {&computer, nullptr, 0.25f, true},
                                                          {nullptr, &office, 0.25f, true},
                                                          {nullptr, &main, 0.25f, true}}));
  EXPECT_EQ(computer.GetGenerationDelay(), 1500) << "the delay itself stays";

  // A side the computer takes over joins the strategic AI at its level.
  battle.Side(1).SetComputerPlayed(2);
  EXPECT_TRUE(battle.Side(1).Is_IA());
  EXPECT_EQ(neighbours.ComputerPlayers,
            (std::vector<std::pair<TTeam *, std::int32_t>>{{&battle.Side(1), 2}}));
  battle.Side(1).Set_IA(false);

  // A human side only keeps its multiplier.
  neighbours.DelayChanges.clear();
  battle.AddBuilding(1, *hq);
  battle.Side(1).SetGenerationDelayMultiplier(3.0f);
  battle.Side(1).MultiplyGenerationDelay(2.0f);
  EXPECT_EQ(battle.Side(1).GetGenerationDelayMultiplier(), 6.0f);
  EXPECT_TRUE(neighbours.DelayChanges.empty());
}

TEST(TeamScripts, SidesOfTheFlareModesKeepAFlareListThatFollowsThePhases) {
  struct Case {
    std::int32_t Mode;
    bool WorldAsks;
    bool Expected;
  };
  const Case cases[] = {{0, false, false}, {2, false, true},  {3, false, false}, {4, false, true},
                        {8, false, true},  {9, false, false}, {0, true, true}};
  for (const Case &test : cases) {
    RecordingNeighbours neighbours;
    neighbours.GameMode = test.Mode;
    neighbours.WantsFlares = test.WorldAsks;
    TTeam side(0, 0);
    TTeam known(7, 5, 1);
    EXPECT_EQ(side.GetFlareList() != nullptr, test.Expected) << "mode " << test.Mode;
    EXPECT_EQ(known.GetFlareList() != nullptr, test.Expected)
        << "the load path, mode " << test.Mode;
    side.OnGamePhaseChanged(3);
    EXPECT_EQ(neighbours.PhasesTold.size(), test.Expected ? 1u : 0u);
  }

  // The world tells every side of its list.
  RecordingNeighbours neighbours;
  neighbours.GameMode = 4;
  SideWorld battle({0, 1});
  battle.Scope.World->OnGamePhaseChanged(2);
  EXPECT_EQ(neighbours.PhasesTold, (std::vector<std::pair<const TTeam *, std::int32_t>>{
                                       {&battle.Side(0), 2}, {&battle.Side(1), 2}}));
}

} // namespace
} // namespace Qelvane::IA
