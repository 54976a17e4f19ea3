#include "ia/movement/LandVehicleCollisionWorld.h"

#include "core/files/MemoryStream.h"
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/tests/CollisionWorldTestSupport.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using CollisionWorldTest::AddRectangle;
using CollisionWorldTest::MakeWorld;
using CollisionWorldTest::Rectangle;

TEST(StaticPolygon, CounterClockwiseOutlinesAreReversedAndTestTheSame) {
  const std::vector<Vector2> ccw = Rectangle(0, 0, 100, 50);
  const std::vector<Vector2> cw(ccw.rbegin(), ccw.rend());
  TObstacleStaticPolygonal a;
  TObstacleStaticPolygonal b;
  a.Build(ccw.data(), 4);
  b.Build(cw.data(), 4);
  EXPECT_EQ(a.GetPoints()[0], ccw[3]) << "stored reversed";
  EXPECT_EQ(b.GetPoints()[0], cw[0]) << "kept";
  struct TCase {
    Vector2 Point;
    bool Outside;
  };
  const TCase cases[] = {{{50, 25}, false}, {{100, 25}, false}, {{50, 0}, false},
                         {{0, 0}, false},   {{101, 25}, true},  {{50, -0.5f}, true}};
  for (const TCase &c : cases) {
    EXPECT_EQ(a.IsOutside(c.Point), c.Outside) << c.Point.x << " " << c.Point.y;
    EXPECT_EQ(b.IsOutside(c.Point), c.Outside) << c.Point.x << " " << c.Point.y;
  }
}

TEST(StaticPolygon, ParallelOrVertexTouchingSegmentsDoNotCross) {
  TObstacleStaticPolygonal square;
  const std::vector<Vector2> corners = Rectangle(0, 0, 100, 100);
  square.Build(corners.data(), 4);
  EXPECT_TRUE(square.IsSegmentClear({-10, 100}, {200, 100})) << "along the top edge";
  EXPECT_FALSE(square.IsSegmentClear({-50, 50}, {150, 50}));
  // Through a vertex only: the crossing lies at an edge's end, not strictly inside it.
  EXPECT_TRUE(square.IsSegmentClear({-50, 50}, {50, 150}));
  Vector2 point;
  EXPECT_FALSE(CollisionGeometry::IntersectSegmentsProper({0, 0}, {100, 0}, {0, 1}, {100, 1.00009f},
                                                          &point))
      << "cross product under 1e-4";
  EXPECT_TRUE(CollisionGeometry::IntersectSegmentsProper({0, 0}, {100, 0}, {50, -1}, {50, 1}, &point));
  EXPECT_EQ(point, (Vector2{50, 0}));
}

TEST(StaticPolygon, HitsComeFromInsideOneUnitOutAndOtherwiseNearestFirst) {
  auto world = MakeWorld(1000.0f);
  AddRectangle(*world, 0, 0, 100, 100);
  Vector2 point;
  Vector2 normal;
  ASSERT_TRUE(world->FindStaticPolygonHit({10, 40}, {60, 40}, point, normal));
  EXPECT_NEAR(point.x, -1.0f, 1e-4f) << "nearest edge x = 0, one unit beyond";
  EXPECT_NEAR(point.y, 40.0f, 1e-4f);
  EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
  // A far polygon first in the list, a near one second: the near hit wins.
  auto other = MakeWorld(1000.0f);
  AddRectangle(*other, 500, -50, 600, 50);
  AddRectangle(*other, 200, -50, 300, 50);
  ASSERT_TRUE(other->FindStaticPolygonHit({0, 0}, {1000, 0}, point, normal));
  EXPECT_NEAR(point.x, 200.0f, 1e-3f);
  EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
  EXPECT_FALSE(other->FindStaticPolygonHit({0, 0}, {0, 0}, point, normal));
}

