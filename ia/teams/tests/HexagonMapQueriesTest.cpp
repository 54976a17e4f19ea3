#include "ia/teams/HexagonMapQueries.h"

#include "ia/teams/HexagonMapConfig.h"

#include "ia/data/tests/MapDataTestSupport.h"
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

// Hexagons of width 100 on a 1000 x 1000 map: 16 columns, 14 rows. The terrain's bounds are the
// same square, so columns 14 and 15 (x 1050 and 1125) lie beyond it; movement layer 0 is one
// circle of radius kGroundRadius around the centre of cell (8, 9), and the other layers are empty.
class HexagonMapQueriesTest : public ::testing::Test {
protected:
  static constexpr float kGroundRadius = 30.0f;
  void SetUp() override {
    Config = NewMapData<THexagonMapConfig>();
    Config->ParamWidthHexagon = 100.0f;
    Config->ParamBorderWidthPercentHexagon = 0.2f;
    Config->Setup(1000.0f, 1000.0f);
    TMapInfoFileContent content;
    content.BoundsMax = Vector2{1000.0f, 1000.0f};
    TLayerBlockWriter ground;
    ground.AddCircle(Vector2{600.0f, 9.0f * kHeight}, kGroundRadius);
    content.Layers[0] = ground.Write();
    const std::vector<std::uint8_t> file = WriteMapInfoFile(content);
    Terrain = std::make_unique<TMapInfo>();
    ASSERT_TRUE(Terrain->ReadFromBytes(file.data(), file.size()));
  }
  std::int32_t Cell(std::int32_t column, std::int32_t row) const { return column + row * 16; }
  // Flat side to flat side of a cell of width 100.
  static constexpr float kHeight = 86.60254f;
  refptr<THexagonMapConfig> Config;
  std::unique_ptr<TMapInfo> Terrain;
};

TEST_F(HexagonMapQueriesTest, HexDistances) {
  const THexagonMapQueries queries(*Config);
  struct TCase {
    std::int32_t ac, ar, bc, br, distance;
  };
  const TCase cases[] = {
      {5, 5, 5, 5, 0}, {5, 5, 6, 5, 1}, {0, 0, 0, 3, 3}, {0, 0, 4, 0, 4}, {0, 0, 2, 2, 3},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(queries.GetHexDistance(Cell(c.ac, c.ar), Cell(c.bc, c.br)), c.distance)
        << c.ac << "," << c.ar << " - " << c.bc << "," << c.br;
  }
  EXPECT_EQ(queries.GetDistanceToCells(Cell(0, 0), {Cell(4, 0), Cell(0, 3)}), 3);
  EXPECT_EQ(queries.GetDistanceToCells(Cell(0, 0), {}), 2147483647);
}

TEST_F(HexagonMapQueriesTest, NeighboursFollowColumnParity) {
  const THexagonMapQueries queries(*Config);
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(0, 3), 2), -1);
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(0, 3), 3), -1);
  // Even column: diagonals in the row above; odd column: in the row below.
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(2, 3), 3), Cell(1, 2));
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(2, 3), 5), Cell(3, 2));
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(3, 3), 0), Cell(4, 4));
  EXPECT_EQ(queries.GetNeighbourInDirection(Cell(3, 3), 2), Cell(2, 4));
  std::vector<std::int32_t> out;
  queries.GetNeighbours(Cell(3, 3), out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{Cell(4, 3), Cell(2, 3), Cell(3, 4), Cell(3, 2),
                                            Cell(2, 4), Cell(4, 4)}));
  // Every neighbour is adjacent by the configuration's own rule.
  for (const std::int32_t cell : out) {
    EXPECT_TRUE(Config->AreCellsAdjacent(Cell(3, 3), cell));
  }
  queries.GetNeighbours(Cell(0, 0), out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{Cell(1, 0), Cell(0, 1)}));
}

