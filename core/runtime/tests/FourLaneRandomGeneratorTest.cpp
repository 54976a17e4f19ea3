#include "core/runtime/FourLaneRandomGenerator.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

// The word hash and the seeding recurrence written out from their definitions.
std::uint32_t FourLaneTestHash(std::uint32_t w) {
  w = w ^ 0xDEADBEEFu;
  w = w - (w << 6);
  w = w ^ (w >> 17);
  w = w - (w << 9);
  w = w ^ (w << 4);
  w = w - (w << 3);
  w = w ^ (w << 10);
  w = w ^ (w >> 15);
  return w;
}

TEST(FourLaneRandomGenerator, SeedZeroGivesTheKnownStream) {
  TFourLaneRandomGenerator g;
  EXPECT_EQ(g.GetSeed(), 0u);
  const std::uint32_t expected[] = {204192157u, 1370943324u, 1977307466u, 541724975u, 3442512786u};
  for (std::uint32_t word : expected) {
    EXPECT_EQ(g.NextWord(), word);
  }
  // The fifth word is the hash of the first, and the stream goes on hashing.
  EXPECT_EQ(FourLaneTestHash(204192157u), 3442512786u);
  EXPECT_EQ(g.NextWord(), FourLaneTestHash(1370943324u));
}

TEST(FourLaneRandomGenerator, SeedFollowsTheRecurrence) {
  TFourLaneRandomGenerator g;
  g.Seed(12345u);
  EXPECT_EQ(g.GetSeed(), 12345u);
  std::uint32_t t = 12345u;
  for (int i = 0; i < 4; ++i) {
    t = t * 196314165u + 907633515u;
    EXPECT_EQ(g.NextWord(), FourLaneTestHash(t)) << i;
  }
}

TEST(FourLaneRandomGenerator, FourSingleDrawsEqualOneFourWordDraw) {
  for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 987654321u}) {
    TFourLaneRandomGenerator one, four;
    one.Seed(seed);
    four.Seed(seed);
    // Mixed groupings from a state that is not freshly seeded either.
    one.NextWord();
    four.NextWord();
    for (int round = 0; round < 5; ++round) {
      std::uint32_t words[4];
      four.NextFourWords(words);
      for (std::uint32_t word : words) {
        EXPECT_EQ(one.NextWord(), word) << seed << " round " << round;
      }
      std::uint32_t a[4], b[4];
      one.GetWords(a);
      four.GetWords(b);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i], b[i]);
      }
    }
  }
}

} // namespace
} // namespace Qelvane
