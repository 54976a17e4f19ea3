#include "ia/teams/HexagonMapConfig.h"

#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/data/TunableConstante.h"

#include "ia/data/tests/MapDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

// Hexagons of width 100 on a 1000 x 1000 map.
class HexagonMapConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config = NewMapData<THexagonMapConfig>();
    Config->ParamWidthHexagon = 100.0f;
    Config->ParamBorderWidthPercentHexagon = 0.2f;
    Config->Setup(1000.0f, 1000.0f);
  }
  refptr<THexagonMapConfig> Config;
};

TEST_F(HexagonMapConfigTest, GridOfAThousandSquareMap) {
  EXPECT_EQ(THexagonMapConfig::GetInstance(), Config.Get());
  EXPECT_EQ(Config->Radius, 50.0f);
  EXPECT_NEAR(Config->Height, 86.6025f, 1e-3f);
  EXPECT_NEAR(Config->InnerRadius, 40.0f, 1e-4f);
  EXPECT_NEAR(Config->Sqrt3, std::sqrt(3.0f), 1e-6f);
  EXPECT_EQ(Config->Columns, 16);
  EXPECT_EQ(Config->Rows, 14);
  EXPECT_EQ(Config->CellCount, 224);
  EXPECT_TRUE(Config->Initialised);
}

TEST_F(HexagonMapConfigTest, CellIndexOfPoints) {
  struct TPointCase {
    float x, y;
    std::int32_t cell;
  };
  const TPointCase cases[] = {
      {0, 0, 0},       {38, 0, 0},      {50, 0, 1},        {75, 43.3f, 1},
      {0, 80, 16},     {150, 10, 2},    {-1, 5, -1},       {5, -0.5f, -1},
      {1000.5f, 3, -1}, {3, 1000.5f, -1}, {NAN, 3, -1},
  };
  for (const TPointCase &c : cases) {
    EXPECT_EQ(Config->GetCellIndexAt(c.x, c.y), c.cell) << c.x << ", " << c.y;
  }
  // Every cell centre lies in its own cell.
  for (std::int32_t cell = 0; cell < Config->CellCount; ++cell) {
    const Vector2 centre = Config->GetCellCentre(cell);
    if (centre.x <= 1000.0f && centre.y <= 1000.0f) {
      ASSERT_EQ(Config->GetCellIndexAt(centre.x, centre.y), cell);
    }
  }
}

TEST_F(HexagonMapConfigTest, CentresCornersAndAdjacency) {
  const Vector2 one = Config->GetCellCentre(1);
  EXPECT_EQ(one.x, 75.0f);
  EXPECT_NEAR(one.y, 43.30f, 1e-2f) << "odd columns sit half a cell further";
  EXPECT_EQ(Config->GetCellCentre(16 + 2).x, 150.0f);
  EXPECT_NEAR(Config->GetCellCentre(16 + 2).y, 86.60f, 1e-2f);
  EXPECT_EQ(Config->GetCellRow(35), 2);
  EXPECT_EQ(Config->GetCellColumnRow(35), (QelVector<std::int32_t, 2>{3, 2}));
  EXPECT_EQ(Config->GetCornerOffset(0), (Vector2{50.0f, 0.0f}));
  EXPECT_EQ(Config->GetCornerOffset(6), Config->GetCornerOffset(0));
  EXPECT_NEAR(Config->GetCornerOffset(4).y, -43.30f, 1e-2f);
  EXPECT_EQ(Config->GetCornerOffset(4).x, -25.0f);
  const std::int32_t c = Config->Columns;
  struct TPairCase {
    std::int32_t a, b;
    bool adjacent;
  };
  const TPairCase pairs[] = {{0, 1, true},         {1, c, true},      {1, c + 2, true},
                             {c + 1, 0, false},    {0, c, true},      {0, 2, false},
                             {c + 2, c + 1, true}, {c + 2, 1, true},  {c + 2, 2 * c + 1, false},
                             {c + 2, 3, true},     {0, c + 1, false}, {5, 5, false}};
  for (const TPairCase &p : pairs) {
    EXPECT_EQ(Config->AreCellsAdjacent(p.a, p.b), p.adjacent) << p.a << " " << p.b;
    EXPECT_EQ(Config->AreCellsAdjacent(p.b, p.a), p.adjacent) << p.b << " " << p.a;
  }
}

TEST(HexagonMapConfig, LoadingSetsTheGridUpFromTheMapInformation) {
  TunableStatics::UseHexagons = true;
  refptr<TMapInfoGeneratorInfo> info = NewMapData<TMapInfoGeneratorInfo>();
  info->Dimensions = {1000.0f, 1000.0f, 0.0f};
  refptr<THexagonMapConfig> config = NewMapData<THexagonMapConfig>();
  config->ParamWidthHexagon = 100.0f;
  config->MapInfoLoader = info;
  config->CallQelLoaded(nullptr);
  EXPECT_TRUE(info->IsQelLoaded());
  EXPECT_EQ(config->CellCount, 224);
  EXPECT_TRUE(config->UseHexagons);
  TunableStatics::UseHexagons = false;
  refptr<THexagonMapConfig> bare = NewMapData<THexagonMapConfig>();
  bare->CallQelLoaded(nullptr);
  EXPECT_FALSE(bare->Initialised);
  EXPECT_EQ(bare->GetCellIndexAt(0, 0), -1) << "no grid without map information";
  bare = nullptr;
  EXPECT_EQ(THexagonMapConfig::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
