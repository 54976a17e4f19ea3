// The flat test map that the build generates with mapgen, read back by the game's own readers
// from the build tree mounted as "DATASMAP": the zone engine, the scenario loader (areas and
// game-design items), the map constants' vision cache and the land vehicles' collision world.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TemporaryFolder.h"
#include "core/testsupport/TestProgramPaths.h"
#include "core3d/areas/Area.h"
#include "core3d/areas/AreaManager.h"
#include "core3d/areas/ScenarioLoader.h"
#include "core3d/gamedesign/GameDesignAddOn.h"
#include "core3d/gamedesign/GameDesignDatabase.h"
#include "core3d/gamedesign/GameDesignItem.h"
#include "ia/GameType.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/data/MapInfoVisionCache.h"
#include "ia/map/MapInfo.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/placement/IAMapConstantes.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/MetaClass.h"
#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/MapGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qelvane::MapGen {
namespace {

template <class T> refptr<T> NewObject() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// The engine as the game has it when a map loads: the tactical game type, the terrain registry,
// the compiled data under "Plovar" and the map's folder under "DATASMAP", and the map's data.
class TestFlatMap : public ::testing::Test {
protected:
  void SetUp() override {
    IA::SetGameType(IA::kGameTypeKordane);
    delete TNdfDatabase::GetInstance();
    Database = std::make_unique<TNdfDatabase>();
    Files.Mount(TMountAliasToken("Plovar"),
                new TFileSystemComponentRealDisk(
                    Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
    Files.Mount(TMountAliasToken("DATASMAP"),
                new TFileSystemComponentRealDisk(
                    Qelvane::TestSupport::PathFromTestProgram(QEL_TESTFLAT_DIR), false));
    Terrains = std::make_unique<IA::TKordaneTerrainsManager>();
    Transaction = NewObject<TNDFTransaction>();
    Transaction->BaseName = TFileName::FromPath("Maps/TestFlat");
    ASSERT_TRUE(Transaction->Load());
  }
  void TearDown() override {
    if (Transaction) {
      Transaction->Unload();
    }
    Transaction = nullptr;
    Terrains = nullptr;
    IA::SetGameType(0);
  }

  std::unique_ptr<TNdfDatabase> Database;
  TVirtualFileSystem Files;
  std::unique_ptr<IA::TKordaneTerrainsManager> Terrains;
  refptr<TNDFTransaction> Transaction;
};

TEST_F(TestFlatMap, TheMapBringsItsLandVehicleCollisionWorld) {
  const IA::TLandVehicleCollisionWorld *collisions = IA::TLandVehicleCollisionWorld::GetInstance();
  ASSERT_NE(collisions, nullptr);
  EXPECT_EQ(collisions->ObstacleMobileCellSize, 1600.0f);
  EXPECT_EQ(collisions->MaxCase, 16u);
}

TEST_F(TestFlatMap, MapInformationCoversTheSquareOnTheTacticalLayers) {
  const IA::THexagonMapConfig *config = IA::THexagonMapConfig::GetInstance();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->MapInfoLoader, nullptr);
  std::unique_ptr<IA::TMapInfo> info =
      IA::TMapInfo::LoadFile(config->MapInfoLoader->DatapackMapInfoPath);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetBoundsMin(), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(info->GetBoundsMax(), (Vector2{51200.0f, 51200.0f}));
  EXPECT_TRUE(info->GetNavGraph()->IsEmpty());
  for (const std::uint32_t layer : {0u, 2u, 3u}) {
    ASSERT_EQ(info->GetMovementLayer(layer)->GetCircles().size(), 1u) << layer;
    for (const Vector3 corner : {Vector3{0, 0, 0}, Vector3{51200, 51200, 0}}) {
      EXPECT_TRUE(info->IsValidPosition(layer, corner)) << layer;
    }
    EXPECT_TRUE(info->TestSegment(layer, Vector3{100, 100, 0}, Vector3{51000, 50000, 0}));
  }
  EXPECT_TRUE(info->GetMovementLayer(1)->IsEmpty());
  EXPECT_TRUE(info->GetMapPoints().empty());
  // Width 2, height 2, four zero cells.
  const std::vector<std::uint8_t> grid{2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(info->GetSecondaryLayer(), grid);
}

TEST_F(TestFlatMap, ZonesMarkTheForestRectangleOnly) {
  IA::TTriangleTerrainZoneQueryEngine zones;
  ASSERT_TRUE(zones.LoadZoneMesh());
  const std::uint32_t forestMask = IA::TerrainMaskOfCode(6);
  std::uint32_t inside = 0;
  std::uint32_t outside = 0;
  // Off the fan's diagonal: a point on an edge shared by two triangles is in neither.
  zones.GetZoneAt(inside, Vector2{24000.0f, 27000.0f}, 0xFFFFu);
  zones.GetZoneAt(outside, Vector2{5000.0f, 5000.0f}, 0xFFFFu);
  EXPECT_EQ(inside, forestMask);
  EXPECT_NE(outside, forestMask);
  ASSERT_NE(Terrains->GetTerrain(forestMask), nullptr);
  EXPECT_EQ(Terrains->GetTerrain(forestMask)->Name, "Forest");
}

TEST_F(TestFlatMap, ScenarioHoldsTheThreeAreasAndTheThreeItems) {
  refptr<TScenarioLoader> loader = NewObject<TScenarioLoader>();
  loader->FileName = TFileName("DATASMAP:TestFlat.scenario");
  loader->AreaManagers.push_back(NewObject<TAreaManager>());
  loader->GameDesignDatabase = NewObject<TGameDesignDatabase>();
  ASSERT_TRUE(loader->Load());

  const TAreaManager &areas = *loader->AreaManagers[0];
  evector<QelPair<TQelString<char>, std::int32_t>> listed;
  areas.ListAreas(listed);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].first, "west");
  EXPECT_EQ(listed[1].first, "centre");
  EXPECT_EQ(listed[2].first, "east");
  EXPECT_EQ(areas.FindAreaIdByName("east", -1), 3);
  // Each anchor is its polygon's centre, at the corners' mean.
  EXPECT_EQ(areas.GetAreaPosition(1), (Vector2{8500.0f, 25600.0f}));
  evector<Vector2> outline;
  ASSERT_TRUE(areas.GetAreaOutline(3, outline));
  EXPECT_FALSE(outline.empty());
  for (const Vector2 &point : outline) {
    EXPECT_GE(point.x, 34200.0f);
    EXPECT_LE(point.x, 51200.0f);
  }

