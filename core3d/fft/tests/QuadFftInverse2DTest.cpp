#include "core3d/fft/QuadFftInverse2D.h"

#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Qelvane {
namespace {

using namespace FftTest;

// A 16-byte aligned output of count values between guards of eight values on each side.
template <class T> struct TGuardedOutput {
  static constexpr std::uint32_t Guard = 8;
  static constexpr T GuardValue = T(0x5A5A);

  explicit TGuardedOutput(std::uint32_t count) : values(count + 2 * Guard) {
    for (std::uint32_t i = 0; i < values.size(); ++i) {
      (reinterpret_cast<T *>(values.data()))[i] = GuardValue;
    }
  }
  T *data() { return reinterpret_cast<T *>(values.data()) + Guard; }
  T operator()(std::uint32_t x, std::uint32_t y, std::uint32_t n) const {
    return reinterpret_cast<const T *>(values.data())[Guard + x * n + y];
  }
  bool GuardsIntact(std::uint32_t count) const {
    const T *all = reinterpret_cast<const T *>(values.data());
    for (std::uint32_t i = 0; i < Guard; ++i) {
      if (all[i] != GuardValue || all[Guard + count + i] != GuardValue) {
        return false;
      }
    }
    return true;
  }
  bool Untouched(std::uint32_t count) const {
    const T *all = reinterpret_cast<const T *>(values.data());
    for (std::uint32_t i = 0; i < count + 2 * Guard; ++i) {
      if (all[i] != GuardValue) {
        return false;
      }
    }
    return true;
  }

  // 16-byte units, so that the values are 16-byte aligned.
  std::vector<TFftQuadComplex> values;
};

using TShortOutput = TGuardedOutput<std::int16_t>;
using THalfOutput = TGuardedOutput<Half>;

// Complex value at spectrum row r, column position x.
Complex SpectrumAt(const TQuadArray &s, std::uint32_t c, std::uint32_t r, std::uint32_t x) {
  const TFftQuadComplex &e = s[(r / 4) * c + x];
  return Complex(e.re[r % 4], e.im[r % 4]);
}

void SetSpectrum(TQuadArray &s, std::uint32_t c, std::uint32_t r, std::uint32_t x, Complex z) {
  TFftQuadComplex &e = s[(r / 4) * c + x];
  e.re[r % 4] = float(z.real());
  e.im[r % 4] = float(z.imag());
}

// Heights (x, y) of the field, by the definition: the complex inverse of each spectrum row over
// its columns (column position x holds frequency phi_c(x)), then for each x the real inverse of
// the column of packed values.
std::vector<long double> ReferenceHeights(const TQuadArray &s, std::uint32_t c, std::uint32_t n) {
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<Sequence> rowsOut(n / 2, Sequence(c));
  for (std::uint32_t r = 0; r < n / 2; ++r) {
    for (std::uint32_t x = 0; x < c; ++x) {
      Complex sum = 0;
      for (std::uint32_t p = 0; p < c; ++p) {
        const long double angle = -2 * pi * (long double)((Phi(p, c) * x) % c) / c;
        sum += SpectrumAt(s, c, r, p) * Complex(std::cos(angle), std::sin(angle));
      }
      rowsOut[r][x] = sum;
    }
  }
  std::vector<long double> heights(std::size_t(c) * n);
  for (std::uint32_t x = 0; x < c; ++x) {
    Sequence packed(n / 2);
    for (std::uint32_t r = 0; r < n / 2; ++r) {
      packed[r] = rowsOut[r][x];
    }
    const std::vector<long double> samples = RealInverseReference(packed);
    std::copy(samples.begin(), samples.end(), heights.begin() + std::size_t(x) * n);
  }
  return heights;
}

TQuadArray RandomSpectrum(std::uint32_t c, std::uint32_t n, std::mt19937 &random) {
  TQuadArray s(c * n / 8);
  FillRandom(s.data(), s.size(), random);
  return s;
}

TQuadArray Copy(const TQuadArray &s) {
  TQuadArray copy(s.size());
  std::copy(s.data(), s.data() + s.size(), copy.data());
  return copy;
}

TEST(QuadFftInverse2D, FrequencyZeroGivesTheSameHeightEverywhere) {
  const std::uint32_t c = 8, n = 32;
  const float norm = 10;
  TQuadArray s(c * n / 8);
  SetSpectrum(s, c, 0, 0, 1);
  TQuadArray t = Copy(s);
  TShortOutput shorts(c * n);
  THalfOutput halfs(c * n);
  QuadFftInverse2DToShort(shorts.data(), s.data(), c, n, norm);
  QuadFftInverse2DToHalf(halfs.data(), t.data(), c, n, norm);
  // 32767 / 10 = 3276.7.
  const float height = 32767.0f / norm;
  const Half half = FloatToHalf4(Vector4{height, 0, 0, 0}).x;
  for (std::uint32_t x = 0; x < c; ++x) {
    for (std::uint32_t y = 0; y < n; ++y) {
      ASSERT_EQ(shorts(x, y, n), 3277) << x << " " << y;
      ASSERT_EQ(halfs(x, y, n), half) << x << " " << y;
    }
  }
}

TEST(QuadFftInverse2D, SingleWavesAndRandomSpectraMatchTheLongDoubleInverse) {
  const long double pi = 3.141592653589793238462643383279502884L;
  struct TWave {
    std::uint32_t c, n, row, column;
  };
  // Row r ≥ 1 holds one complex value of frequency psi_n(2r); column position x frequency
  // phi_c(x): the height is cos(2π·(fx·x/c + fy·y/n)).
  for (TWave w :
       {TWave{4, 16, 1, 1}, TWave{8, 32, 5, 3}, TWave{16, 64, 17, 6}, TWave{32, 16, 7, 31}}) {
    SCOPED_TRACE(w.c * 1000 + w.row * 10 + w.column);
    TQuadArray s(w.c * w.n / 8);
    SetSpectrum(s, w.c, w.row, w.column, 1);
    TShortOutput out(w.c * w.n);
    QuadFftInverse2DToShort(out.data(), s.data(), w.c, w.n, 1.0f);
    const std::uint32_t fx = Phi(w.column, w.c), fy = Psi(2 * w.row, w.n);
    for (std::uint32_t x = 0; x < w.c; ++x) {
      for (std::uint32_t y = 0; y < w.n; ++y) {
        const long double phase =
            2 * pi * ((long double)((fx * x) % w.c) / w.c + (long double)((fy * y) % w.n) / w.n);
        ASSERT_NEAR(out(x, y, w.n), 32767 * std::cos(phase), 1.0) << x << " " << y;
      }
    }
  }

  std::mt19937 random(59);
  for (auto [c, n] : {std::pair{4u, 16u}, {16u, 32u}, {8u, 128u}, {64u, 16u}}) {
    SCOPED_TRACE(c * 10000 + n);
    TQuadArray s = RandomSpectrum(c, n, random), t = Copy(s);
    const std::vector<long double> heights = ReferenceHeights(s, c, n);
    const float norm = 8.0f * std::sqrt(float(c * n));
    const long double scale = 32767.0f / norm;
    TShortOutput shorts(c * n);
    THalfOutput halfs(c * n);
    QuadFftInverse2DToShort(shorts.data(), s.data(), c, n, norm);
    QuadFftInverse2DToHalf(halfs.data(), t.data(), c, n, norm);
    for (std::uint32_t x = 0; x < c; ++x) {
      for (std::uint32_t y = 0; y < n; ++y) {
        const long double expected = heights[std::size_t(x) * n + y] * scale;
        ASSERT_LT(std::abs(expected), 32767);
        ASSERT_NEAR(shorts(x, y, n), expected, 1.0) << x << " " << y;
        // A half float keeps 11 significant bits.
        ASSERT_NEAR(HalfToFloat(halfs(x, y, n)), expected, std::abs(expected) / 1024 + 1e-3)
            << x << " " << y;
      }
    }
  }
}

TEST(QuadFftInverse2D, OutOfRangeHeightsSaturateBySign) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct TCase {
    float height;
    std::int16_t asShort;
    Half asHalf;
  };
  const TCase cases[] = {
      {32768, 32767, 0x7800},    {40000, 32767, 0x78E2},  {-40000, -32768, 0xF8E2},
      {32767.5f, 32767, 0x7800}, {2.5f, 2, 0x4100},       {-3.5f, -4, 0xC300},
      {131008, 32767, 0x7FFF},   {131040, 32767, 0x7FFF}, {-1e30f, -32768, 0xFFFF},
      {nan, 0, 0x7FFF},          {inf, 32767, 0x7FFF},    {0, 0, 0x0000},
  };
  const std::uint32_t c = 4, n = 16;
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.height);
    // Frequency (0, 0) alone gives its value at every height; 32767 / 32767 scales by one.
    TQuadArray s(c * n / 8), t(c * n / 8);
    SetSpectrum(s, c, 0, 0, k.height);
    SetSpectrum(t, c, 0, 0, k.height);
    TShortOutput shorts(c * n);
    THalfOutput halfs(c * n);
    QuadFftInverse2DToShort(shorts.data(), s.data(), c, n, 32767.0f);
    QuadFftInverse2DToHalf(halfs.data(), t.data(), c, n, 32767.0f);
    for (std::uint32_t i = 0; i < c * n; ++i) {
      ASSERT_EQ(shorts(0, i, 0), k.asShort) << i;
      if (!std::isnan(k.height)) {
        ASSERT_EQ(halfs(0, i, 0), k.asHalf) << i;
      }
    }
  }
}

