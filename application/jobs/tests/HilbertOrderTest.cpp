#include "application/jobs/HilbertOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace Qelvane {

TEST(HilbertOrder, SmallGridsFollowTheCurve) {
  EXPECT_EQ(HilbertIndex(0, 0, 1), 0u);
  EXPECT_EQ(HilbertCell(std::uint32_t{0}, std::uint32_t{1}), (Int2{0, 0}));

  EXPECT_EQ(HilbertIndex(0, 0, 2), 0u);
  EXPECT_EQ(HilbertIndex(0, 1, 2), 1u);
  EXPECT_EQ(HilbertIndex(1, 1, 2), 2u);
  EXPECT_EQ(HilbertIndex(1, 0, 2), 3u);

  EXPECT_EQ(HilbertIndex(3, 0, 4), 15u);
  EXPECT_EQ(HilbertIndex(1, 0, 4), 1u);
  EXPECT_EQ(HilbertIndex(0, 1, 4), 3u);

  const std::uint32_t firstRow[8] = {0, 3, 4, 5, 58, 59, 60, 63};
  const std::uint32_t lastRow[8] = {21, 22, 25, 26, 37, 38, 41, 42};
  for (std::uint32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(HilbertIndex(x, 0, 8), firstRow[x]) << x;
    EXPECT_EQ(HilbertIndex(x, 7, 8), lastRow[x]) << x;
  }
}

TEST(HilbertOrder, CellUndoesIndexAndNeighboursStayAdjacent) {
  for (std::uint32_t n : {2u, 4u, 8u, 16u, 64u}) {
    Int2 previous{0, 0};
    for (std::uint32_t d = 0; d < n * n; ++d) {
      const Int2 cell = HilbertCell(d, n);
      ASSERT_EQ(HilbertIndex(cell.x, cell.y, n), d) << "n " << n;
      if (d > 0) {
        ASSERT_EQ(std::abs(cell.x - previous.x) + std::abs(cell.y - previous.y), 1) << d;
      }
      previous = cell;
    }
  }
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const Int2 cell = HilbertCell(HilbertIndex(x, y, 64), 64u);
      ASSERT_EQ(cell, (Int2{static_cast<int>(x), static_cast<int>(y)}));
    }
  }
  EXPECT_EQ(HilbertCell(std::uint16_t{8}, std::uint16_t{63}), (Int2{7, 0}));
  EXPECT_EQ(HilbertCell(std::uint32_t{65536u * 65536u - 1u}, std::uint32_t{65536}),
            (Int2{65535, 0}));
}

TEST(HilbertOrder, PointsMapToCellsAndClampAtTheBorders) {
  const Vector4 rectangle{10.0f, 20.0f, 90.0f, 60.0f};
  const Vector4 scale = HilbertScale(rectangle, 8);
  EXPECT_FLOAT_EQ(scale.x, 0.1f);
  EXPECT_FLOAT_EQ(scale.y, 0.2f);
  EXPECT_EQ(scale.z, 0.0f);
  EXPECT_EQ(scale.w, 0.0f);
  const Vector2 min{10.0f, 20.0f};
  struct Case {
    Vector2 point;
    std::uint32_t x, y;
  };
  const Case cases[] = {
      {{15.0f, 24.0f}, 0, 0},   {{35.0f, 31.0f}, 2, 2},    {{5.0f, 45.0f}, 0, 5},
      {{95.0f, 45.0f}, 7, 5},   {{90.0f, 60.0f}, 7, 7},    {{50.0f, -100.0f}, 4, 0},
      {{50.0f, 1000.0f}, 4, 7},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HilbertIndexOfPoint(min, 8, c.point, scale), HilbertIndex(c.x, c.y, 8))
        << c.point.x << ", " << c.point.y;
  }
  const Vector4 wide = HilbertScale(Vector4{0.0f, 0.0f, 1.0f, 1.0f}, 1024);
  EXPECT_EQ(HilbertIndexOfPoint(Vector2{0.0f, 0.0f}, 1024, Vector2{2.0f, 0.5f}, wide),
            HilbertIndex(1023, 512, 1024));
}

} // namespace Qelvane
