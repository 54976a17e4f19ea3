#include "ia/data/MapInfoCellGrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

// A grid whose cells are given as (value, flagged) by the test; the rest are 0.
class CellGridFixture {
public:
  CellGridFixture(std::int32_t width, std::int32_t height) : Width(width), Height(height) {
    Cells.assign(std::size_t(width) * std::size_t(height), 0);
  }
  void Set(std::int32_t column, std::int32_t row, std::int32_t value, bool flagged = false) {
    Cells[std::size_t(row) * std::size_t(Width) + std::size_t(column)] =
        std::uint16_t((value << 8) | (flagged ? 0x80 : 0) | 0x8000);
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes(8 + Cells.size() * 2);
    std::memcpy(bytes.data(), &Width, 4);
    std::memcpy(bytes.data() + 4, &Height, 4);
    std::memcpy(bytes.data() + 8, Cells.data(), Cells.size() * 2);
    return bytes;
  }
  TMapInfoCellGrid Grid() const {
    TMapInfoCellGrid grid;
    const std::vector<std::uint8_t> bytes = Bytes();
    EXPECT_TRUE(grid.Read(bytes.data(), std::uint32_t(bytes.size())));
    return grid;
  }

  std::int32_t Width, Height;
  std::vector<std::uint16_t> Cells;
};

Vector2 CentreOf(float column, float row) {
  return {(column + 0.5f) * 26000.0f, (row + 0.5f) * 26000.0f};
}

TEST(MapInfoCellGrid, ScanStopsOneShortOfTheDiscsLastRowAndColumn) {
  CellGridFixture fixture(10, 10);
  for (std::int32_t column = 2; column <= 8; ++column) {
    fixture.Set(column, 5, 1, true);
  }
  evector<Vector2> flagged;
  fixture.Grid().CollectFlaggedCells(CentreOf(5, 5), 52000.0f, flagged);
  ASSERT_EQ(flagged.size(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(flagged[i], CentreOf(float(3 + i), 5));
  }
}

TEST(MapInfoCellGrid, MeanIsTheIntegerMeanScaled) {
  CellGridFixture fixture(3, 3);
  fixture.Set(1, 0, 1);
  fixture.Set(0, 1, 1);
  fixture.Set(1, 1, 2);
  // Radius one cell around (1, 1) tests (1, 0), (0, 1) and (1, 1): (1 + 1 + 2) / 3 = 1.
  EXPECT_EQ(fixture.Grid().GetMeanCellValue(CentreOf(1, 1), 26000.0f),
            1.0f * 0.007874016f * 208000.0f);
  EXPECT_EQ(fixture.Grid().GetMeanCellValue(CentreOf(50, 50), 26000.0f), 0.0f);
}

TEST(MapInfoCellGrid, LowestAndHighestKeepTheFirstAmongEquals) {
  CellGridFixture fixture(6, 6);
  for (std::int32_t row = 0; row < 6; ++row) {
    for (std::int32_t column = 0; column < 6; ++column) {
      fixture.Set(column, row, 5);
    }
  }
  fixture.Set(3, 2, 2);
  fixture.Set(2, 3, 2);
  fixture.Set(3, 4, 9);
  fixture.Set(4, 3, 9);
  const TMapInfoCellGrid grid = fixture.Grid();
  EXPECT_EQ(grid.FindLowestCellNear(CentreOf(3, 3), 52000.0f), CentreOf(3, 2));
  EXPECT_EQ(grid.FindHighestCellNear(CentreOf(3, 3), 52000.0f), CentreOf(4, 3));
  // A first tested cell of value 0 stays the lowest: 0 never replaces, and nothing beats it.
  fixture.Set(3, 1, 0);
  EXPECT_EQ(fixture.Grid().FindLowestCellNear(CentreOf(3, 3), 52000.0f), CentreOf(3, 1));
}

TEST(MapInfoCellGrid, FlaggedCellsAndMisses) {
  CellGridFixture fixture(8, 8);
  fixture.Set(1, 4, 0, true);
  fixture.Set(5, 4, 0, true);
  fixture.Set(4, 5, 0, true);
  const TMapInfoCellGrid grid = fixture.Grid();
  bool found = false;
  EXPECT_EQ(grid.FindNearestFlaggedCell(CentreOf(4, 4), 78000.0f, found), CentreOf(5, 4));
  EXPECT_TRUE(found);
  // Off the grid: nothing is tested and the answer is the cell (cx − r, cy − r).
  EXPECT_EQ(grid.FindNearestFlaggedCell(CentreOf(40, 40), 52000.0f, found), CentreOf(38, 38));
  EXPECT_FALSE(found);
  EXPECT_EQ(grid.FindHighestCellNear(CentreOf(40, 40), 52000.0f), CentreOf(38, 38));
}

TEST(MapInfoCellGrid, CellsBelowAValueInRowOrder) {
  CellGridFixture fixture(2, 2);
  fixture.Set(0, 0, 127);
  fixture.Set(1, 0, 10);
  fixture.Set(0, 1, 127);
  fixture.Set(1, 1, 3);
  evector<Vector2> below;
  fixture.Grid().CollectCellsBelowValue(20000.0f, below);
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(below[0], CentreOf(1, 0));
  EXPECT_EQ(below[1], CentreOf(1, 1));
}

TEST(MapInfoCellGrid, ReadRefusesSizesTheBytesDoNotHold) {
  CellGridFixture fixture(4, 3);
  std::vector<std::uint8_t> bytes = fixture.Bytes();
  TMapInfoCellGrid grid;
  EXPECT_FALSE(grid.Read(bytes.data(), std::uint32_t(bytes.size() - 1)));
  EXPECT_EQ(grid.GetWidth(), 0);
  const std::int32_t negative = -4;
  std::memcpy(bytes.data(), &negative, 4);
  EXPECT_FALSE(grid.Read(bytes.data(), std::uint32_t(bytes.size())));
  const std::int32_t huge = 0x7FFFFFFF;
  std::memcpy(bytes.data(), &huge, 4);
  std::memcpy(bytes.data() + 4, &huge, 4);
  EXPECT_FALSE(grid.Read(bytes.data(), std::uint32_t(bytes.size())));
  EXPECT_FALSE(grid.Read(bytes.data(), 7));
}

} // namespace
} // namespace Qelvane::IA
