#include "ia/placement/IAMapConstantes.h"
#include "core/testsupport/TestProgramPaths.h"

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TemporaryFolder.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/data/VisionCacheGeneration.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"

#include "ia/data/tests/MapDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

// Writes the vision cache of the test map (hexagons of width 100 on 1000 x 1000, rays 150 and
// 100, flat ground, no loss along any line) into the folder.
void WriteTestMapVisionCache(const TestSupport::TemporaryFolder &folder) {
  refptr<THexagonMapConfig> config = NewMapData<THexagonMapConfig>();
  config->ParamWidthHexagon = 100.0f;
  config->Setup(1000.0f, 1000.0f);
  refptr<TMapInfoVisionCache> cache = NewMapData<TMapInfoVisionCache>();
  cache->Ray = 150.0f;
  cache->GroundRay = 100.0f;
  std::int32_t signature = 0;
  ASSERT_TRUE(ComputeCurrentVisionCacheSignature(signature));
  TVisionCacheGenerationSettings settings;
  ASSERT_TRUE(MakeVisionCacheGenerationSettings(*config, *cache, signature, settings));
  settings.MaxX = 1000.0f;
  settings.MaxY = 1000.0f;
  const TVisionCacheFileData data = GenerateVisionCache(
      settings, [](float, float) { return 7.0f; }, [](const Vector3 &, const Vector3 &) { return 0.0f; });
  evector<std::uint8_t> bytes;
  WriteVisionCacheFile(data, bytes);
  ASSERT_TRUE(folder.WriteFile("VisionCache.bin", std::string(bytes.begin(), bytes.end())));
}

TEST(IAMapConstantes, MapDataLoadsTheGridAndBothCaches) {
  TestSupport::TemporaryFolder folder;
  WriteTestMapVisionCache(folder);
  ASSERT_EQ(THexagonMapConfig::GetInstance(), nullptr);

  delete TNdfDatabase::GetInstance();
  auto database = std::make_unique<TNdfDatabase>();
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("Plovar"),
              new TFileSystemComponentRealDisk(
                  Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(folder.Path().c_str(), false));
  refptr<TNDFTransaction> transaction = NewMapData<TNDFTransaction>();
  transaction->BaseName = TFileName::FromPath("MapConstants");
  ASSERT_TRUE(transaction->Load());
  const auto named = [&](const char *name) {
    refptr<RTTI::TBaseClass> object;
    database->GetObjectAtPath(
        TNdfName((std::string("$/Tests/MapConstants/") + name).c_str()), object);
    return object;
  };

  TIAMapConstantes *constants = TIAMapConstantes::GetInstance();
  ASSERT_NE(constants, nullptr);
  EXPECT_EQ(constants, named("Constants").Get());
  EXPECT_EQ(constants->WaterHeight, 1.5f);
  const auto *info = static_cast<const TMapInfoGeneratorInfo *>(named("MapInfo").Get());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->ConduiteADroite);
  EXPECT_EQ(info->Dimensions, (QelVector<float, 3>{1000.0f, 1000.0f, 250.0f}));
  EXPECT_EQ(info->InputPathList.size(), 2u);
  EXPECT_EQ(info->DatapackMapInfoPath, TFileName("DATASMAP:MapInfo.win"));
  const THexagonMapConfig *config = THexagonMapConfig::GetInstance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->CellCount, 224);

  ASSERT_NE(constants->HexagonAltitudeCache, nullptr);
  const evector<float> &altitudes = constants->HexagonAltitudeCache->Altitudes;
  ASSERT_EQ(altitudes.size(), 224u);
  for (float altitude : altitudes) {
    ASSERT_EQ(altitude, 7.0f) << "the flat floor's height";
  }
  ASSERT_NE(constants->MapInfoVisionCache, nullptr);
  const TMapInfoVisionCache &vision = *constants->MapInfoVisionCache;
  EXPECT_EQ(vision.GetState(), TMapInfoVisionCache::StateLoaded);
  EXPECT_EQ(vision.GetMinVisionDistance(3 * 16 + 4, 3 * 16 + 5, 0, 0), 0.0f) << "neighbours";
  EXPECT_EQ(vision.GetMinVisionDistance(0, 15, 1, 1), -1.0f) << "beyond the ray";

  transaction->Unload();
  transaction = nullptr;
  EXPECT_EQ(TIAMapConstantes::GetInstance(), nullptr);
  EXPECT_EQ(THexagonMapConfig::GetInstance(), nullptr);
}

TEST(IAMapConstantes, MissingVisionFileLeavesTheCacheUnloadedAndDestructionNullsTheInstance) {
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(folder.Path().c_str(), false));
  refptr<THexagonMapConfig> config = NewMapData<THexagonMapConfig>();
  config->ParamWidthHexagon = 100.0f;
  config->Setup(1000.0f, 1000.0f);
  refptr<TIAMapConstantes> constants = NewMapData<TIAMapConstantes>();
  EXPECT_EQ(TIAMapConstantes::GetInstance(), constants.Get());
  constants->MapInfoVisionCache = NewMapData<TMapInfoVisionCache>();
  constants->MapInfoVisionCache->OutputFile = TFileName("DATASMAP:VisionCache.bin");
  constants->CallQelLoaded(nullptr);
  EXPECT_EQ(constants->MapInfoVisionCache->GetState(), TMapInfoVisionCache::StateNotLoaded);
  EXPECT_EQ(constants->MapInfoVisionCache->GetMaxVisionDistance(0, 1, 0, 0), -1.0f);
  refptr<TMapInfoVisionCache> vision = constants->MapInfoVisionCache;
  constants = nullptr;
  EXPECT_EQ(TIAMapConstantes::GetInstance(), nullptr);
  EXPECT_EQ(vision->GetState(), TMapInfoVisionCache::StateNotLoaded) << "the cache outlives it";
}

} // namespace
} // namespace Qelvane::IA