TEST_F(HexagonMapQueriesTest, RingWalk) {
  const THexagonMapQueries queries(*Config);
  std::vector<std::int32_t> out;
  queries.GetCellsInRadius(Cell(5, 5), 0.0f, true, out);
  EXPECT_TRUE(out.empty());
  // No radius: every cell of the map exactly once, the centre first.
  queries.GetCellsInRadius(Cell(5, 5), THexagonMapQueries::kNoRadius, true, out);
  ASSERT_EQ(out.size(), 224u);
  EXPECT_EQ(out.front(), Cell(5, 5));
  EXPECT_EQ(std::set<std::int32_t>(out.begin(), out.end()).size(), 224u);
  // Ring 1 starts below the centre and holds the six neighbours.
  queries.GetCellsInRadius(Cell(5, 5), 90.0f, false, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out.front(), Cell(5, 6));
  for (const std::int32_t cell : out) {
    EXPECT_TRUE(Config->AreCellsAdjacent(Cell(5, 5), cell));
  }
  // In a corner, the off-map part of the ring is skipped.
  queries.GetCellsInRadius(Cell(0, 0), 90.0f, true, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{Cell(0, 0), Cell(0, 1), Cell(1, 0)}));
}

TEST_F(HexagonMapQueriesTest, LayersAndColumns) {
  const THexagonMapQueries queries(*Config);
  std::vector<std::int32_t> out;
  queries.GetCellsAround(Cell(5, 5), 0, out);
  EXPECT_EQ(out, std::vector<std::int32_t>{Cell(5, 5)});
  queries.GetCellsAround(Cell(5, 5), 2, out);
  EXPECT_EQ(out.size(), 12u);
  std::vector<std::int32_t> ring1, inRadius;
  queries.GetCellsAround(Cell(5, 5), 1, ring1);
  queries.GetCellsInRadius(Cell(5, 5), 90.0f, true, inRadius);
  for (const std::int32_t cell : out) {
    EXPECT_EQ(std::count(ring1.begin(), ring1.end(), cell), 0);
    EXPECT_EQ(std::count(inRadius.begin(), inRadius.end(), cell), 0);
  }
  queries.GetColumnCells(Cell(3, 7), out);
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out.front(), Cell(3, 0));
  EXPECT_EQ(out.back(), Cell(3, 13));
}

TEST_F(HexagonMapQueriesTest, CellsAllowedByTheTerrain) {
  const THexagonMapQueries queries(*Config);
  struct TCase {
    const char *name;
    std::int32_t cell;
    std::uint32_t mode;
    bool checkMode, allowed;
  };
  const TCase cases[] = {
      {"on the mode's ground", Cell(8, 9), 0, true, true},
      {"inside the bounds, off the ground", Cell(5, 5), 0, true, false},
      {"inside the bounds, mode unchecked", Cell(5, 5), 0, false, true},
      {"an empty layer accepts nothing", Cell(8, 9), 2, true, false},
      {"centre beyond the bounds' x", Cell(14, 3), 0, false, false},
      {"centre beyond the bounds' y", Cell(2, 12), 0, false, false},
      {"odd column of row 11 still inside", Cell(3, 11), 0, false, true},
      {"no cell", -1, 0, false, false},
      {"past the last cell", 224, 0, false, false},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(queries.IsCellAllowed(c.cell, c.mode, c.checkMode, *Terrain), c.allowed) << c.name;
  }
}

TEST_F(HexagonMapQueriesTest, CellWorldPositionIsTheSnappedCentre) {
  const THexagonMapQueries queries(*Config);
  const Vector3 kept = queries.GetCellWorldPosition(Cell(8, 9), 0, *Terrain);
  EXPECT_FLOAT_EQ(kept.x, 600.0f);
  EXPECT_NEAR(kept.y, 9.0f * kHeight, 1e-3f) << "a centre on the ground stays";
  // The centre of (8, 8) lies one cell height below the circle's centre: it is moved onto the
  // circle, nine tenths of its radius from the centre.
  const Vector3 moved = queries.GetCellWorldPosition(Cell(8, 8), 0, *Terrain);
  EXPECT_FLOAT_EQ(moved.x, 600.0f);
  EXPECT_NEAR(moved.y, 9.0f * kHeight - 0.9f * kGroundRadius, 1e-3f);
  EXPECT_EQ(moved.z, 0.0f);
}