TEST(QuadFftInverse2D, SmallestCallStaysInsideItsArrays) {
  // c = 4, n = 16: two row blocks, one column group; the spectrum array ends where its
  // allocation ends, and the output has guards on both sides.
  std::mt19937 random(61);
  const std::uint32_t c = 4, n = 16;
  TQuadArray s = RandomSpectrum(c, n, random), t = Copy(s);
  EXPECT_EQ(s.size() * 4, c * n / 2);
  TShortOutput shorts(c * n);
  THalfOutput halfs(c * n);
  QuadFftInverse2DToShort(shorts.data(), s.data(), c, n, 100.0f);
  QuadFftInverse2DToHalf(halfs.data(), t.data(), c, n, 100.0f);
  EXPECT_TRUE(shorts.GuardsIntact(c * n));
  EXPECT_TRUE(halfs.GuardsIntact(c * n));
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < c * n; ++i) {
    written += shorts(0, i, 0) != TShortOutput::GuardValue;
  }
  EXPECT_EQ(written, c * n);
}

TEST(QuadFftInverse2D, SizesWithoutKernelsWriteNothing) {
  struct TSizes {
    std::uint32_t c, n;
  };
  std::mt19937 random(67);
  for (TSizes z : {TSizes{2, 8}, TSizes{2, 16}, TSizes{4, 8}, TSizes{4, 48}, TSizes{12, 16},
                   TSizes{16384, 16}, TSizes{4, 16384}, TSizes{0, 0}}) {
    SCOPED_TRACE(z.c * 100000 + z.n);
    TQuadArray s = RandomSpectrum(4, 16, random), before = Copy(s);
    TShortOutput shorts(64);
    THalfOutput halfs(64);
    QuadFftInverse2DToShort(shorts.data(), s.data(), z.c, z.n, 1.0f);
    QuadFftInverse2DToHalf(halfs.data(), s.data(), z.c, z.n, 1.0f);
    EXPECT_TRUE(shorts.Untouched(64));
    EXPECT_TRUE(halfs.Untouched(64));
    EXPECT_EQ(std::memcmp(s.data(), before.data(), s.size() * sizeof(TFftQuadComplex)), 0);
  }
}

