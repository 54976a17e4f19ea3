#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/WorldFloorAlias.h"
#include "core3d/world/ZQueryBatchForIA.h"
#include "core3d/world/tests/FloorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::Core3dTest {
namespace {

TEST(WorldFloorFlat, LoadedFloorTakesTheHeightOfMin) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->Max.z, 5.0f);
  EXPECT_EQ(floor->GetBoxMin(), (Vector4{0, 0, 5, 1}));
  EXPECT_EQ(floor->GetBoxMax(), (Vector4{100, 60, 5, 1}));
  EXPECT_EQ(floor->GetMinHeight(), 5.0f);
  EXPECT_EQ(floor->GetMaxHeight(), 5.0f);
  Box range{};
  floor->GetHeightRange(range, Rect{Vector4{10, 20, 0, 1}, Vector4{30, 40, 0, 1}}, nullptr);
  EXPECT_EQ(range.min, (Vector4{10, 20, 5, 1}));
  EXPECT_EQ(range.max, (Vector4{30, 40, 5, 1}));
}

TEST(WorldFloorFlat, HeightIsTheFloorsEverywhere) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  for (const Vector4 &at :
       {Vector4{50, 30, 0, 1}, Vector4{-1000, 7, 80, 1}, Vector4{0, 60, 0, 1}}) {
    Vector4 normal{};
    EXPECT_EQ(floor->GetHeight(at, &normal, nullptr), 5.0f);
    EXPECT_EQ(normal, (Vector4{0, 0, 1, 0}));
    EXPECT_EQ(floor->GetHeight(at, nullptr, nullptr), 5.0f);
  }
}

TEST(WorldFloorFlat, RayCases) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  struct TRayCase {
    const char *name;
    Vector4 origin;
    Vector4 direction;
    float maxDistance;
    bool hits;
    Vector4 point;
  };
  const TRayCase cases[] = {
      {"straight down", {50, 30, 15, 1}, {0, 0, -1, 0}, 100, true, {50, 30, 5, 1}},
      {"slanted", {10, 10, 25, 1}, {1, 2, -2, 0}, 100, true, {20, 30, 5, 1}},
      {"horizontal", {50, 30, 5, 1}, {1, 0, 0, 0}, 100, false, {}},
      {"below, pointing down", {50, 30, 0, 1}, {0, 0, -1, 0}, 100, false, {}},
      {"from below, pointing up", {50, 30, 0, 1}, {0, 0, 1, 0}, 100, true, {50, 30, 5, 1}},
      {"hit at exactly the maximum distance", {50, 30, 15, 1}, {0, 0, -1, 0}, 10, false, {}},
      {"hit just within the maximum distance",
       {50, 30, 15, 1},
       {0, 0, -1, 0},
       10.001f,
       true,
       {50, 30, 5, 1}},
      {"hit on the rectangle's edge", {100, 60, 15, 1}, {0, 0, -1, 0}, 100, true, {100, 60, 5, 1}},
      {"hit one beyond the edge", {101, 30, 15, 1}, {0, 0, -1, 0}, 100, false, {}},
      {"hit beyond the lower edge", {50, -1, 15, 1}, {0, 0, -1, 0}, 100, false, {}},
  };
  for (const TRayCase &c : cases) {
    Vector4 point{};
    EXPECT_EQ(floor->IntersectRay(c.origin, c.direction, c.maxDistance, point, nullptr), c.hits)
        << c.name;
    Vector4 normal{};
    Vector4 withNormal{};
    EXPECT_EQ(
        floor->IntersectRayWithNormal(c.origin, c.direction, c.maxDistance, withNormal, normal),
        c.hits)
        << c.name;
    Vector4 coarse{};
    EXPECT_EQ(floor->IntersectRayCoarse(c.origin, c.direction, c.maxDistance, coarse, nullptr),
              c.hits)
        << c.name;
    Vector4 within{};
    EXPECT_EQ(
        floor->IntersectRayExactWithin(c.origin, c.direction, c.maxDistance, 1.0f, within, nullptr),
        c.hits)
        << c.name;
    if (c.hits) {
      EXPECT_EQ(point, c.point) << c.name;
      EXPECT_EQ(withNormal, c.point) << c.name;
      EXPECT_EQ(normal, (Vector4{0, 0, 1, 0})) << c.name;
      EXPECT_EQ(coarse, c.point) << c.name;
      EXPECT_EQ(within, c.point) << c.name;
    }
  }
}

