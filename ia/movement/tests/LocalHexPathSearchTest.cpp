#include "ia/movement/LocalHexPathSearch.h"

#include "core/runtime/Crc.h"
#include "ia/movement/tests/CollisionWorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Qelvane::IA {
namespace {

using CollisionWorldTest::AddRectangle;
using CollisionWorldTest::MakeWorld;

struct HexSearchTest : ::testing::Test {
  HexSearchTest() : World(MakeWorld(1000.0f)) { Agent.Configure(10.0f, 10.0f, 0u, 42u, 1u); }
  TLocalHexPathSearch &Search() { return *World->GetHexSearch(); }
  refptr<TLandVehicleCollisionWorld> World;
  TLandCollisionAgent Agent;
};

TEST_F(HexSearchTest, StartEqualToGoalIsReachedAtOnce) {
  EXPECT_EQ(Search().Run({5, 5}, {5, 5}, Agent, 31, 100.0f, true, 500), kHexGoalReached);
  ASSERT_EQ(Search().GetPath().size(), 1u);
  EXPECT_EQ(Search().GetPath()[0], (Vector2{5, 5}));
}

TEST_F(HexSearchTest, ABlockedStartExpandsNothing) {
  AddRectangle(*World, -50, -50, 50, 50);
  EXPECT_EQ(Search().Run({0, 0}, {500, 0}, Agent, 31, 100.0f, true, 500),
            kHexBudgetUsedWithoutProgress);
  EXPECT_TRUE(Search().GetNodes().empty());
  ASSERT_EQ(Search().GetPath().size(), 1u);
}

TEST_F(HexSearchTest, AGoalCloserThanHalfAStepIsOneCellAhead) {
  EXPECT_EQ(Search().Run({0, 0}, {30, 0}, Agent, 31, 100.0f, true, 500), kHexGoalReached);
  EXPECT_FLOAT_EQ(Search().GetCellSize(), 30.0f);
  ASSERT_EQ(Search().GetPath().size(), 2u);
  EXPECT_NEAR(Search().GetPath()[1].x, 30.0f, 1e-4f);
}

TEST_F(HexSearchTest, DetoursAroundAWallTurnAtMostSixtyDegreesPerCell) {
  AddRectangle(*World, 350, -250, 450, 250);
  for (bool longTurns : {false, true}) {
    ASSERT_EQ(Search().Run({0, 0}, {1000, 0}, Agent, 31, 100.0f, longTurns, 4000), kHexGoalReached);
    const evector<Vector2> &path = Search().GetPath();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[0], (Vector2{0, 0}));
    EXPECT_NEAR(path.back().x, 1000.0f, 1e-2f);
    EXPECT_NEAR(path.back().y, 0.0f, 1e-2f);
    for (std::uint32_t i = 1; i < path.size(); ++i) {
      EXPECT_TRUE(World->IsSegmentClearOfStaticPolygons(path[i - 1], path[i])) << i;
    }
    if (!longTurns) {
      for (std::uint32_t i = 2; i < path.size(); ++i) {
        const Vector2 a{path[i - 1].x - path[i - 2].x, path[i - 1].y - path[i - 2].y};
        const Vector2 b{path[i].x - path[i - 1].x, path[i].y - path[i - 1].y};
        const float cosine = (a.x * b.x + a.y * b.y) /
                             std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
        EXPECT_GE(cosine, 0.5f - 1e-4f) << "turn at point " << i - 1;
      }
    }
  }
}

TEST_F(HexSearchTest, ASearchIsRepeatable) {
  AddRectangle(*World, 350, -250, 450, 150);
  ASSERT_EQ(Search().Run({0, 0}, {1000, 0}, Agent, 31, 100.0f, true, 4000), kHexGoalReached);
  const evector<Vector2> first = Search().GetPath();
  auto other = MakeWorld(1000.0f);
  AddRectangle(*other, 350, -250, 450, 150);
  ASSERT_EQ(other->GetHexSearch()->Run({0, 0}, {1000, 0}, Agent, 31, 100.0f, true, 4000),
            kHexGoalReached);
  EXPECT_TRUE(first == other->GetHexSearch()->GetPath());
}

TEST(HexSearchSeed, IsTheLowSixteenBitsOfTheCrcOfWordZeroAndTick) {
  const std::uint64_t tick = 0x0000000500000123ull;
  const std::uint8_t bytes[16] = {42, 0, 0, 0, 0, 0, 0, 0, 0x23, 0x01, 0, 0, 5, 0, 0, 0};
  const float expected = float(Crc32(bytes, 16) & 0xFFFFu) * 2.996102e-6f;
  EXPECT_EQ(TLocalHexPathSearch::SeedAngle(42u, tick), expected);
  EXPECT_LT(TLocalHexPathSearch::SeedAngle(7u, 99u), 3.14159274f / 16.0f);
}

} // namespace
} // namespace Qelvane::IA
