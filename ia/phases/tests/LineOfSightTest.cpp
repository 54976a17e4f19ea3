#include "core3d/world/ZQueryBatch.h"
#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/phases/LineOfSight.h"
#include "ia/phases/TerrainGround.h"
#include "ia/phases/TerrainProfile.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Qelvane::IA {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr std::int32_t kForestCode = 6;  // mask 1
constexpr std::int32_t kBlockingCode = 46; // mask 1024

// Flat ground that counts what it is asked and answers rays as told.
class TRecordingGround final : public ITerrainGround {
public:
  float GetGroundHeight(float, float) const override { return 0.0f; }
  void ProcessZQueryBatch(TZQueryBatch &batch) const override {
    BatchPoints += batch.GetCount();
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
      batch.GetPoints()[i].z = 0.0f;
    }
  }
  bool IntersectRay(const Vector3 &, const Vector3 &, float) const override {
    ++Rays;
    return RaysHit;
  }
  bool RaysHit = false;
  mutable std::uint32_t Rays = 0;
  mutable std::uint32_t BatchPoints = 0;
};

// The tactical game type, a terrain registry with a forest (mask 1, 20 units high, modifier
// 0.002 per unit between ground units) and a blocking terrain (mask 1024), and a zone engine
// loaded from the rectangles each test writes.
class TerrainLineTest : public ::testing::Test {
protected:
  TerrainLineTest() {
    PreviousGameType = GetGameType();
    SetGameType(kGameTypeKordane);
    PreviousMinimum = TunableStatics::DistanceMinimumVision;
    TunableStatics::DistanceMinimumVision = 500.0f;
    Registry = std::make_unique<TKordaneTerrainsManager>();
    Forest = std::make_unique<TKordaneTerrain>();
    Forest->SDBMask = static_cast<MaskSparseDB::Type>(kForestCode);
    Forest->DissimulationModifierGroundGround = 2.0f;
    Forest->DissimulationModifierGroundAir = 4.0f;
    Forest->DissimulationSliceSizeInGameUnits = 1000.0f;
    Forest->Height = 10.0f;
    Forest->OneMeterInGameUnits = 2.0f;
    Forest->CallQelLoaded(nullptr);
    Wall = std::make_unique<TKordaneTerrain>();
    Wall->SDBMask = static_cast<MaskSparseDB::Type>(kBlockingCode);
    Wall->BloqueVision = true;
    Wall->DissimulationSliceSizeInGameUnits = 1.0f;
    Wall->CallQelLoaded(nullptr);
  }
  ~TerrainLineTest() override {
    Engine.reset();
    Forest.reset();
    Wall.reset();
    Registry.reset();
    TunableStatics::DistanceMinimumVision = PreviousMinimum;
    SetGameType(PreviousGameType);
  }

  // Zone strips across the x axis, [x0, x1] each, 200 units wide in y.
  void Strips(std::initializer_list<std::pair<float, float>> strips, std::int32_t code = kForestCode) {
    TZoneMeshWriter writer;
    for (const auto &[x0, x1] : strips) {
      writer.AddConvexPolygon({{x0, -100}, {x1, -100}, {x1, 100}, {x0, 100}}, code);
    }
    writer.AddVertex({-100, -200});
    Bytes = writer.Write();
    // The old engine goes first: its destruction unpublishes the singleton.
    Engine.reset();
    Engine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
    Engine->LoadZoneMeshFromMemory(Bytes.data(), static_cast<std::uint32_t>(Bytes.size()));
  }
  TTerrainProfile Profile(const Vector3 &from, const Vector3 &to, bool heights, bool endInside,
                          bool accumulate) {
    TTerrainProfile profile;
    BuildTerrainProfile(Scratch, from, to, profile, heights, endInside, accumulate, 1, &Ground);
    return profile;
  }
  static void ExpectProfile(const TTerrainProfile &profile, const std::vector<TZoneRun> &expected,
                            float tolerance = 1e-2f) {
    ASSERT_EQ(profile.size(), expected.size());
    for (std::uint32_t i = 0; i < profile.size(); ++i) {
      EXPECT_NEAR(profile[i].End, expected[i].End, tolerance) << i;
      EXPECT_EQ(profile[i].Zone, expected[i].Zone) << i;
    }
  }
  bool Sees(const Vector3 &observer, const Vector3 &target, std::uint32_t flags, float range,
            float *concealment, std::int32_t targetKind = 1) {
    TVisionParameters vision;
    vision.Range = range;
    vision.Flags = flags;
    return LineOfSight(Scratch, observer, target, 3, targetKind, vision, concealment, &Ground);
  }