TEST(WorldFloorFlat, SegmentBatchWithStridesOfTheCallersRecords) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  // The caller's records carry more than the segment and the result.
  struct TParticle {
    int Id;
    TSegment<float, 3> Segment;
    TSegmentBatchResult Result;
  };
  std::vector<TParticle> particles = {
      {0, {{10, 10, 9}, {10, 10, 1}}, {}},   // crosses at 4 units of 8
      {1, {{10, 10, 5}, {20, 10, 5}}, {}},   // level, on the floor
      {2, {{10, 10, 9}, {10, 10, 6}}, {}},   // stops above the floor
      {3, {{10, 10, 3}, {10, 10, 7}}, {}},   // from below
      {4, {{150, 10, 9}, {150, 10, 1}}, {}}, // outside the rectangle
      {5, {{10, 10, 2}, {10, 10, 1}}, {}},   // below, going down
  };
  for (TParticle &particle : particles) {
    particle.Result.Hit = 7;
  }
  const auto stride = static_cast<std::uint32_t>(sizeof(TParticle));
  floor->IntersectSegmentBatch(
      TWorldFloor::TSegments(&particles[0].Segment, particles.size(), stride),
      TWorldFloor::TSegmentResults(&particles[0].Result, particles.size(), stride), nullptr);
  const std::uint8_t expectedHits[] = {1, 0, 0, 1, 0, 0};
  for (const TParticle &particle : particles) {
    EXPECT_EQ(particle.Result.Hit, expectedHits[particle.Id]) << particle.Id;
  }
  EXPECT_EQ(particles[0].Result.Distance, 4.0f);
  EXPECT_EQ(particles[0].Result.Point, (Vector3{10, 10, 5}));
  EXPECT_EQ(particles[0].Result.Normal, (Vector3{0, 0, 1}));
  EXPECT_EQ(particles[3].Result.Distance, 2.0f);
  EXPECT_EQ(particles[0].Id, 0) << "records around the views untouched";
}

TEST(WorldFloorFlat, ParallelSegmentsShareOneParameter) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  evector<Vector3> points;
  evector<std::uint8_t> hits;
  // Rays from (40 + 35 i, 30, 15) down to z 13: the floor lies beyond the segment's end, and
  // still every ray within the rectangle hits.
  floor->IntersectSegmentSeries(Vector4{40, 30, 15, 1}, Vector4{40, 30, 13, 1},
                                Vector4{35, 0, 0, 0}, 3, points, hits);
  ASSERT_EQ(points.size(), 3u);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], 1);
  EXPECT_EQ(hits[1], 1);
  EXPECT_EQ(hits[2], 0) << "x = 110 lies outside";
  EXPECT_EQ(points[0], (Vector3{40, 30, 5}));
  EXPECT_EQ(points[1], (Vector3{75, 30, 5}));

  hits.push_back(1);
  floor->IntersectSegmentSeries(Vector4{40, 30, 15, 1}, Vector4{41, 30, 15, 1}, Vector4{1, 0, 0, 0},
                                2, points, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0] + hits[1], 0) << "level direction";
  floor->IntersectSegmentSeries(Vector4{40, 30, 1, 1}, Vector4{40, 30, 0, 1}, Vector4{1, 0, 0, 0},
                                2, points, hits);
  EXPECT_EQ(hits[0] + hits[1], 0) << "floor behind the rays";
}

