#include "core/geometry2d/RectanglePacker.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <tuple>
#include <vector>

namespace Qelvane {
namespace {

namespace RP = RectanglePacker;

class RectanglePackerTest : public TestSupport::ThreadLocalServicesTest {};

TPackedRectangleList Rectangles(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> sizes) {
  TPackedRectangleList list;
  std::int32_t tag = 0;
  for (const auto &[w, h] : sizes) {
    list.push_back(new TPackedRectangle(w, h, tag++));
  }
  return list;
}

TEST_F(RectanglePackerTest, DivisorSequence) {
  const std::vector<Unsigned2> expected = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 4}, {4, 1},
                                           {2, 4}, {4, 2}, {1, 8}, {8, 1}, {4, 4}, {2, 8},
                                           {8, 2}, {1, 16}, {16, 1}, {4, 8}, {8, 4}, {2, 16},
                                           {16, 2}, {1, 32}, {32, 1}};
  for (std::uint32_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(RP::AtlasDivisors(k), expected[k]) << k;
  }
}

TEST_F(RectanglePackerTest, SizesAndBlocks) {
  EXPECT_EQ(RP::RoundToBlock(5, 5, {1024, 100}), (Unsigned2{8, 5}));
  EXPECT_EQ(RP::RoundToBlock(8, 513, {255, 512}), (Unsigned2{8, 514}));
  EXPECT_EQ(RP::LargestSize(Rectangles({{3, 9}, {7, 2}})), (Unsigned2{7, 9}));
  EXPECT_EQ(RP::LargestSize(TPackedRectangleList()), (Unsigned2{0, 0}));
}

TEST_F(RectanglePackerTest, GapThatNothingFitsIsRaisedAndCountedAsWaste) {
  TPackedRectangleList pending = Rectangles({{4, 4}, {5, 10}, {3, 3}});
  TPackedRectangleList placed;
  std::uint32_t waste = 0;
  ASSERT_TRUE(RP::PackIntoSize({10, 10}, pending, placed, false, waste, false));
  ASSERT_EQ(placed.size(), 3u);
  const std::vector<std::tuple<std::int32_t, std::uint32_t, std::uint32_t>> where = {
      {1, 0, 0}, {0, 5, 0}, {2, 5, 4}};
  for (std::size_t i = 0; i < where.size(); ++i) {
    EXPECT_EQ(placed[i]->tag, std::get<0>(where[i]));
    EXPECT_EQ(placed[i]->x, std::get<1>(where[i]));
    EXPECT_EQ(placed[i]->y, std::get<2>(where[i]));
    EXPECT_EQ(placed[i]->placed, 1);
  }
  // Column 9 raised from 0 to 4 (4), then 100 - 79 covered by the skyline, full height.
  EXPECT_EQ(waste, 4u + 21u);
  EXPECT_TRUE(pending.empty());
}

TEST_F(RectanglePackerTest, RectanglesWithoutPlaceStayPending) {
  TPackedRectangleList pending = Rectangles({{20, 5}});
  TPackedRectangleList placed;
  std::uint32_t waste = 0;
  // It fits the area turned, but turning is off: the pass ends with it pending.
  EXPECT_FALSE(RP::PackIntoSize({10, 30}, pending, placed, false, waste, false));
  EXPECT_EQ(pending.size(), 1u);
  TPackedRectangleList tall = Rectangles({{31, 31}});
  EXPECT_FALSE(RP::PackIntoSize({30, 40}, tall, placed, true, waste, false));
}

TEST_F(RectanglePackerTest, TurningStoresRectanglesUpright) {
  // An area narrower than 16 makes no trial; the final pass packs at the full size.
  TPackedRectangleList rectangles = Rectangles({{10, 4}});
  TPackedRectangleList placed;
  Unsigned2 used{};
  ASSERT_TRUE(RP::PackRectangles(rectangles, placed, {8, 64}, 4, used, true, false));
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->w, 4u);
  EXPECT_EQ(placed[0]->h, 10u);
  EXPECT_EQ(placed[0]->turned, 1);
  EXPECT_EQ(used, (Unsigned2{4, 10}));
  EXPECT_TRUE(rectangles.empty());

  // Without turning it does not fit at all.
  TPackedRectangleList flat = Rectangles({{10, 4}});
  TPackedRectangleList none;
  EXPECT_FALSE(RP::PackRectangles(flat, none, {8, 64}, 4, used, false, false));
  EXPECT_EQ(flat.size(), 1u);
}

TEST_F(RectanglePackerTest, SnappingPlacesEnlargedCopies) {
  TPackedRectangleList rectangles = Rectangles({{5, 3}});
  TPackedRectangleList placed;
  std::uint32_t waste = 0;
  ASSERT_TRUE(RP::PackIntoSize({1024, 512}, rectangles, placed, false, waste, true));
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->w, 8u);
  EXPECT_EQ(placed[0]->h, 4u);
  EXPECT_EQ(placed[0]->tag, 0);
}

TEST_F(RectanglePackerTest, PackingSmallerAreasWhenTheyFit) {
  TPackedRectangleList rectangles = Rectangles({{16, 16}, {16, 16}, {16, 16}, {16, 16}});
  TPackedRectangleList placed;
  Unsigned2 used{};
  ASSERT_TRUE(RP::PackRectangles(rectangles, placed, {256, 256}, 8, used, false, false));
  EXPECT_EQ(placed.size(), 4u);
  // Four 16-squares fit a 32-square, found among the reductions.
  EXPECT_LE(used.x * used.y, 32u * 64u);
}

TEST_F(RectanglePackerTest, RandomPacksNeverOverlapAndRepeatExactly) {
  const auto pack = [](std::uint32_t seed) {
    std::mt19937 random(seed);
    TPackedRectangleList rectangles;
    for (int i = 0; i < 60; ++i) {
      rectangles.push_back(new TPackedRectangle(1 + random() % 40, 1 + random() % 40, i));
    }
    TPackedRectangleList placed;
    Unsigned2 used{};
    RP::PackRectangles(rectangles, placed, {512, 512}, 4, used, seed % 2 == 0, seed % 3 == 0);
    std::vector<std::array<std::uint32_t, 5>> out;
    for (const TPackedRectangleRef &r : placed) {
      out.push_back({r->x, r->y, r->w, r->h, static_cast<std::uint32_t>(r->tag)});
    }
    return std::make_pair(out, used);
  };
  for (std::uint32_t seed = 0; seed < 12; ++seed) {
    const auto [out, used] = pack(seed);
    EXPECT_EQ(out.size(), 60u) << seed;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_LE(out[i][0] + out[i][2], used.x);
      EXPECT_LE(out[i][1] + out[i][3], used.y);
      EXPECT_LE(used.x, 512u);
      EXPECT_LE(used.y, 512u);
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        const bool apart = out[i][0] + out[i][2] <= out[j][0] || out[j][0] + out[j][2] <= out[i][0] ||
                           out[i][1] + out[i][3] <= out[j][1] || out[j][1] + out[j][3] <= out[i][1];
        EXPECT_TRUE(apart) << seed << ": " << i << " and " << j;
      }
    }
    EXPECT_EQ(pack(seed), std::make_pair(out, used));
  }
}

} // namespace
} // namespace Qelvane