  std::uint32_t PreviousGameType = 0;
  float PreviousMinimum = 0.0f;
  std::unique_ptr<TKordaneTerrainsManager> Registry;
  std::unique_ptr<TKordaneTerrain> Forest;
  std::unique_ptr<TKordaneTerrain> Wall;
  std::unique_ptr<TTriangleTerrainZoneQueryEngine> Engine;
  std::vector<std::uint8_t> Bytes;
  TRecordingGround Ground;
  TZoneRunList Scratch;
};

TEST_F(TerrainLineTest, FlatProfilesListRunsOrTotals) {
  Strips({{350, 650}});
  ExpectProfile(Profile({0, 0, 0}, {1000, 0, 0}, false, false, false),
                {{350, 0}, {300, 1}, {350, 0}});
  Strips({{100, 200}, {500, 650}});
  ExpectProfile(Profile({0, 0, 0}, {1000, 0, 0}, false, false, true), {{750, 0}, {250, 1}});
  ExpectProfile(Profile({0, 0, 0}, {1000, 0, 0}, false, false, false),
                {{100, 0}, {100, 1}, {300, 0}, {150, 1}, {350, 0}});
  // A line of no length takes the zone under its point.
  ExpectProfile(Profile({120, 10, 0}, {120, 10, 0}, false, false, false), {{0, 1}});
}

TEST_F(TerrainLineTest, HeightsCountOnlyWhatRunsUnderTheCanopy) {
  Strips({{350, 650}});
  ASSERT_EQ(Forest->Height, 20.0f);
  // Above the canopy the whole way: open.
  ExpectProfile(Profile({0, 0, 50}, {1000, 0, 50}, true, false, false), {{1000, 0}});
  // Descending into it: the forest run splits where the line reaches the top (z = 20).
  const float k = std::sqrt(1.0f + 0.0025f);
  ExpectProfile(Profile({0, 0, 50}, {1000, 0, 0}, true, false, false),
                {{600 * k, 0}, {50 * k, 1}, {350 * k, 0}});
  // With the end forced inside, the last run counts as forest even above the canopy.
  ExpectProfile(Profile({0, 0, 50}, {500, 0, 50}, true, true, false), {{350, 0}, {150, 1}});
  std::uint32_t zone = 0;
  EXPECT_TRUE(GetZoneAtPoint3D({400, 0, 19}, zone, true, &Ground));
  EXPECT_EQ(zone, 1u);
  EXPECT_FALSE(GetZoneAtPoint3D({400, 0, 21}, zone, true, &Ground));
  EXPECT_TRUE(GetZoneAtPoint3D({400, 0, 21}, zone, false, &Ground));
}

TEST_F(TerrainLineTest, LongRunsAreCutBeforeTheirHeightsAreTaken) {
  // One run of 60000 is both first and last: pieces of 5200.
  TZoneRunList runs;
  runs.push_back(TZoneRun{1.0f, 1});
  SubdivideRuns(runs, 52000.0f / 60000.0f, 5200.0f / 60000.0f);
  ASSERT_EQ(runs.size(), 12u);
  EXPECT_FLOAT_EQ(runs[0].End, 5200.0f / 60000.0f);
  EXPECT_FLOAT_EQ(runs[10].End, 11 * (5200.0f / 60000.0f));
  EXPECT_EQ(runs[11].End, 1.0f);
  // Inner runs of several take pieces of the inner step; open runs are never cut.
  runs.ClearKeepingStorage();
  for (const TZoneRun &run : {TZoneRun{0.1f, 0}, TZoneRun{0.9f, 1}, TZoneRun{1.0f, 0}}) {
    runs.push_back(run);
  }
  SubdivideRuns(runs, 0.26f, 0.026f);
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_FLOAT_EQ(runs[1].End, 0.36f);
  EXPECT_FLOAT_EQ(runs[3].End, 0.88f);
  EXPECT_EQ(runs[4], (TZoneRun{0.9f, 1}));

  Strips({{-50, 61000}});
  const TTerrainProfile profile = Profile({0, 0, 5}, {60000, 0, 5}, true, false, false);
  EXPECT_EQ(Ground.BatchPoints, 24u) << "two ground points per piece, in one batch";
  ExpectProfile(profile, {{60000, 1}}, 1.0f);
}

