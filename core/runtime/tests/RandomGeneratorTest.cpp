#include "core/runtime/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace Qelvane {
namespace {

// An independent model of the generator, written from the published formulas: the reciprocals
// rounded through float from the double quotient, the seeds by separate divisions.
struct Model {
  std::uint64_t s1, s2, s3;
  explicit Model(std::uint64_t v)
      : s1(v % 30268 + 1), s2(v / 30268 % 30306 + 1), s3(v / (30268ull * 30306ull) % 30322 + 1) {}
  double Next() {
    s1 = (171 * s1) % 30269;
    s2 = (172 * s2) % 30307;
    s3 = (170 * s3) % 30323;
    const double c1 = static_cast<float>(1.0 / 30269.0);
    const double c2 = static_cast<float>(1.0 / 30307.0);
    const double c3 = static_cast<float>(1.0 / 30323.0);
    volatile double x = static_cast<double>(s1) * c1 + static_cast<double>(s3) * c3;
    x = x + static_cast<double>(s2) * c2;
    return x - std::floor(x);
  }
};

TEST(RandomGenerator, SeedZeroAndFirstStep) {
  TRandomGenerator g;
  g.Seed(0);
  EXPECT_EQ(g.GetSeed1(), 1u);
  EXPECT_EQ(g.GetSeed2(), 1u);
  EXPECT_EQ(g.GetSeed3(), 1u);
  g.NextUnit();
  EXPECT_EQ(g.GetSeed1(), 171u);
  EXPECT_EQ(g.GetSeed2(), 172u);
  EXPECT_EQ(g.GetSeed3(), 170u);
}

TEST(RandomGenerator, SeedSplitsTheValueOverTheThreeSeeds) {
  TRandomGenerator g;
  const std::uint64_t v = 30268ull * 30306ull * 5 + 30268ull * 7 + 11;
  g.Seed(v);
  EXPECT_EQ(g.GetSeed1(), 12u);
  EXPECT_EQ(g.GetSeed2(), 8u);
  EXPECT_EQ(g.GetSeed3(), 6u);
  EXPECT_EQ(g.GetSeedValue(), v);
}

// Lockstep peers must draw identical bits: compare a long run, bit for bit, with the model.
TEST(RandomGenerator, LongSequenceMatchesIndependentModel) {
  for (std::uint64_t seed : {0ull, 1ull, 123456789ull, 0xFFFFFFFFFFFFFFFFull, 917302008ull * 3}) {
    TRandomGenerator g;
    g.Seed(seed);
    Model m(seed);
    for (int i = 0; i < 100000; ++i) {
      const double expected = m.Next();
      const double got = g.NextUnit();
      ASSERT_EQ(got, expected) << "seed " << seed << " draw " << i;
      ASSERT_GE(got, 0.0);
      ASSERT_LT(got, 1.0);
    }
  }
}

TEST(RandomGenerator, RangesWithoutDrawing) {
  TRandomGenerator g;
  g.Seed(42);
  EXPECT_EQ(g.RangeInt(5, 5), 5);
  EXPECT_EQ(g.RangeInt(7, 3), 7);
  EXPECT_EQ(g.RangeUnsigned(9u, 2u), 9u);
  // Nothing was drawn: the seeds are still those of Seed(42).
  TRandomGenerator fresh;
  fresh.Seed(42);
  EXPECT_EQ(g.NextUnit(), fresh.NextUnit());
}

TEST(RandomGenerator, RangesFollowTheUnitDraw) {
  TRandomGenerator g, m;
  g.Seed(77);
  m.Seed(77);
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = g.RangeInt(-10, 10);
    EXPECT_EQ(r, -10 + static_cast<std::int64_t>(m.NextUnit() * 20.0));
    EXPECT_GE(r, -10);
    EXPECT_LT(r, 10);
  }
  // The full signed span does not overflow.
  for (int i = 0; i < 1000; ++i) {
    const double u = m.NextUnit();
    EXPECT_EQ(g.RangeInt(INT32_MIN, INT32_MAX),
              static_cast<std::int32_t>(INT32_MIN + static_cast<std::int64_t>(u * 4294967295.0)));
  }
  for (int i = 0; i < 1000; ++i) {
    const double u = m.NextUnit();
    EXPECT_EQ(g.NextInt32(), static_cast<std::int32_t>(static_cast<std::int64_t>(u * 4294967295.0) -
                                                       2147483648ll));
    const double w = m.NextUnit();
    EXPECT_EQ(g.NextUnsigned(), static_cast<std::uint32_t>(w * 4294967295.0));
    const double f = m.NextUnit();
    EXPECT_EQ(g.Range(1.5f, 4.0f), static_cast<float>(1.5f + f * 2.5f));
  }
}

} // namespace
} // namespace Qelvane