TEST(QuadFftInverse2D, ColumnBlockComesFromTheStackUpToLength1024) {
  for (auto [n, fromAllocator] : {std::pair{1024u, false}, {2048u, true}}) {
    SCOPED_TRACE(n);
    const std::uint32_t c = 4;
    TQuadArray s(c * n / 8);
    SetSpectrum(s, c, 0, 0, 1);
    TShortOutput out(c * n);
    const TScratchProbe probe;
    QuadFftInverse2DToShort(out.data(), s.data(), c, n, 32767.0f);
    EXPECT_EQ(probe.ScratchCameFromAllocator(), fromAllocator);
    EXPECT_TRUE(probe.AllocatorRestored());
    EXPECT_EQ(out(3, n - 1, n), 1);
  }
}

TEST(QuadFftInverse2D, StoresPlaceLowAndHighValuesOfEachRow) {
  alignas(16) float lo[4][4], hi[4][4];
  alignas(16) const float scale[4] = {2, 2, 2, 2};
  for (int i = 0; i < 4; ++i) {
    for (int v = 0; v < 4; ++v) {
      lo[i][v] = float(100 * i + v);
      hi[i][v] = float(100 * i + 4 + v);
    }
  }
  alignas(16) std::int16_t shorts[4][16] = {};
  Half halfs[4][16] = {};
  StoreQuadColumnsAsShort(8, shorts[0], shorts[1], shorts[2], shorts[3], lo[0], lo[1], lo[2], lo[3],
                          hi[0], hi[1], hi[2], hi[3], scale);
  StoreQuadColumnsAsHalf(8, halfs[0], halfs[1], halfs[2], halfs[3], lo[0], lo[1], lo[2], lo[3],
                         hi[0], hi[1], hi[2], hi[3], scale);
  for (int i = 0; i < 4; ++i) {
    for (int v = 0; v < 16; ++v) {
      const float expected = v < 8 ? 0.0f : 2.0f * float(100 * i + v - 8);
      EXPECT_EQ(shorts[i][v], std::int16_t(expected)) << i << " " << v;
      EXPECT_EQ(HalfToFloat(halfs[i][v]), expected) << i << " " << v;
    }
  }
}

