#include "core3d/fft/QuadFftTwiddles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace Qelvane {
namespace {

struct TTwiddleTable {
  std::uint32_t n;
  const TFftQuadComplex *entries;
  std::size_t count;
  std::size_t bytes;
};

template <std::size_t K>
TTwiddleTable Describe(std::uint32_t n, const std::array<TFftQuadComplex, K> &table) {
  return {n, table.data(), K, sizeof(table)};
}

const TTwiddleTable AllTables[] = {
    Describe(16, QuadFftTwiddles16),     Describe(32, QuadFftTwiddles32),
    Describe(64, QuadFftTwiddles64),     Describe(128, QuadFftTwiddles128),
    Describe(256, QuadFftTwiddles256),   Describe(512, QuadFftTwiddles512),
    Describe(1024, QuadFftTwiddles1024), Describe(2048, QuadFftTwiddles2048),
    Describe(4096, QuadFftTwiddles4096), Describe(8192, QuadFftTwiddles8192),
};

void ExpectEntry(const TFftQuadComplex &entry, float re, float im) {
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(entry.re[lane], re) << lane;
    EXPECT_EQ(entry.im[lane], im) << lane;
  }
}

TEST(QuadFftTwiddles, ListedEntries) {
  ExpectEntry(QuadFftTwiddles16[0], 0.9238795f, 0.38268343f);
  ExpectEntry(QuadFftTwiddles16[1], 0.70710677f, 0.70710677f);
  ExpectEntry(QuadFftTwiddles16[2], 0.38268343f, 0.9238795f);
  ExpectEntry(QuadFftTwiddles8192[0], 0.9999997f, 0.00076699030f);
  ExpectEntry(QuadFftTwiddles8192[1022], 0.70764893f, 0.70656425f);
  ExpectEntry(QuadFftTwiddles512.back(), 0.012271538f, 0.99992472f);
  ExpectEntry(QuadFftTwiddles1024[126], 0.71143222f, 0.70275474f);
  EXPECT_EQ(&QuadFftTwiddles1024.back(), &QuadFftTwiddles1024[126]);
}

TEST(QuadFftTwiddles, CountsAndSizes) {
  const std::size_t counts[] = {3, 7, 15, 31, 63, 127, 127, 255, 511, 1023};
  std::size_t entries = 0, bytes = 0;
  for (std::size_t i = 0; i < std::size(AllTables); ++i) {
    EXPECT_EQ(AllTables[i].count, counts[i]) << AllTables[i].n;
    entries += AllTables[i].count;
    bytes += AllTables[i].bytes;
  }
  EXPECT_EQ(entries, 2162u);
  EXPECT_EQ(bytes, 69184u);
}

TEST(QuadFftTwiddles, EveryEntryIsTheRoundedCosineAndSineInEveryLane) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (const TTwiddleTable &table : AllTables) {
    SCOPED_TRACE(table.n);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.entries) % 16, 0u);
    for (std::size_t j = 0; j < table.count; ++j) {
      const long double angle = 2 * pi * (long double)(j + 1) / (long double)table.n;
      const float c = float(std::cos(angle));
      const float s = float(std::sin(angle));
      const TFftQuadComplex &e = table.entries[j];
      for (int lane = 0; lane < 4; ++lane) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(e.re[lane]), std::bit_cast<std::uint32_t>(c))
            << j << " lane " << lane;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(e.im[lane]), std::bit_cast<std::uint32_t>(s))
            << j << " lane " << lane;
      }
    }
  }
}

} // namespace
} // namespace Qelvane