TEST_F(TerrainLineTest, ConcealmentGrowsBySlices) {
  const float m = 0.002f;
  EXPECT_FLOAT_EQ(ConcealmentOverDistance(m, 5000.0f), 3900.0f * m + 4290.0f * m);
  EXPECT_FLOAT_EQ(ConcealmentOverDistance(m, 3900.0f), 3900.0f * m);
  EXPECT_EQ(ConcealmentOverDistance(m, 0.0f), 0.0f);

  Strips({{1000, 6000}});
  float concealment = 0.0f;
  EXPECT_TRUE(Sees({0, 0, 0}, {7000, 0, 0}, kVisionUseTerrain, 10000.0f, &concealment));
  EXPECT_NEAR(concealment, 3900.0f * m + 4290.0f * m, 1e-4f);
  // Two strips add up in one slot: 4000 units cost two slices, not two first slices.
  Strips({{1000, 3000}, {4000, 6000}});
  EXPECT_TRUE(Sees({0, 0, 0}, {7000, 0, 0}, kVisionUseTerrain, 10000.0f, &concealment));
  EXPECT_NEAR(concealment, 3900.0f * m + 4290.0f * m, 1e-4f);
  // Enough concealment brings the range below the distance.
  EXPECT_FALSE(Sees({0, 0, 0}, {7000, 0, 0}, kVisionUseTerrain, 7010.0f, &concealment));
}

TEST_F(TerrainLineTest, RangeTerrainFlagAndGameType) {
  Strips({{100, 300}});
  float concealment = -1.0f;
  EXPECT_FALSE(Sees({0, 0, 0}, {2000, 0, 0}, kVisionUseTerrain, 1000.0f, &concealment));
  EXPECT_EQ(concealment, kInfinity);
  EXPECT_TRUE(Sees({0, 0, 0}, {900, 0, 0}, 0, 1000.0f, &concealment));
  EXPECT_EQ(concealment, 0.0f);
  SetGameType(kGameTypeSettlement);
  concealment = -1.0f;
  EXPECT_TRUE(Sees({0, 0, 0}, {900, 0, 0}, kVisionUseTerrain, 1000.0f, &concealment));
  EXPECT_EQ(concealment, -1.0f) << "left untouched outside the tactical game";
}

TEST_F(TerrainLineTest, BlockingZonesBetweenTheEndsLeaveTheMinimumRange) {
  Strips({{100, 300}}, kBlockingCode);
  float concealment = 0.0f;
  EXPECT_FALSE(Sees({0, 0, 0}, {1000, 0, 0}, kVisionUseTerrain, 5000.0f, &concealment));
  EXPECT_EQ(concealment, kInfinity);
  EXPECT_TRUE(Sees({0, 0, 0}, {400, 0, 0}, kVisionUseTerrain, 5000.0f, &concealment))
      << "within the minimum vision distance";
  // Air to air: the zone does not block.
  TVisionParameters vision;
  vision.Range = 5000.0f;
  vision.Flags = kVisionUseTerrain;
  EXPECT_EQ(TerrainConcealment(Scratch, {0, 0, 0}, {1000, 0, 0}, 4, 5, vision, &Ground), 0.0f);
  // At the end of the line it does not block either.
  Strips({{100, 1100}}, kBlockingCode);
  EXPECT_TRUE(Sees({0, 0, 0}, {1000, 0, 0}, kVisionUseTerrain, 5000.0f, &concealment));
}

TEST_F(TerrainLineTest, ReliefRaysOnlyWithHeightsAndDistinctEnds) {
  Strips({{100, 300}});
  Ground.RaysHit = true;
  float concealment = 0.0f;
  EXPECT_FALSE(Sees({0, 0, 30}, {1000, 0, 30}, kVisionUseTerrain | kVisionUseHeights, 5000.0f,
                    &concealment));
  EXPECT_EQ(concealment, kInfinity);
  EXPECT_EQ(Ground.Rays, 1u);
  EXPECT_TRUE(Sees({0, 0, 30}, {1000, 0, 30}, kVisionUseTerrain, 5000.0f, &concealment));
  EXPECT_TRUE(Sees({50, 0, 30}, {50, 0, 30}, kVisionUseTerrain | kVisionUseHeights, 5000.0f,
                   &concealment));
  EXPECT_EQ(Ground.Rays, 1u) << "equal positions cast no ray";
}

} // namespace
} // namespace Qelvane::IA