TEST_F(HexagonMapQueriesTest, NearestAllowedCell) {
  const THexagonMapQueries queries(*Config);
  EXPECT_EQ(queries.FindNearestAllowedCell(Cell(8, 9), 0, true, *Terrain), Cell(8, 9));
  EXPECT_EQ(queries.FindNearestAllowedCell(Cell(5, 5), 0, true, *Terrain), Cell(8, 9));
  EXPECT_EQ(queries.FindNearestAllowedCellBreadthFirst(Cell(5, 5), 0, true, *Terrain), Cell(8, 9));
  EXPECT_EQ(queries.FindNearestAllowedCell(Cell(5, 5), 0, false, *Terrain), Cell(5, 5));
  EXPECT_EQ(queries.FindNearestAllowedCell(Cell(5, 5), 2, true, *Terrain), -1)
      << "no ground anywhere";
  EXPECT_EQ(queries.FindNearestAllowedCellBreadthFirst(Cell(5, 5), 2, true, *Terrain), -1);
  EXPECT_EQ(queries.FindNearestAllowedCell(-1, 0, false, *Terrain), -1);
  // From (14, 5), beyond the bounds, ring 1 visits (14, 6) first: without checkMode the first
  // visited cell is the answer, wherever its centre lies.
  EXPECT_EQ(queries.FindNearestAllowedCell(Cell(14, 5), 0, false, *Terrain), Cell(14, 6));
  // Breadth-first, the neighbours come in the order (15, 5), (13, 5), ...
  EXPECT_EQ(queries.FindNearestAllowedCellBreadthFirst(Cell(14, 5), 0, false, *Terrain),
            Cell(15, 5));
  // A cell inside the bounds is its own answer in both walks.
  EXPECT_EQ(queries.FindNearestAllowedCellBreadthFirst(Cell(5, 5), 0, false, *Terrain), Cell(5, 5));
}

TEST_F(HexagonMapQueriesTest, CellPath) {
  const THexagonMapQueries queries(*Config);
  std::vector<float> costs(224, 1.0f);
  std::vector<std::int32_t> path;
  THexCellPathRequest request;
  request.StepCosts = &costs;
  request.Out = &path;

  request.Start = Cell(4, 4);
  request.Goals = {Cell(9, 9), Cell(4, 4)};
  EXPECT_TRUE(queries.FindCellPath(request));
  EXPECT_EQ(path, std::vector<std::int32_t>{Cell(4, 4)});

  // A straight run along a column.
  request.Start = Cell(2, 1);
  request.Goals = {Cell(2, 6)};
  ASSERT_TRUE(queries.FindCellPath(request));
  EXPECT_EQ(path, (std::vector<std::int32_t>{Cell(2, 1), Cell(2, 2), Cell(2, 3), Cell(2, 4),
                                             Cell(2, 5), Cell(2, 6)}));

  // A costly wall across column 2 is walked around when a cheaper way exists.
  for (std::int32_t row = 0; row < 13; ++row) {
    costs[static_cast<std::size_t>(Cell(2, row))] = 100.0f;
  }
  request.Start = Cell(0, 0);
  request.Goals = {Cell(4, 0)};
  ASSERT_TRUE(queries.FindCellPath(request));
  EXPECT_TRUE(std::find(path.begin(), path.end(), Cell(2, 13)) != path.end());
  for (std::size_t i = 1; i < path.size(); ++i) {
    EXPECT_TRUE(Config->AreCellsAdjacent(path[i - 1], path[i]));
  }

  // Connectivity that closes every move out of the start: no path, empty output.
  std::vector<std::uint8_t> connectivity(224, 0x3f);
  connectivity[static_cast<std::size_t>(Cell(0, 0))] = 0;
  request.Connectivity = &connectivity;
  EXPECT_FALSE(queries.FindCellPath(request));
  EXPECT_TRUE(path.empty());
  request.Connectivity = nullptr;
  request.Start = -1;
  EXPECT_FALSE(queries.FindCellPath(request));
}