  const auto &items = loader->GameDesignDatabase->GetItems();
  ASSERT_EQ(items.size(), 3u);
  int startingPoints = 0;
  int commandPoints = 0;
  for (const refptr<TGameDesignItem> &item : items) {
    ASSERT_NE(item->GetAddOn(), nullptr);
    startingPoints += item->GetAddOn()->GetCategory() == Tag::StartingPoint;
    if (item->GetAddOn()->GetCategory() == Tag::CommandPoints) {
      ++commandPoints;
      EXPECT_EQ(static_cast<const TGameDesignAddOn_CommandPoints *>(item->GetAddOn())->Points, 10);
      EXPECT_EQ(item->Position, (Vector3{25600.0f, 25600.0f, 0.0f}));
    }
  }
  EXPECT_EQ(startingPoints, 2);
  EXPECT_EQ(commandPoints, 1);
  for (const refptr<TAreaManager> &manager : loader->AreaManagers) {
    manager->Clear();
    manager->ReleaseReplacedAreas();
  }
}

TEST_F(TestFlatMap, VisionCacheMatchesTheGridAndTerrains) {
  IA::TIAMapConstantes *constants = IA::TIAMapConstantes::GetInstance();
  ASSERT_NE(constants, nullptr);
  ASSERT_NE(constants->MapInfoVisionCache, nullptr);
  IA::TMapInfoVisionCache &vision = *constants->MapInfoVisionCache;
  ASSERT_EQ(vision.GetState(), IA::TMapInfoVisionCache::StateLoaded);
  const IA::THexagonMapConfig &grid = *IA::THexagonMapConfig::GetInstance();
  EXPECT_EQ(vision.GetContent().Columns, grid.Columns);
  EXPECT_EQ(vision.GetContent().Rows, grid.Rows);
  // Neighbours in the open see each other from their shared edge on; a pair beyond the ray has
  // no information.
  const std::int32_t open = grid.GetCellIndexAt(3000.0f, 3000.0f);
  EXPECT_EQ(vision.GetMinVisionDistance(open, open + grid.Columns, 0, 0), 0.0f);
  EXPECT_EQ(vision.GetMinVisionDistance(open, grid.GetCellIndexAt(40000.0f, 40000.0f), 0, 0),
            -1.0f);
  // The forest takes range away: the same pair of cells sees less far through it than in the
  // open south of it (same columns, so the same outline distance).
  const std::int32_t forestA = grid.GetCellIndexAt(22000.0f, 25600.0f);
  const std::int32_t forestB = grid.GetCellIndexAt(28000.0f, 25600.0f);
  const std::int32_t rowsDown = grid.GetCellRow(forestA) - grid.GetCellRow(open);
  const std::int32_t openA = forestA - rowsDown * grid.Columns;
  const std::int32_t openB = forestB - rowsDown * grid.Columns;
  const float throughForest = vision.GetMinVisionDistance(forestA, forestB, 0, 0);
  const float inTheOpen = vision.GetMinVisionDistance(openA, openB, 0, 0);
  ASSERT_GE(inTheOpen, 0.0f);
  EXPECT_GT(throughForest, inTheOpen);
}

TEST(MapGenerator, DescriptionWithoutMapConstantesFailsWithAReason) {
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(folder.Path().c_str(), true));
  refptr<TMapDescription> map = NewObject<TMapDescription>();
  map->ZoneMeshFile = TFileName("DATASMAP:Zones.mesh");
  map->ScenarioFile = TFileName("DATASMAP:Empty.scenario");
  std::string error;
  EXPECT_FALSE(GenerateMapFiles(*map, error));
  EXPECT_NE(error.find("map constants"), std::string::npos) << error;
}

} // namespace
} // namespace Qelvane::MapGen
