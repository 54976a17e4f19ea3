#include "ia/orders/PositionAssignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qelvane::IA {
namespace {

// Rows of positions on a 10-unit grid: row r, column c at (10c, 10r), second point (c, r).
evector<evector<TPositionSlot>> Grid(std::uint32_t rows, std::uint32_t columns) {
  evector<evector<TPositionSlot>> grid;
  for (std::uint32_t r = 0; r < rows; ++r) {
    evector<TPositionSlot> row;
    for (std::uint32_t c = 0; c < columns; ++c) {
      row.push_back({{10.0f * c, 10.0f * r}, {float(c), float(r)}});
    }
    grid.push_back(row);
  }
  return grid;
}

evector<TPositionPlacement *> Pointers(std::vector<TPositionPlacement> &records) {
  evector<TPositionPlacement *> out;
  for (TPositionPlacement &record : records) {
    out.push_back(&record);
  }
  return out;
}

TEST(PositionAssignmentTest, ExtraRecordsGetNoPosition) {
  std::vector<TPositionPlacement> records(3);
  records[0].Present = {0, 0};
  records[1].Present = {100, 0};
  records[2].Present = {200, 0};
  evector<TPositionSlot> positions;
  positions.push_back({{0, 0}, {1, 1}});
  positions.push_back({{100, 0}, {2, 2}});
  AssignUnitsToPositions(Pointers(records), positions);
  std::vector<Vector2> seconds;
  for (const TPositionPlacement &record : records) {
    seconds.push_back(record.Second);
  }
  // Two records on the two positions (their second points with them), one on (0, 0).
  const auto unplaced = std::count_if(records.begin(), records.end(), [](const auto &record) {
    return record.Point == Vector2{0, 0} && record.Second == Vector2{0, 0};
  });
  EXPECT_EQ(unplaced, 1);
  EXPECT_EQ(std::count(seconds.begin(), seconds.end(), Vector2{1, 1}), 1);
  EXPECT_EQ(std::count(seconds.begin(), seconds.end(), Vector2{2, 2}), 1);
}

TEST(PositionAssignmentTest, SpecialUnitsTakeTheSpotAndItsNeighbours) {
  // Three rows of four; ratios 0.5 pick row 1, column 2. Two special units take (2, 1), then
  // (3, 1): +1 comes before -1. The two others take what the flat list keeps.
  std::vector<TPositionPlacement> records(4);
  records[0].Present = {0, 0};
  records[1] = {{5, 5}, true, {}, {}};
  records[2] = {{6, 5}, true, {}, {}};
  records[3].Present = {30, 20};
  AssignToPositionSets(Grid(3, 4), Pointers(records), true, 0.5f, 0.5f);
  std::vector<Vector2> special{records[1].Second, records[2].Second};
  std::sort(special.begin(), special.end(),
            [](const Vector2 &a, const Vector2 &b) { return a.x < b.x; });
  EXPECT_EQ(special, (std::vector<Vector2>{{2, 1}, {3, 1}}));
  for (const int i : {0, 3}) {
    EXPECT_NE(records[i].Second, (Vector2{2, 1}));
    EXPECT_NE(records[i].Second, (Vector2{3, 1}));
  }

  // More special units than one row holds: the row is used up outward (2, 3, 1, 0), then the
  // next row, +1 first.
  std::vector<TPositionPlacement> many(5);
  for (int i = 0; i < 5; ++i) {
    many[i] = {{float(i), 0}, true, {}, {}};
  }
  AssignToPositionSets(Grid(3, 4), Pointers(many), true, 0.5f, 0.5f);
  std::vector<Vector2> seconds;
  for (const TPositionPlacement &record : many) {
    seconds.push_back(record.Second);
  }
  for (const Vector2 expected :
       {Vector2{0, 1}, Vector2{1, 1}, Vector2{2, 1}, Vector2{3, 1}, Vector2{2, 2}}) {
    EXPECT_EQ(std::count(seconds.begin(), seconds.end(), expected), 1) << expected.x << expected.y;
  }

  // Without the split, special units are ordinary ones.
  std::vector<TPositionPlacement> plain(1);
  plain[0] = {{0, 0}, true, {}, {}};
  AssignToPositionSets(Grid(3, 4), Pointers(plain), false, 0.5f, 0.5f);
  EXPECT_EQ(plain[0].Second, (Vector2{0, 0}));
}

} // namespace
} // namespace Qelvane::IA
