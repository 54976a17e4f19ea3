#include "core3d/world/HeightMemoizer.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "core3d/world/tests/FloorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace Qelvane::Core3dTest {
namespace {

// Rolling ground with every quadratic term, over 1000 x 800 units from (-200, 100).
refptr<TQuadraticTestFloor> RollingFloor(float period) {
  refptr<TQuadraticTestFloor> floor = NewObject<TQuadraticTestFloor>();
  floor->SetBounds(-200, 100, 800, 900);
  floor->A = 12.0f;
  floor->B = 0.03f;
  floor->C = -0.02f;
  floor->D = 2.0e-5f;
  floor->E = -3.0e-5f;
  floor->F = 1.5e-5f;
  floor->MemoizerSpatialPeriod = period;
  return floor;
}

TEST(HeightMemoizer, ReproducesQuadraticGround) {
  const refptr<TQuadraticTestFloor> floor = RollingFloor(25.0f);
  floor->BuildMemoizer();
  ASSERT_NE(floor->GetMemoizer(), nullptr);
  EXPECT_EQ(floor->GetMemoizer()->GetColumnCount(), 40u);
  EXPECT_EQ(floor->GetMemoizer()->GetRowCount(), 32u);
  std::mt19937 random(1234);
  // The last tenth of a unit along the upper edges reads the grid just inside them (look-ups
  // stop short of the last node), so the comparison stays clear of it.
  std::uniform_real_distribution<float> xs(-200.0f, 799.5f);
  std::uniform_real_distribution<float> ys(100.0f, 899.5f);
  float worst = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float x = xs(random);
    const float y = ys(random);
    const float expected = floor->HeightAt(x, y);
    const float memoized = floor->GetMemoizedHeight(Vector4{x, y, 0, 1});
    worst = std::fmax(worst, std::fabs(memoized - expected));
  }
  // Heights reach about 40: a few units in the last place of the float sums.
  EXPECT_LT(worst, 2e-4f);
}

TEST(HeightMemoizer, NodeCountsOfThePeriod) {
  struct TNodeCase {
    float extent;
    float period;
    std::uint32_t nodes;
  };
  const TNodeCase cases[] = {
      {130, 10, 16},       // 13 nodes, rounded up to a multiple of 4
      {20, 10, 4},         // 2 nodes, raised to 4
      {45, 10, 8},         // 4.5 rounds away from zero to 5
      {44, 10, 4},         // 4.4 rounds to 4
      {500, 0, 512},       // no period: the default grid
      {100, -3, 4},        // a negative period asks for nothing sensible: the fewest nodes
      {1e9f, 1e-3f, 4096}, // far too fine: bounded
  };
  for (const TNodeCase &c : cases) {
    EXPECT_EQ(THeightMemoizer::NodesForExtent(c.extent, c.period), c.nodes)
        << c.extent << " / " << c.period;
  }
  const refptr<TQuadraticTestFloor> floor = NewObject<TQuadraticTestFloor>();
  floor->SetBounds(0, 0, 130, 20);
  floor->MemoizerSpatialPeriod = 10;
  floor->BuildMemoizer();
  EXPECT_EQ(floor->GetMemoizer()->GetColumnCount(), 16u);
  EXPECT_EQ(floor->GetMemoizer()->GetRowCount(), 4u);
}

TEST(HeightMemoizer, UpperEdgeOfTheDefaultGridReadsCell510) {
  const refptr<TQuadraticTestFloor> floor = RollingFloor(0.0f);
  floor->BuildMemoizer();
  const THeightMemoizer &memoizer = *floor->GetMemoizer();
  ASSERT_EQ(memoizer.GetColumnCount(), 512u);
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  float fx = 0.0f;
  float fy = 0.0f;
  memoizer.Locate(800, 900, column, row, fx, fy);
  EXPECT_EQ(column, 510u);
  EXPECT_EQ(row, 510u);
  EXPECT_NEAR(fx, 0.949f, 1e-3f);
  EXPECT_NEAR(fy, 0.949f, 1e-3f);
  memoizer.Locate(-1000, -1000, column, row, fx, fy);
  EXPECT_EQ(column, 0u);
  EXPECT_EQ(fx, 0.0f);
  memoizer.Locate(std::nanf(""), 100, column, row, fx, fy);
  EXPECT_EQ(column, 0u) << "a NaN position reads the first cell";
  // Node heights are the ground's own.
  const float spacing = 1000.0f / 511.0f;
  EXPECT_NEAR(memoizer.GetCell(3, 0).x, floor->HeightAt(-200 + 3 * spacing, 100), 1e-4f);
  EXPECT_NEAR(memoizer.GetCell(5, 9).x,
              floor->HeightAt(-200 + 5 * spacing, 100 + 9 * 800.0f / 511.0f), 1e-4f);
  EXPECT_EQ(memoizer.GetCell(511, 7).y, 0.0f) << "last column has no edge to the right";
}

TEST(HeightMemoizer, FirstLookupBuildsTheGrid) {
  const refptr<TQuadraticTestFloor> floor = RollingFloor(50.0f);
  ASSERT_EQ(floor->GetMemoizer(), nullptr);
  EXPECT_NEAR(floor->GetMemoizedHeight(Vector4{300, 500, 0, 1}), floor->HeightAt(300, 500), 1e-4f);
  const THeightMemoizer *built = floor->GetMemoizer();
  ASSERT_NE(built, nullptr);
  floor->BuildMemoizer();
  EXPECT_EQ(floor->GetMemoizer(), built) << "never rebuilt";
  EXPECT_EQ(floor->BatchCalls.load(), 1);
}

TEST(HeightMemoizer, ThreadsAskingAtOnceBuildOneGrid) {
  const refptr<TQuadraticTestFloor> floor = RollingFloor(5.0f);
  constexpr int threadCount = 8;
  std::vector<float> heights(threadCount);
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) {
    threads.emplace_back([&, i] {
      // The scratch allocator of the build is per engine thread.
      TThreadLocalStorageManager::Get().RegisterCurrentThread();
      if (i % 2 == 0) {
        floor->BuildMemoizer();
      }
      heights[i] = floor->GetMemoizedHeight(Vector4{100.0f + 10.0f * i, 400, 0, 1});
      TThreadLocalStorageManager::Get().UnregisterCurrentThread();
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(floor->BatchCalls.load(), 1);
  for (int i = 0; i < threadCount; ++i) {
    EXPECT_NEAR(heights[i], floor->HeightAt(100.0f + 10.0f * i, 400), 1e-4f) << i;
  }
}

} // namespace
} // namespace Qelvane::Core3dTest
