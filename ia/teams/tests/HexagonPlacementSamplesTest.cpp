#include "ia/teams/HexagonPlacementSamples.h"

#include "ia/teams/HexagonMapConfig.h"

#include "ia/data/tests/MapDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

constexpr std::int32_t kZone = 4;

class HexagonPlacementSamplesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config = NewMapData<THexagonMapConfig>();
    Config->ParamWidthHexagon = 100.0f;
    Config->Setup(1000.0f, 1000.0f);
  }
  // Zone kZone at the samples the filter keeps, 0 elsewhere.
  template <class Keep> THexagonSampleZones ZonesWhere(Keep keep) const {
    THexagonSampleZones zones;
    for (std::size_t i = 0; i < Samples.GetOffsets().size(); ++i) {
      zones.Zones.push_back(keep(i) ? kZone : 0);
    }
    return zones;
  }
  // The centroid of the samples of one sector around the cell's centre.
  Vector2 SectorCentroid(std::int32_t cell, std::int32_t sector) const {
    const Vector2 centre = Config->GetCellCentre(cell);
    Vector2 sum{0.0f, 0.0f};
    int count = 0;
    for (std::size_t i = 0; i < Samples.GetOffsets().size(); ++i) {
      if (Samples.GetSectors()[i] == sector) {
        sum.x += centre.x + Samples.GetOffsets()[i].x;
        sum.y += centre.y + Samples.GetOffsets()[i].y;
        ++count;
      }
    }
    return {sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
  }
  refptr<THexagonMapConfig> Config;
  THexagonPlacementSamples Samples;
};

