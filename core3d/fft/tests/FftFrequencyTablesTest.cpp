#include "core3d/fft/FftFrequencyTables.h"

#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qelvane {
namespace {

using FftTest::Phi;
using FftTest::Psi;
using FftTest::Sizes;

std::uint32_t Log2(std::uint32_t n) {
  return std::uint32_t(__builtin_ctz(n));
}

struct TOrderExample {
  std::uint32_t n;
  std::vector<std::uint32_t> complexOrder;
  std::vector<std::uint32_t> realOrder;
};

TEST(FftFrequencyTables, SmallOrdersAreTheListedOnes) {
  const TOrderExample examples[] = {
      {2, {0, 1}, {0, 1}},
      {4, {0, 2, 1, 3}, {0, 2, 1, 1}},
      // Not bit reversal, which would end 3, 7.
      {8, {0, 4, 2, 6, 1, 5, 7, 3}, {0, 4, 2, 2, 1, 1, 5, 5}},
      {16,
       {0, 8, 4, 12, 2, 10, 14, 6, 1, 9, 5, 13, 15, 7, 3, 11},
       {0, 8, 4, 4, 2, 2, 10, 10, 1, 1, 9, 9, 5, 5, 13, 13}},
  };
  for (const TOrderExample &e : examples) {
    SCOPED_TRACE(e.n);
    const std::uint32_t *complexTable = FftFrequencyTables.GetComplexFrequencies(Log2(e.n));
    const std::uint32_t *realTable = FftFrequencyTables.GetRealFrequencies(Log2(e.n));
    EXPECT_EQ(std::vector<std::uint32_t>(complexTable, complexTable + e.n), e.complexOrder);
    EXPECT_EQ(std::vector<std::uint32_t>(realTable, realTable + e.n), e.realOrder);
    for (std::uint32_t p = 0; p < e.n; ++p) {
      EXPECT_EQ(ComplexFrequencyOfPosition(p, e.n), e.complexOrder[p]);
      EXPECT_EQ(RealFrequencyOfPosition(p, e.n), e.realOrder[p]);
    }
  }
}

TEST(FftFrequencyTables, RawGeneratorLeavesNegativeValuesUnmasked) {
  std::uint32_t raw[8] = {};
  GenerateComplexFrequencies(raw, 8, 1, 0);
  const std::int32_t expected[8] = {0, 4, 2, -2, 1, 5, -1, 3};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(std::int32_t(raw[p]), expected[p]) << p;
  }
}

TEST(FftFrequencyTables, EveryTableFollowsItsRecursion) {
  for (std::uint32_t n : Sizes) {
    SCOPED_TRACE(n);
    const std::uint32_t *complexTable = FftFrequencyTables.GetComplexFrequencies(Log2(n));
    const std::uint32_t *realTable = FftFrequencyTables.GetRealFrequencies(Log2(n));
    std::vector<std::uint32_t> generated(n);
    GenerateComplexFrequencies(generated.data(), n, 1, 0);
    std::vector<std::uint32_t> filledReal(n);
    FillRealFrequencyTable(filledReal.data(), n);
    std::vector<bool> seen(n, false);
    for (std::uint32_t p = 0; p < n; ++p) {
      const std::uint32_t phi = Phi(p, n);
      ASSERT_EQ(complexTable[p], phi) << p;
      ASSERT_EQ(generated[p] & (n - 1), phi) << p;
      ASSERT_EQ(ComplexFrequencyOfPosition(p, n), phi) << p;
      ASSERT_EQ(realTable[p], Psi(p, n)) << p;
      ASSERT_EQ(filledReal[p], Psi(p, n)) << p;
      ASSERT_EQ(RealFrequencyOfPosition(p, n), Psi(p, n)) << p;
      seen[phi] = true;
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
    EXPECT_EQ(complexTable[0], 0u);
    EXPECT_EQ(complexTable[1], n / 2);
    EXPECT_EQ(realTable[0], 0u);
    EXPECT_EQ(realTable[1], n / 2);
    for (std::uint32_t m = 1; m < n / 2; ++m) {
      ASSERT_EQ(realTable[2 * m], realTable[2 * m + 1]) << m;
    }
  }
}

TEST(FftFrequencyTables, TablesSitInTheirStorageAndOutOfRangeSizesHaveNone) {
  const auto *base = reinterpret_cast<const char *>(&FftFrequencyTables);
  constexpr std::size_t complexStorageBytes = 16384 * sizeof(std::uint32_t);
  for (std::uint32_t k = 1; k <= 13; ++k) {
    const std::uint32_t n = 1u << k;
    EXPECT_EQ(reinterpret_cast<const char *>(FftFrequencyTables.GetComplexFrequencies(k)) - base,
              std::ptrdiff_t(n * sizeof(std::uint32_t)));
    EXPECT_EQ(reinterpret_cast<const char *>(FftFrequencyTables.GetRealFrequencies(k)) - base,
              std::ptrdiff_t(complexStorageBytes + (n - 2) * sizeof(std::uint32_t)));
  }
  EXPECT_EQ(sizeof(TFftFrequencyTables),
            (16384 + 16382) * sizeof(std::uint32_t) + 28 * sizeof(void *));
  EXPECT_EQ(FftFrequencyTables.GetComplexFrequencies(0), nullptr);
  EXPECT_EQ(FftFrequencyTables.GetRealFrequencies(0), nullptr);
  EXPECT_EQ(FftFrequencyTables.GetComplexFrequencies(14), nullptr);
  EXPECT_EQ(FftFrequencyTables.GetRealFrequencies(14), nullptr);
  EXPECT_EQ(FftFrequencyTables.GetComplexFrequencies(0xFFFFFFFFu), nullptr);
}

} // namespace
} // namespace Qelvane
