// The area manager: its data properties and load step, the load cycle with its id table, the
// replaced areas, the queries and the proxy.
#include "core3d/areas/tests/ScenarioTestSupport.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::AreasTest {
namespace {

std::unique_ptr<TArea> MakeArea(std::int32_t id, const char *name, float x, float y) {
  const TScenarioAreaRecord record = SquareArea(id, name, x, y);
  return std::make_unique<TArea>(record.Id, record.Name, record.Geometry, record.Neighbours);
}

TEST(AreaManager, RegistersItsNineteenPropertiesInOrder) {
  const char *const expected[] = {"WorldFloor",
                                  "StreamedMeshKdTreeFileName",
                                  "Proxy",
                                  "CalqueBorder",
                                  "CalqueInternal",
                                  "Scene",
                                  "AlphaBorder",
                                  "AlphaFill",
                                  "BorderMeshMaterial",
                                  "BorderRatioIn",
                                  "BorderRatioOut",
                                  "TimeAnimation",
                                  "ThickBorderRatio",
                                  "CoeffientColorMultiplier",
                                  "ActivableState",
                                  "ZonePadScalarAccept",
                                  "TimeAnimationFade",
                                  "LabelTransformPostTranslateForArea",
                                  "MaxZForCameraHeight"};
  const auto &properties = TAreaManager::StaticMetaClass()->GetProperties();
  ASSERT_EQ(properties.size(), std::size(expected));
  for (std::uint32_t i = 0; i < properties.size(); ++i) {
    EXPECT_EQ(std::string(properties[i].Name.c_str()), expected[i]);
  }
}

TEST(AreaManager, LoadedStepScalesTimesAndPointsTheProxy) {
  const refptr<TAreaManagerProxy> proxy = NewObject<TAreaManagerProxy>();
  EXPECT_EQ(proxy->FindAreaIdByName("any"), -1);
  EXPECT_EQ(proxy->GetAreaPosition(0), (Vector2{0.0f, 0.0f}));
  {
    refptr<TAreaManager> manager = NewManager();
    manager->TimeAnimation = 500.0f;
    manager->TimeAnimationFade = 250.0f;
    manager->Proxy = proxy;
    manager->CallQelLoaded(nullptr);
    EXPECT_FLOAT_EQ(manager->TimeAnimation, 0.5f);
    EXPECT_FLOAT_EQ(manager->TimeAnimationFade, 0.25f);
    EXPECT_EQ(proxy->GetManager(), manager.Get());

    manager->BeginLoad();
    manager->AddArea(MakeArea(1, "east", 200, 0));
    manager->EndLoad();
    EXPECT_EQ(proxy->FindAreaIdByName("east"), 1);
    EXPECT_EQ(proxy->GetAreaPosition(1), (Vector2{250.0f, 50.0f}));
    EXPECT_EQ(proxy->GetLoadGeneration(), 1);
    evector<Vector2> outline;
    EXPECT_TRUE(proxy->GetAreaOutline(1, outline));
    EXPECT_EQ(outline.size(), 4u);
  }
  EXPECT_EQ(proxy->GetManager(), nullptr);
  EXPECT_EQ(proxy->FindAreaIdByName("east"), -1);
}

TEST(AreaManager, LoadCycleBuildsTheTableAndKeepsReplacedAreasUntilReleased) {
  const refptr<TAreaManager> manager = NewManager();
  EXPECT_EQ(manager->GetIdHeightRange(), (QelPair<float, float>{0.0f, 10000.0f}));
  manager->BeginLoad();
  EXPECT_TRUE(manager->IsLoading());
  manager->AddArea(MakeArea(0, "west", 0, 0));
  manager->AddArea(nullptr);
  manager->AddArea(MakeArea(2, "centre", 100, 100));
  manager->AddArea(MakeArea(2, "centre again", 100, 100));
  manager->EndLoad();
  EXPECT_FALSE(manager->IsLoading());
  EXPECT_EQ(manager->GetTableSize(), 3u);
  EXPECT_EQ(manager->FindAreaIdByName("centre again", -7), 2);
  EXPECT_EQ(manager->FindAreaIdByName("nowhere", -7), -7);
  EXPECT_EQ(manager->GetAreaPosition(1), (Vector2{0.0f, 0.0f}));
  evector<Vector2> outline;
  outline.push_back(Vector2{9.0f, 9.0f});
  EXPECT_FALSE(manager->GetAreaOutline(1, outline));
  EXPECT_FALSE(manager->GetAreaOutline(-1, outline));
  ASSERT_TRUE(manager->GetAreaOutline(0, outline));
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[2], (Vector2{100.0f, 100.0f}));
  evector<QelPair<TQelString<char>, std::int32_t>> areas;
  manager->ListAreas(areas);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].second, 0);
  EXPECT_EQ(areas[1].first, "centre again");

  // A new load replaces the table; the old areas wait for the draw step.
  manager->BeginLoad();
  EXPECT_EQ(manager->GetTableSize(), 0u);
  EXPECT_EQ(manager->GetWaitingAreaCount(), 2u);
  manager->AddArea(MakeArea(1, "left before the end", 0, 0));
  manager->Clear();
  EXPECT_EQ(manager->GetWaitingAreaCount(), 3u);
  manager->EndLoad();
  EXPECT_EQ(manager->GetTableSize(), 0u);
  EXPECT_EQ(manager->GetLoadGeneration(), 2);
  manager->ReleaseReplacedAreas();
  EXPECT_EQ(manager->GetWaitingAreaCount(), 0u);
}

TEST(AreaManager, EndLoadClampsHeightsToTheCameraLimit) {
  const refptr<TAreaManager> manager = NewManager();
  manager->MaxZForCameraHeight = 5.0f;
  manager->BeginLoad();
  manager->AddArea(MakeArea(0, "high", 0, 0));
  manager->EndLoad();
  for (const TAreaVertex &vertex : manager->GetArea(0)->GetGeometry().Vertices) {
    EXPECT_EQ(vertex.z, 5.0f);
    EXPECT_EQ(vertex.w, AreaHeight);
  }
}

} // namespace
} // namespace Qelvane::AreasTest