// The half stores equal FloatToHalf4 on every group: their fast case for zero and normal half
// magnitudes, FloatToHalf4 itself for the rest.
TEST(QuadFftInverse2D, HalfStoresEqualFloatToHalf4) {
  std::vector<float> values = {
      0.0f,
      -0.0f,
      std::bit_cast<float>(0x38800000u), // 2^-14, the smallest normal half
      std::bit_cast<float>(0x387FFFFFu),
      std::bit_cast<float>(0x33000000u), // 2^-25
      std::bit_cast<float>(0x33000001u),
      std::bit_cast<float>(0x47FFEFFFu), // 131,039.9921875, the largest rounding to 0x7FFF
      std::bit_cast<float>(0x47FFF000u),
      131008.0f,
      65504.0f,
      65520.0f,
      1.0f,
      1.0f + 1.0f / 2048,
      1.0f + 3.0f / 2048,
      std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
  };
  const std::size_t boundaries = values.size();
  for (std::size_t i = 0; i < boundaries; ++i) {
    values.push_back(-values[i]);
  }
  // Sampled groups of four: mostly within the fast range (exponents of normal halves), some
  // from every bit pattern.
  std::mt19937 random(71);
  constexpr std::size_t kSampled = 10'000'000;
  while (values.size() < kSampled) {
    const bool anyPattern = random() % 4 == 0;
    for (int v = 0; v < 4; ++v) {
      std::uint32_t bits = std::uint32_t(random());
      if (!anyPattern) {
        bits = (bits & 0x807FFFFFu) | ((113u + bits % 31u) << 23);
      }
      values.push_back(std::bit_cast<float>(bits));
    }
  }
  while (values.size() % 32 != 0) {
    values.push_back(1.0f);
  }
  alignas(16) const float one[4] = {1, 1, 1, 1};
  alignas(16) float lanes[8][4];
  Half out[4][8];
  for (std::size_t base = 0; base < values.size(); base += 32) {
    std::memcpy(lanes, &values[base], sizeof(lanes));
    StoreQuadColumnsAsHalf(0, out[0], out[1], out[2], out[3], lanes[0], lanes[1], lanes[2],
                           lanes[3], lanes[4], lanes[5], lanes[6], lanes[7], one);
    for (int row = 0; row < 4; ++row) {
      for (int group = 0; group < 2; ++group) {
        const float *v = lanes[row + 4 * group];
        const Half4 expected = FloatToHalf4(Vector4{v[0], v[1], v[2], v[3]});
        const Half *got = &out[row][4 * group];
        ASSERT_TRUE(got[0] == expected.x && got[1] == expected.y && got[2] == expected.z &&
                    got[3] == expected.w)
            << base << " " << row << " " << group;
      }
    }
  }
}

} // namespace
} // namespace Qelvane
