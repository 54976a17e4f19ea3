#include "ia/orders/FormationSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<Vector2> Block(const TFormationKindSpacing &spacing, std::uint32_t count, Vector2 start,
                           Vector2 *end = nullptr) {
  evector<Vector2> slots;
  const Vector2 next = BuildKindBlock(spacing, count, start, slots);
  if (end != nullptr) {
    *end = next;
  }
  return {slots.begin(), slots.end()};
}

TEST(FormationSlotsTest, RowsAreCentredRightSideFirst) {
  const float s = 10.0f;
  const float p = 30.0f;
  // Width 35 over spacing 10: three columns.
  const TFormationKindSpacing spacing{35.0f, s, p, 0.0f};
  Vector2 end;
  EXPECT_EQ(Block(spacing, 5, {0, 0}, &end),
            (std::vector<Vector2>{{0, 0}, {0, s}, {0, -s}, {-p, s / 2}, {-p, -s / 2}}));
  EXPECT_EQ(end, (Vector2{-2 * p, 0}));
  evector<Vector2> row;
  AppendFormationRow(4, 0, 100, 10, row);
  EXPECT_EQ((std::vector<Vector2>(row.begin(), row.end())),
            (std::vector<Vector2>{{0, 105}, {0, 95}, {0, 115}, {0, 85}}));
  // A row narrower than its spacing holds one unit per row.
  EXPECT_EQ(Block({5.0f, s, p, 0.0f}, 2, {7, 3}), (std::vector<Vector2>{{7, 3}, {7 - p, 3}}));
  EXPECT_EQ(FormationRowCount(6, 3), 2u);
  EXPECT_EQ(FormationRowCount(7, 3), 3u);
}

TEST(FormationSlotsTest, CompanyLinesStartHalfASpacingRightOfCentre) {
  struct Case {
    std::uint32_t Count;
    std::vector<float> Offsets;
  };
  const Case cases[] = {{4, {-15, -5, 5, 15}}, {1, {5}}, {3, {-5, 5, 15}}};
  for (const Case &c : cases) {
    std::vector<float> offsets;
    for (std::uint32_t k = 0; k < c.Count; ++k) {
      offsets.push_back(CompanyLineOffset(k, c.Count, 10.0f));
    }
    EXPECT_EQ(offsets, c.Offsets) << c.Count;
  }
}

struct LayoutFixture {
  LayoutFixture() {
    spacing[2] = {20.0f, 10.0f, 30.0f, 50.0f};
    spacing[5] = {20.0f, 8.0f, 12.0f, 0.0f};
  }
  TFormationKindSpacing spacing[kFormationKindCount];
};

TEST(FormationSlotsTest, LayoutFacesTheMoveKindByKind) {
  LayoutFixture f;
  // Moving along +x to (1000, 0): forward (1, 0), right (0, -1).
  evector<TFormationSlotUnit> units;
  units.push_back({5, 0.0f, {0, 0}, {}});
  units.push_back({2, 7.0f, {0, 5}, {}});
  units.push_back({2, 7.0f, {0, -5}, {}});
  units.push_back({40, 0.0f, {1, 1}, {-9, -9}});
  LayoutFormationSlots(units, {0, 0}, {1000, 0}, f.spacing);
  // Kind 2 first: one row of two at y = ±5, local +y being world -y. The unit at world y = +5
  // takes the world slot at +5.
  EXPECT_EQ(units[1].Slot, (Vector2{1000, 5}));
  EXPECT_EQ(units[2].Slot, (Vector2{1000, -5}));
  // Kind 5 starts one row behind, plus the first kind-2 radius, minus its gap: x = -30 + 7 - 50.
  EXPECT_EQ(units[0].Slot, (Vector2{1000 - 73, 0}));
  // An unknown kind is left alone.
  EXPECT_EQ(units[3].Slot, (Vector2{-9, -9}));
}

TEST(FormationSlotsTest, LayoutOfAZeroMoveSpreadsAlongOneOne) {
  LayoutFixture f;
  evector<TFormationSlotUnit> units;
  units.push_back({2, 0.0f, {500, 500}, {}});
  units.push_back({2, 0.0f, {500, 500}, {}});
  units.push_back({2, 0.0f, {500, 500}, {}});
  LayoutFormationSlots(units, {500, 500}, {500, 500}, f.spacing);
  // Rows of two: local (0, ±5) and (-30, 0); f = (1, 1) and r = (1, -1), not normalised.
  std::vector<Vector2> slots;
  for (const TFormationSlotUnit &unit : units) {
    slots.push_back(unit.Slot);
  }
  std::sort(slots.begin(), slots.end(),
            [](const Vector2 &a, const Vector2 &b) { return a.x < b.x; });
  EXPECT_EQ(slots, (std::vector<Vector2>{{470, 470}, {495, 505}, {505, 495}}));
}

} // namespace
} // namespace Qelvane::IA