TEST(WorldFloorFlat, ZBatchTakesTheFloorHeight) {
  const refptr<TWorldFloorFlat> floor = LoadFlatFloor();
  ASSERT_NE(floor, nullptr);
  TZQueryBatchForIA batch;
  batch.AddPoint(Vector3{1, 2, 0});
  batch.AddPoint(Vector3{500, 2, -40});
  batch.AddPoint(Vector3{3, 4, 80});
  floor->ProcessZQueryBatch(batch);
  batch.ResetReadCursor();
  const Vector4 expected[] = {{1, 2, 5, 1}, {500, 2, 5, 1}, {3, 4, 5, 1}};
  for (const Vector4 &want : expected) {
    Vector4 point{};
    batch.GetNextPoint(point);
    EXPECT_EQ(point, want);
  }
}

TEST(WorldFloorAlias, AliasOfAnAliasAnswersAsTheFloor) {
  const evector<refptr<RTTI::TBaseClass>> loaded = LoadTestTransaction("WorldFloorAliasChain");
  ASSERT_EQ(loaded.size(), 1u);
  const auto *alias = static_cast<const TWorldFloorAlias *>(loaded[0].Get());

  EXPECT_EQ(alias->GetBoxMin(), (Vector4{0, 0, 5, 1}));
  EXPECT_EQ(alias->GetBoxMax(), (Vector4{100, 60, 5, 1}));
  EXPECT_EQ(alias->GetMinHeight(), 5.0f);
  EXPECT_EQ(alias->GetMaxHeight(), 5.0f);
  Vector4 normal{};
  EXPECT_EQ(alias->GetHeight(Vector4{3, 3, 0, 1}, &normal, nullptr), 5.0f);
  EXPECT_EQ(normal, (Vector4{0, 0, 1, 0}));
  Vector4 point{};
  EXPECT_TRUE(
      alias->IntersectRay(Vector4{50, 30, 15, 1}, Vector4{0, 0, -1, 0}, 100, point, nullptr));
  EXPECT_EQ(point, (Vector4{50, 30, 5, 1}));
  EXPECT_FALSE(
      alias->IntersectRay(Vector4{101, 30, 15, 1}, Vector4{0, 0, -1, 0}, 100, point, nullptr));
  EXPECT_EQ(alias->GetHeightAtPosition(Vector4{-50, 30, 0, 1}, nullptr), 5.0f);
  TZQueryBatchForIA batch;
  batch.AddPoint(Vector3{1, 1, 0});
  alias->ProcessZQueryBatch(batch);
  EXPECT_EQ(batch.GetPoints()[0].z, 5.0f);
}

TEST(WorldFloorAlias, AliasLeadingBackToItselfHasNoGround) {
  evector<refptr<RTTI::TBaseClass>> loaded = LoadTestTransaction("WorldFloorAliasLoop");
  ASSERT_EQ(loaded.size(), 2u);
  auto *alias = static_cast<TWorldFloorAlias *>(loaded[0].Get());
  Vector4 point{};
  EXPECT_FALSE(
      alias->IntersectRay(Vector4{0, 0, 15, 1}, Vector4{0, 0, -1, 0}, 100, point, nullptr));
  Vector4 normal{};
  EXPECT_EQ(alias->GetHeight(Vector4{0, 0, 0, 1}, &normal, nullptr), 0.0f);
  EXPECT_EQ(normal, (Vector4{0, 0, 1, 0}));
  TZQueryBatchForIA batch;
  batch.AddPoint(Vector3{1, 1, 42});
  alias->ProcessZQueryBatch(batch);
  EXPECT_EQ(batch.GetPoints()[0].z, 42.0f) << "no ground: the point keeps its z";
  // The loaded pair may still hold each other; untie both so they can go.
  for (const refptr<RTTI::TBaseClass> &object : loaded) {
    static_cast<TWorldFloorAlias *>(object.Get())->Alias = nullptr;
  }
}

} // namespace
} // namespace Qelvane::Core3dTest