TEST_F(HexagonPlacementSamplesTest, ZoneValues) {
  const std::int32_t cases[][2] = {{6, 1}, {10, 2}, {58, 8192}, {5, 0}, {7, 0}, {62, 0}, {0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(THexagonPlacementSamples::ZoneValueOfCode(c[0]), c[1]) << c[0];
  }
}

TEST_F(HexagonPlacementSamplesTest, RingSamplesThreePerSector) {
  Samples.Build(*Config, true);
  ASSERT_EQ(Samples.GetOffsets().size(), 36u);
  std::vector<int> perSector(12, 0);
  for (const std::int32_t sector : Samples.GetSectors()) {
    ++perSector[static_cast<std::size_t>(sector)];
  }
  EXPECT_EQ(perSector, std::vector<int>(12, 3));
  // The first sample of edge 0, inner ring: corner 0 scaled by 0.5 plus a third of the way to
  // corner 1 scaled by 0.5.
  EXPECT_NEAR(Samples.GetOffsets()[0].x, 25.0f - 12.5f / 3.0f, 1e-3f);
  EXPECT_NEAR(Samples.GetOffsets()[0].y, 0.5f * Config->HalfHeight / 3.0f, 1e-3f);
}

TEST_F(HexagonPlacementSamplesTest, SectorPositions) {
  Samples.Build(*Config, true);
  const std::int32_t cell = 37;
  std::vector<Vector2> out;
  // The whole cell, n = 6: sectors D, D+6, D+3, D+9, D+5, D+11 with D = 0.
  const THexagonSampleZones all = ZonesWhere([](std::size_t) { return true; });
  Samples.SpreadPositionsInSectors(*Config, kZone, 6, cell, all, out);
  const std::int32_t expectedSectors[] = {0, 6, 3, 9, 5, 11};
  ASSERT_EQ(out.size(), 6u);
  for (std::size_t j = 0; j < 6; ++j) {
    const Vector2 expected = SectorCentroid(cell, expectedSectors[j]);
    EXPECT_NEAR(out[j].x, expected.x, 1e-3f) << j;
    EXPECT_NEAR(out[j].y, expected.y, 1e-3f) << j;
  }

  // n = 12 over six whole sectors: 18 gathered positions, taken at floor(j x 18 / 12).
  const THexagonSampleZones half =
      ZonesWhere([this](std::size_t i) { return Samples.GetSectors()[i] < 6; });
  std::vector<Vector2> gathered;
  const Vector2 centre = Config->GetCellCentre(cell);
  for (std::int32_t sector = 0; sector < 6; ++sector) {
    for (std::size_t i = 0; i < 36; ++i) {
      if (Samples.GetSectors()[i] == sector) {
        gathered.push_back({centre.x + Samples.GetOffsets()[i].x, centre.y + Samples.GetOffsets()[i].y});
      }
    }
  }
  Samples.SpreadPositionsInSectors(*Config, kZone, 12, cell, half, out);
  const std::size_t picks[] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16};
  ASSERT_EQ(out.size(), 12u);
  for (std::size_t j = 0; j < 12; ++j) {
    EXPECT_EQ(out[j], gathered[picks[j]]) << j;
  }

  // n = 8 over two sectors: each bin gets its centroid once, all eight are given.
  const THexagonSampleZones two =
      ZonesWhere([this](std::size_t i) { return Samples.GetSectors()[i] < 2; });
  Samples.SpreadPositionsInSectors(*Config, kZone, 8, cell, two, out);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_NEAR(out[3].x, SectorCentroid(cell, 0).x, 1e-3f);
  EXPECT_NEAR(out[7].y, SectorCentroid(cell, 1).y, 1e-3f);

  // Too little room, another zone, or the grid mode: nothing.
  const THexagonSampleZones one =
      ZonesWhere([this](std::size_t i) { return Samples.GetSectors()[i] == 0; });
  Samples.SpreadPositionsInSectors(*Config, kZone, 8, cell, one, out);
  EXPECT_TRUE(out.empty());
  Samples.SpreadPositionsInSectors(*Config, kZone + 1, 2, cell, all, out);
  EXPECT_TRUE(out.empty());
  Samples.SpreadPositionsInGrid(*Config, kZone, 2, 0.0f, 0.0f, all, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(HexagonPlacementSamplesTest, GridRegions) {
  Samples.Build(*Config, false);
  ASSERT_EQ(Samples.GetGridCells().front(), 480);
  EXPECT_EQ(Samples.GetOffsets().front(), (Vector2{0.0f, 0.0f}));
  // Ten connected samples on row 15 (columns 15 to 24) and one cut off from them (column 27).
  const auto inZone = [this](std::size_t i) {
    const std::int32_t cell = Samples.GetGridCells()[i];
    return (cell >= 480 && cell <= 489) || cell == 492;
  };
  const THexagonSampleZones zones = ZonesWhere(inZone);
  std::size_t zoneSamples = 0;
  for (std::size_t i = 0; i < zones.Zones.size(); ++i) {
    zoneSamples += zones.Zones[i] == kZone ? 1 : 0;
  }
  ASSERT_EQ(zoneSamples, 11u);
  std::vector<Vector2> out;
  const float x = 300.0f, y = 400.0f;
  Samples.SpreadPositionsInGrid(*Config, kZone, 3, x, y, zones, out);
  // f = 10, q = 4: regions grown from the farthest seed, 489-486, 485-482, 481-480; each gives
  // its cell nearest its mean, the first grown of two equally near: columns 23, 19 and 16.
  ASSERT_EQ(out.size(), 3u);
  const float columns[] = {23.0f, 19.0f, 16.0f};
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(out[j].x, x - 50.0f + columns[j] * 100.0f / 30.0f, 1e-3f) << j;
    EXPECT_NEAR(out[j].y, y - Config->Height / 2.0f + 15.0f * Config->Height / 30.0f, 1e-3f) << j;
  }
  // Eleven positions would need the cut-off sample: none.
  Samples.SpreadPositionsInGrid(*Config, kZone, 11, x, y, zones, out);
  EXPECT_TRUE(out.empty());
  // As many positions as cells: one cell each.
  Samples.SpreadPositionsInGrid(*Config, kZone, 10, x, y, zones, out);
  EXPECT_EQ(out.size(), 10u);
}

TEST_F(HexagonPlacementSamplesTest, SampleZonesAndRebuildOnModeChange) {
  THexagonSampleZones zones;
  std::size_t asked = 0;
  Samples.GetCellSampleZones(*Config, true, 37, [&](float px, float) {
    ++asked;
    return px < Config->GetCellCentre(37).x ? 2 : 8;
  }, zones);
  EXPECT_EQ(asked, 36u);
  EXPECT_EQ(zones.Zones.size(), 36u);
  EXPECT_EQ(zones.ZoneMask, 10);
  ASSERT_EQ(zones.DistinctZones.size(), 2u);
  EXPECT_EQ(zones.DistinctZones[0], 8);
  Samples.ComputeSampleZones(*Config, false, 0.0f, 0.0f, [](float, float) { return 0; }, zones);
  EXPECT_GT(zones.Zones.size(), 36u);
  EXPECT_EQ(zones.ZoneMask, 0);
  EXPECT_TRUE(zones.DistinctZones.empty());
}

TEST_F(HexagonPlacementSamplesTest, RingOffsets) {
  const std::vector<Vector2> offsets = THexagonPlacementSamples::GetRingOffsets(*Config, 4, true);
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_EQ(offsets[0], (Vector2{0.0f, 0.0f}));
  const float rx = 50.0f * 2.0f / 3.0f;
  const float ry = Config->HalfHeight * 2.0f / 3.0f;
  const float angles[] = {0.0f, 2.0f * std::numbers::pi_v<float> / 3.0f,
                          -2.0f * std::numbers::pi_v<float> / 3.0f};
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(offsets[j + 1].x, std::cos(angles[j]) * rx, 1e-3f) << j;
    EXPECT_NEAR(offsets[j + 1].y, std::sin(angles[j]) * ry, 1e-3f) << j;
  }
  EXPECT_EQ(THexagonPlacementSamples::GetRingOffsets(*Config, 3, false).size(), 3u);
}

} // namespace
} // namespace Qelvane::IA
