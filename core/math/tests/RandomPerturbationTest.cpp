#include "core/math/RandomPerturbation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

std::vector<int> Draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(Rand15());
  }
  return values;
}

TEST(RandomPerturbationTest, Rand15IsFifteenBitsWithPerThreadState) {
  SeedRand15(1);
  const std::vector<int> fromSeedOne = Draw(1000);
  for (int v : fromSeedOne) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRand15Max);
  }
  // The C library recurrence from seed 1 starts 41, 18467, 6334.
  EXPECT_EQ(fromSeedOne[0], 41);
  EXPECT_EQ(fromSeedOne[1], 18467);
  EXPECT_EQ(fromSeedOne[2], 6334);

  // Another thread starts from seed 1 whatever this thread did.
  SeedRand15(12345);
  Rand15();
  std::vector<int> onOtherThread;
  std::thread([&] { onOtherThread = Draw(1000); }).join();
  EXPECT_EQ(onOtherThread, fromSeedOne);
}

TEST(RandomPerturbationTest, GaussianPairHandsOutValueOneThenValueZeroThenDrawsAgain) {
  SeedRand15(7);
  const std::vector<int> draws = Draw(5);
  SeedRand15(7);
  GaussianPair pair;
  EXPECT_EQ(GaussianPairIndex(&pair), -1);
  EXPECT_EQ(GaussianPairIndex(nullptr), -1);

  EXPECT_EQ(pair.Next(), pair.value[1]);
  EXPECT_EQ(GaussianPairIndex(&pair), 0);
  // Box–Muller: the squared radius is −2·ln u1 with u1 from the first draw.
  const double u1 = (draws[0] + 1) / 32768.0;
  const double r2 = double(pair.value[0]) * pair.value[0] + double(pair.value[1]) * pair.value[1];
  EXPECT_NEAR(r2, -2.0 * std::log(u1), 1e-5);

  const float first = pair.value[0];
  EXPECT_EQ(pair.Next(), first);
  EXPECT_EQ(GaussianPairIndex(&pair), -1);
  pair.Next();
  EXPECT_EQ(GaussianPairIndex(&pair), 0);
  // Two pairs took four draws; the value handed out without generating took none.
  EXPECT_EQ(Rand15(), draws[4]);
}

TEST(RandomPerturbationTest, GaussianPairIsStandardNormal) {
  SeedRand15(99);
  GaussianPair pair;
  const int count = 20000;
  double sum = 0.0, squares = 0.0;
  for (int i = 0; i < count; ++i) {
    const double v = pair.Next();
    sum += v;
    squares += v * v;
  }
  EXPECT_NEAR(sum / count, 0.0, 0.03);
  EXPECT_NEAR(squares / count, 1.0, 0.05);
}

TEST(RandomPerturbationTest, RandomAroundStaysWithinTheSpread) {
  SeedRand15(3);
  EXPECT_EQ(RandomAround(5.0f, 0.0f), 5.0f);
  float lowest = 100.0f, highest = -100.0f;
  for (int i = 0; i < 5000; ++i) {
    const float v = RandomAround(10.0f, 0.2f);
    ASSERT_GE(v, 8.0f);
    ASSERT_LE(v, 12.0f);
    lowest = std::fmin(lowest, v);
    highest = std::fmax(highest, v);
  }
  EXPECT_LT(lowest, 8.05f);
  EXPECT_GT(highest, 11.95f);

  EXPECT_EQ(RandomAround3({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}), (Vector3{1.0f, 2.0f, 3.0f}));
  for (int i = 0; i < 1000; ++i) {
    const Vector3 v = RandomAround3({1.0f, 2.0f, -4.0f}, {0.5f, 0.0f, 0.25f});
    ASSERT_GE(v.x, 0.5f);
    ASSERT_LE(v.x, 1.5f);
    ASSERT_EQ(v.y, 2.0f);
    ASSERT_LE(v.z, -3.0f);
    ASSERT_GE(v.z, -5.0f);
  }
}

TEST(RandomPerturbationTest, RandomAroundIntCoversItsRangeAndGuardsAZeroSpread) {
  SeedRand15(5);
  EXPECT_EQ(RandomAroundInt(17, 0.0f), 17);
  // 1·0.1 rounds to 0: no divisor, the value itself.
  EXPECT_EQ(RandomAroundInt(1, 0.1f), 1);
  EXPECT_EQ(RandomAroundInt(4, 0.1f), 4);
  // a + b ≤ 0 gives 0.
  EXPECT_EQ(RandomAroundInt(-10, 0.5f), 0);
  bool seen[7] = {};
  for (int i = 0; i < 2000; ++i) {
    const int v = RandomAroundInt(10, 0.3f); // b = 3: values 7 to 12
    ASSERT_GE(v, 7);
    ASSERT_LE(v, 12);
    seen[v - 7] = true;
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(seen[i]) << i + 7;
  }
  // 2.5 rounds half away from zero to 3.
  for (int i = 0; i < 200; ++i) {
    const int v = RandomAroundInt(5, 0.5f);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 7);
  }
}

TEST(RandomPerturbationTest, RandomRoundRoundsByTheFraction) {
  SeedRand15(11);
  EXPECT_EQ(RandomRoundInt(42, 0.0f), 42);
  int ups = 0;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    const int v = RandomRound(2.25f, 0.0f);
    ASSERT_TRUE(v == 2 || v == 3);
    ups += v == 3;
  }
  EXPECT_NEAR(double(ups) / count, 0.25, 0.02);
  // Negative values never round up: their fraction is not positive.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(RandomRound(-2.75f, 0.0f), -2);
  }
  for (int i = 0; i < 500; ++i) {
    const int v = RandomRoundInt(100, 0.1f);
    ASSERT_GE(v, 90);
    ASSERT_LE(v, 111);
  }
}

} // namespace
} // namespace Qelvane