TEST_F(HexagonMapQueriesTest, CellPathTiesArePopInPushOrder) {
  // On a flat cost field many chains are equally cheap; the chosen one must not vary between runs
  // or builds.
  const THexagonMapQueries queries(*Config);
  std::vector<float> costs(224, 1.0f);
  std::vector<std::int32_t> first, second;
  THexCellPathRequest request;
  request.StepCosts = &costs;
  request.Start = Cell(1, 1);
  request.Goals = {Cell(9, 8)};
  request.Out = &first;
  ASSERT_TRUE(queries.FindCellPath(request));
  request.Out = &second;
  ASSERT_TRUE(queries.FindCellPath(request));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), static_cast<std::size_t>(queries.GetHexDistance(Cell(1, 1), Cell(9, 8))) + 1);
}

TEST_F(HexagonMapQueriesTest, ConeLooksBackAlongTheDirection) {
  const THexagonMapQueries queries(*Config);
  std::vector<std::int32_t> out;
  const Vector2 origin = Config->GetCellCentre(Cell(8, 7));
  queries.GetCellsInCone(Cell(8, 7), 300.0f, {1.0f, 0.0f, 0.0f}, std::numbers::pi_v<float> / 2.0f,
                         out);
  ASSERT_FALSE(out.empty());
  for (const std::int32_t cell : out) {
    const Vector2 centre = Config->GetCellCentre(cell);
    const float dx = centre.x - origin.x;
    const float dy = centre.y - origin.y;
    EXPECT_LT(dx, 0.0f);
    EXPECT_LE(std::fabs(dy), -dx + 1e-3f);
  }
  EXPECT_NE(std::find(out.begin(), out.end(), Cell(6, 7)), out.end());
}

TEST_F(HexagonMapQueriesTest, CellsAlongSegments) {
  const THexagonMapQueries queries(*Config);
  std::vector<std::int32_t> out;
  queries.GetCellsAlongSegments({{{0.0f, 0.0f}, {0.0f, 300.0f}}}, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3)}));
  // A start outside the map is still written first.
  queries.GetCellsAlongSegments({{{-10.0f, 0.0f}, {10.0f, 0.0f}}}, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{-1, Cell(0, 0)}));
}

TEST_F(HexagonMapQueriesTest, StraightenKeepsEndsOfAStraightChain) {
  const THexagonMapQueries queries(*Config);
  std::vector<std::int32_t> cells;
  for (std::int32_t row = 0; row < 10; ++row) {
    cells.push_back(Cell(4, row));
  }
  queries.StraightenCellPath(cells);
  EXPECT_EQ(cells, (std::vector<std::int32_t>{Cell(4, 0), Cell(4, 9)}));
  std::vector<std::int32_t> single{Cell(1, 1)};
  queries.StraightenCellPath(single);
  EXPECT_EQ(single, std::vector<std::int32_t>{Cell(1, 1)});
}

TEST_F(HexagonMapQueriesTest, StraightenKeepsACornerFartherThanTheTolerance) {
  // Hexagons wide enough that a turn leaves the middle cell farther than 10000 from the line.
  Config->ParamWidthHexagon = 10000.0f;
  Config->Setup(200000.0f, 200000.0f);
  const THexagonMapQueries queries(*Config);
  const std::int32_t columns = Config->Columns;
  std::vector<std::int32_t> cells;
  for (std::int32_t row = 0; row < 5; ++row) {
    cells.push_back(4 + row * columns);
  }
  for (std::int32_t column = 5; column < 10; column += 2) {
    cells.push_back(column + 4 * columns);
  }
  queries.StraightenCellPath(cells);
  // From (4, 0) the line to (9, 4) leaves (4, 3) too far; halving the step keeps (5, 4), the last
  // cell whose line still passes within the tolerance of every cell before it.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0], 4);
  EXPECT_EQ(cells[1], 5 + 4 * columns);
  EXPECT_EQ(cells[2], 9 + 4 * columns);
}

