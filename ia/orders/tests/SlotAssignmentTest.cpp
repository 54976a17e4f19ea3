#include "ia/orders/SlotAssignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<std::int32_t> Assign(const std::vector<Vector2> &points,
                                 const std::vector<Vector2> &slots) {
  std::vector<std::int32_t> permutation(std::max(points.size(), slots.size()), -7);
  AssignPointsToSlots(points.data(), std::uint32_t(points.size()), slots.data(),
                      std::uint32_t(slots.size()), permutation.data());
  return permutation;
}

TEST(SlotAssignmentTest, SmallCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *Name;
    std::vector<Vector2> Points;
    std::vector<Vector2> Slots;
    std::vector<std::int32_t> Expected;
  };
  const Case cases[] = {
      // Nothing is measured for one and one: even a point with no position gets the slot.
      {"one and one", {{nan, nan}}, {{5, 5}}, {0}},
      {"pair straight", {{0, 0}, {10, 0}}, {{100, 0}, {110, 0}}, {0, 1}},
      {"pair crossed", {{10, 0}, {0, 0}}, {{100, 0}, {110, 0}}, {1, 0}},
      // Both pairings measure 20 + 20 once centred: a tie keeps the identity.
      {"pair tie", {{0, 10}, {0, -10}}, {{10, 0}, {-10, 0}}, {0, 1}},
      // Positions only count relative to their centre: the far-away group still maps in order.
      {"shifted line", {{1000, 0}, {1010, 0}, {1020, 0}}, {{0, 0}, {10, 0}, {20, 0}}, {0, 1, 2}},
      {"reversed line", {{20, 0}, {10, 0}, {0, 0}}, {{0, 0}, {10, 0}, {20, 0}}, {2, 1, 0}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Assign(c.Points, c.Slots), c.Expected) << c.Name;
  }
}

TEST(SlotAssignmentTest, ExtraSlotsGoToDummyRows) {
  // Three points, five slots: the points' centre moves onto the slots' centre (40, 0), so the
  // points stand at 30, 40, 50 and take those slots; rows 3 and 4 cost nothing and keep the rest.
  const std::vector<std::int32_t> permutation =
      Assign({{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {60, 0}, {30, 0}, {40, 0}, {50, 0}});
  ASSERT_EQ(permutation.size(), 5u);
  EXPECT_EQ((std::vector<std::int32_t>(permutation.begin(), permutation.begin() + 3)),
            (std::vector<std::int32_t>{2, 3, 4}));
  std::vector<std::int32_t> sorted = permutation;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

  // More points than slots: the extra points get the dummy slot indices past the list.
  const std::vector<std::int32_t> overflow = Assign({{0, 0}, {10, 0}, {20, 0}}, {{10, 0}});
  std::vector<std::int32_t> overflowSorted = overflow;
  std::sort(overflowSorted.begin(), overflowSorted.end());
  EXPECT_EQ(overflowSorted, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(overflow[1], 0);
}

TEST(SlotAssignmentTest, ResultIsAPairwiseLocalOptimum) {
  // A scattered dozen: no exchange of two assignments may shorten the centred total.
  std::vector<Vector2> points, slots;
  for (int i = 0; i < 12; ++i) {
    points.push_back({float((i * 37) % 101), float((i * 53) % 89)});
    slots.push_back({float((i % 4) * 10), float((i / 4) * 10)});
  }
  const std::vector<std::int32_t> p = Assign(points, slots);
  Vector2 pc{0, 0}, sc{0, 0};
  for (int i = 0; i < 12; ++i) {
    pc = {pc.x + points[i].x / 12, pc.y + points[i].y / 12};
    sc = {sc.x + slots[i].x / 12, sc.y + slots[i].y / 12};
  }
  auto cost = [&](int i, int slot) {
    return std::hypot(points[i].x + sc.x - pc.x - slots[slot].x,
                      points[i].y + sc.y - pc.y - slots[slot].y);
  };
  for (int i = 0; i < 12; ++i) {
    for (int j = i + 1; j < 12; ++j) {
      EXPECT_GE(cost(i, p[j]) + cost(j, p[i]) + 1e-3, cost(i, p[i]) + cost(j, p[j])) << i << j;
    }
  }
}

} // namespace
} // namespace Qelvane::IA