TEST(CollisionWorldTerrain, ABlockingRunAtFourTenthsIsApproachedToThirtyEightHundredths) {
  TZoneMeshWriter writer;
  writer.AddConvexPolygon(Rectangle(400, -100, 1100, 100), 6);
  const std::vector<std::uint8_t> bytes = writer.Write();
  auto engine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
  ASSERT_EQ(engine->LoadZoneMeshFromMemory(bytes.data(), std::uint32_t(bytes.size())), 0);
  auto world = MakeWorld(1000.0f);
  Vector2 point;
  Vector2 normal;
  ASSERT_TRUE(world->FindTerrainHit({0, 0}, {1000, 0}, 1u, point, normal));
  EXPECT_NEAR(point.x, 380.0f, 0.05f);
  EXPECT_NEAR(point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
  EXPECT_FALSE(world->IsSegmentClearOfTerrain({0, 0}, {1000, 0}, 1u));
  EXPECT_TRUE(world->IsSegmentClearOfTerrain({0, 0}, {1000, 0}, 2u)) << "other zones do not block";
  EXPECT_FALSE(world->TestPosition({500, 0}, 10.0f, kTestTerrain, 1u, 0u, nullptr));
  const TCollisionBox box = world->ComputeFreeBox({0, 0}, 1u);
  EXPECT_LT(box.Max.x, 400.0f) << "the free box stays off the zone";
}

TEST(CollisionWorldPolygons, APolygonOverAStandingUnitWaitsUntilItLeaves) {
  auto world = MakeWorld(2000.0f);
  TLandCollisionAgent agent;
  agent.Configure(0.0f, 10.0f, 0u, 1u, 1u);
  TObstacleMobileInternal *obstacle = agent.RegisterObstacle(*world, {0, 0}, {0, 0}, {1, 0});
  AddRectangle(*world, -50, -50, 50, 50);
  EXPECT_EQ(world->GetPendingPolygons().size(), 1u);
  EXPECT_TRUE(world->IsOutsideStaticPolygons({0, 0}));
  world->StageMove(*obstacle, {500, 0}, {2500, 0}, {1, 0});
  world->Tick();
  EXPECT_EQ(obstacle->Position, (Vector2{500, 0}));
  EXPECT_EQ(world->GetPendingPolygons().size(), 1u) << "the unit was inside when the tick began";
  world->Tick();
  EXPECT_EQ(world->GetInsertedPolygons().size(), 1u);
  EXPECT_FALSE(world->IsOutsideStaticPolygons({0, 0}));
  agent.UnregisterObstacle(*world, obstacle);
}

TEST(CollisionWorldTests, FlagsSelectTheTests) {
  auto world = MakeWorld(1000.0f);
  TLandCollisionAgent agent;
  agent.Configure(50.0f, 20.0f, 0u, 7u, 1u);
  TObstacleMobileInternal *obstacle = agent.RegisterObstacle(*world, {0, 0}, {0, 0}, {1, 0});
  AddRectangle(*world, 300, -50, 400, 50);
  struct TCase {
    Vector2 Point;
    std::uint32_t Flags;
    std::uint32_t Mask;
    bool Clear;
  };
  const TCase cases[] = {
      {{0, 0}, 28, 0, true},    {{0, 0}, 28, 1, false},   {{0, 0}, 28, 2, true},
      {{0, 0}, 4, 1, false},    {{0, 0}, 8, 1, true},     {{0, 0}, 3, 1, true},
      {{350, 0}, 3, 0, false},  {{350, 0}, 1, 0, true},   {{80, 0}, 4, 1, true},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(world->TestPosition(c.Point, 10.0f, c.Flags, 0u, c.Mask, nullptr), c.Clear)
        << c.Point.x << " flags " << c.Flags << " mask " << c.Mask;
  }
  EXPECT_TRUE(world->TestPosition({0, 0}, 10.0f, 4, 0u, 1u, &agent)) << "its own obstacle";
  EXPECT_FALSE(world->TestSegment({-200, 29}, {200, 29}, 10.0f, 4, 0u, 1u, nullptr));
  EXPECT_TRUE(world->TestSegment({-200, 31}, {200, 31}, 10.0f, 4, 0u, 1u, nullptr));
  EXPECT_FALSE(world->TestSegment({200, 0}, {500, 0}, 10.0f, 2, 0u, 0u, nullptr));
  agent.UnregisterObstacle(*world, obstacle);
}

TEST(CollisionAgent, SavesFortyFourBytesFramedByItsMarker) {
  TLandCollisionAgent agent;
  agent.Configure(12.5f, 40.0f, 0x21u, 99u, 3u);
  agent.FreeBox = {{-1, -2}, {3, 4}};
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    agent.FillState(writer);
  }
  ASSERT_EQ(stream.GetSize(), 44u);
  const auto *bytes = static_cast<const std::uint8_t *>(stream.GetData());
  const std::uint8_t marker[4] = {0xE0, 0xF0, 0x09, 0x00};
  EXPECT_EQ(std::memcmp(bytes, marker, 4), 0);
  EXPECT_EQ(std::memcmp(bytes + 40, marker, 4), 0);
  std::uint32_t terrain = 0;
  std::memcpy(&terrain, bytes + 20, 4);
  EXPECT_EQ(terrain, 0x21u);
  const std::vector<std::uint8_t> saved(bytes, bytes + 44);
  for (std::uint32_t size : {44u, 43u, 0u}) {
    TMemoryStream input;
    input.Write(saved.data(), size);
    input.SetPosition(0);
    TStreamSaveReader reader(input);
    TLandCollisionAgent loaded;
    EXPECT_EQ(loaded.LoadState(reader), size == 44u) << size;
    if (size == 44u) {
      EXPECT_EQ(loaded.HalfLength, 12.5f);
      EXPECT_EQ(loaded.Radius, 40.0f);
      EXPECT_EQ(loaded.AgentWord, 99u);
      EXPECT_EQ(loaded.ObstacleMask, 3u);
      EXPECT_EQ(loaded.FreeBox.Max.y, 4.0f);
    } else {
      EXPECT_EQ(loaded.Radius, -1.0f) << "a short record changes nothing";
    }
  }
}

TEST(CollisionAgent, FreePositionsSpiralOutAndGiveUpOnTheGivenPoint) {
  auto world = MakeWorld(1000.0f);
  TLandCollisionAgent agent;
  agent.Configure(0.0f, 10.0f, 0u, 1u, 1u);
  AddRectangle(*world, -100, -100, 100, 100);
  const Vector2 found = agent.FindFreePositionNear(*world, {0, 0}, {1, 0}, 0.0f, 50.0f, 3);
  EXPECT_TRUE(world->IsOutsideStaticPolygons(found));
  EXPECT_NE(found, (Vector2{0, 0}));
  auto boxed = MakeWorld(1000.0f);
  AddRectangle(*boxed, -1e6f, -1e6f, 1e6f, 1e6f);
  EXPECT_EQ(agent.FindFreePositionNear(*boxed, {5, 5}, {1, 0}, 0.0f, 1.0f, 3), (Vector2{5, 5}));
}

} // namespace
} // namespace Qelvane::IA