TEST_F(HexagonMapQueriesTest, SegmentAgainstCellOutline) {
  const THexagonMapQueries queries(*Config);
  Vector2 hit{0.0f, 0.0f};
  const std::int32_t cell = Cell(5, 5);
  const Vector2 centre = Config->GetCellCentre(cell);
  const Vector2 next = Config->GetCellCentre(Cell(5, 6));
  ASSERT_TRUE(queries.SegmentCrossesCellOutline({centre, next}, cell, hit));
  EXPECT_NEAR(hit.x, centre.x, 1e-3f);
  EXPECT_NEAR(hit.y, centre.y + Config->HalfHeight, 1e-2f);
  EXPECT_FALSE(queries.SegmentCrossesCellOutline(
      {centre, {centre.x + 10.0f, centre.y + 10.0f}}, cell, hit));
  // Cell 0's corners all clamp to (100, 100): no outline left to cross.
  EXPECT_FALSE(queries.SegmentCrossesCellOutline({{0.0f, 0.0f}, {200.0f, 200.0f}}, 0, hit));
  EXPECT_TRUE(queries.AreAllPointsInCells({{0.0f, 0.0f}, {50.0f, 0.0f}}, 0, 1));
  EXPECT_FALSE(queries.AreAllPointsInCells({{0.0f, 0.0f}, {150.0f, 0.0f}}, 0, 1));
}

TEST_F(HexagonMapQueriesTest, OffsetDiscMatchesTheCellsWithinTheRadius) {
  // For origins of both parities and several radii, the disc's cells are exactly the cells whose
  // centres lie within the radius: the same set as the ring walk gives.
  const THexagonMapQueries queries(*Config);
  for (const float radius : {50.0f, 90.0f, 180.0f, 260.0f}) {
    const THexCellOffsetDisc disc = queries.CellOffsetDisc(radius, true);
    for (const std::int32_t origin : {Cell(6, 6), Cell(7, 6), Cell(0, 0), Cell(15, 13)}) {
      std::vector<std::int32_t> fromDisc, fromRings;
      queries.GetDiscCells(disc, origin, fromDisc);
      queries.GetCellsInRadius(origin, radius, true, fromRings);
      ASSERT_FALSE(fromDisc.empty());
      EXPECT_EQ(fromDisc.front(), origin);
      EXPECT_EQ(std::set<std::int32_t>(fromDisc.begin(), fromDisc.end()),
                std::set<std::int32_t>(fromRings.begin(), fromRings.end()))
          << radius << " around " << origin;
      EXPECT_EQ(std::set<std::int32_t>(fromDisc.begin(), fromDisc.end()).size(), fromDisc.size());
    }
  }
  const THexCellOffsetDisc noCentre = queries.CellOffsetDisc(90.0f, false);
  EXPECT_EQ(noCentre.Even.size(), 6u);
  EXPECT_EQ(noCentre.Odd.size(), 6u);
  EXPECT_EQ(noCentre.Even.front(), (THexCellOffsetDisc::TOffset{0, 1}));
}

TEST_F(HexagonMapQueriesTest, CellBits) {
  std::vector<std::uint8_t> bits(4, 0);
  THexagonMapQueries::SetCellBit(bits, 2, 5);
  EXPECT_TRUE(THexagonMapQueries::TestCellBit(bits, 2, 5));
  EXPECT_EQ(bits[2], 0x20);
  THexagonMapQueries::ClearCellBit(bits, 2, 5);
  EXPECT_EQ(bits[2], 0);
}

} // namespace
} // namespace Qelvane::IA
