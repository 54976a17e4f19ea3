#include "core3d/fft/QuadFftComplex.h"

#include "core3d/fft/QuadFftTwiddles.h"
#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using namespace FftTest;

using TKernel = void (*)(TFftQuadComplex *);

struct TComplexSize {
  std::uint32_t n;
  TKernel forward;
  TKernel inverse;
};

// Size 2 is its own inverse.
const TComplexSize ComplexSizes[] = {
    {2, QuadFftForward2, QuadFftForward2},          {4, QuadFftForward4, QuadFftInverse4},
    {8, QuadFftForward8, QuadFftInverse8},          {16, QuadFftForward16, QuadFftInverse16},
    {32, QuadFftForward32, QuadFftInverse32},       {64, QuadFftForward64, QuadFftInverse64},
    {128, QuadFftForward128, QuadFftInverse128},    {256, QuadFftForward256, QuadFftInverse256},
    {512, QuadFftForward512, QuadFftInverse512},    {1024, QuadFftForward1024, QuadFftInverse1024},
    {2048, QuadFftForward2048, QuadFftInverse2048}, {4096, QuadFftForward4096, QuadFftInverse4096},
    {8192, QuadFftForward8192, QuadFftInverse8192},
};

const TComplexSize &KernelsOfSize(std::uint32_t n) {
  return ComplexSizes[__builtin_ctz(n) - 1];
}

// The accuracy every transform must reach: a single-precision radix-2 FFT stays near
// 1.2e-8 × log2 N.
double ErrorBound(std::uint32_t n) {
  return 5e-8 * __builtin_ctz(n);
}
// A round trip is two transforms.
double RoundTripBound(std::uint32_t n) {
  return 2 * ErrorBound(n);
}

// The sequence in scrambled order: position p holds the value of frequency phi_N(p).
Sequence Scrambled(const Sequence &spectrum) {
  const std::uint32_t n = std::uint32_t(spectrum.size());
  Sequence out(n);
  for (std::uint32_t p = 0; p < n; ++p) {
    out[p] = spectrum[Phi(p, n)];
  }
  return out;
}

Sequence Unscrambled(const Sequence &positions) {
  const std::uint32_t n = std::uint32_t(positions.size());
  Sequence out(n);
  for (std::uint32_t p = 0; p < n; ++p) {
    out[Phi(p, n)] = positions[p];
  }
  return out;
}

Sequence Times(const Sequence &x, long double factor) {
  Sequence out(x);
  for (auto &z : out) {
    z *= factor;
  }
  return out;
}

TEST(QuadFftComplex, ReferenceFftEqualsTheDirectSum) {
  std::mt19937 random(7);
  for (std::uint32_t n : {2u, 4u, 8u, 16u, 64u}) {
    const Sequence x = RandomSequence(n, random);
    for (int sign : {1, -1}) {
      EXPECT_LT(RelativeRmsError(LongDoubleDft(x, sign), DirectDft(x, sign)), 1e-17) << n;
    }
  }
}

TEST(QuadFftComplex, SingleWavesOfSizeEight) {
  const long double pi = 3.141592653589793238462643383279502884L;
  struct TWave {
    int sign;
    std::uint32_t position;
  };
  // With the positive exponent a component exp(2πi·f·n/N) shows at frequency N − f.
  for (TWave wave : {TWave{+1, 5}, TWave{-1, 7}}) {
    TQuadArray a(8);
    for (std::uint32_t t = 0; t < 8; ++t) {
      const long double angle = wave.sign * 2 * pi * 3 * t / 8;
      a[t].re[1] = float(std::cos(angle));
      a[t].im[1] = float(std::sin(angle));
    }
    QuadFftForward8(a.data());
    for (std::uint32_t p = 0; p < 8; ++p) {
      EXPECT_NEAR(a[p].re[1], p == wave.position ? 8.0f : 0.0f, 1e-5f) << p;
      EXPECT_NEAR(a[p].im[1], 0.0f, 1e-5f) << p;
    }
  }
}

TEST(QuadFftComplex, SumAndAlternatingSumAreExactForSmallIntegers) {
  for (const TComplexSize &size : ComplexSizes) {
    SCOPED_TRACE(size.n);
    TQuadArray a(size.n);
    float sum = 0, alternating = 0;
    for (std::uint32_t t = 0; t < size.n; ++t) {
      const float v = float(int(t % 7) - 3);
      a[t].re[0] = v;
      a[t].im[0] = -2 * v;
      sum += v;
      alternating += (t % 2 == 0) ? v : -v;
    }
    size.forward(a.data());
    EXPECT_EQ(a[0].re[0], sum);
    EXPECT_EQ(a[0].im[0], -2 * sum);
    EXPECT_EQ(a[1].re[0], alternating);
    EXPECT_EQ(a[1].im[0], -2 * alternating);
  }
}

TEST(QuadFftComplex, ImpulseAndConstantStayInTheirLane) {
  for (const TComplexSize &size : ComplexSizes) {
    SCOPED_TRACE(size.n);
    // A unit impulse at sample 0 of lane 2 gives all ones there, and the frequency-0 position
    // of the inverse gives all ones too.
    for (TKernel kernel : {size.forward, size.inverse}) {
      TQuadArray a(size.n);
      a[0].re[2] = 1.0f;
      kernel(a.data());
      for (std::uint32_t p = 0; p < size.n; ++p) {
        for (int lane = 0; lane < 4; ++lane) {
          ASSERT_EQ(a[p].re[lane], lane == 2 ? 1.0f : 0.0f) << p << " lane " << lane;
          ASSERT_EQ(a[p].im[lane], 0.0f) << p << " lane " << lane;
        }
      }
    }
  }
}

TEST(QuadFftComplex, LeavesOfSizesTwoAndFour) {
  TQuadArray a(4);
  const float x[4][2] = {{1, 2}, {3, -5}, {7, 11}, {-13, 17}};
  for (int i = 0; i < 4; ++i) {
    a[i].re[3] = x[i][0];
    a[i].im[3] = x[i][1];
  }
  QuadFftForward4(a.data());
  // x0 + x1 + x2 + x3, (x0 + x2) − (x1 + x3), (x0 − x2) + i(x1 − x3), (x0 − x2) − i(x1 − x3).
  const float expected[4][2] = {{-2, 25}, {18, 1}, {-6 + 22, -9 + 16}, {-6 - 22, -9 - 16}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a[i].re[3], expected[i][0]) << i;
    EXPECT_EQ(a[i].im[3], expected[i][1]) << i;
  }

  TQuadArray b(2);
  b[0] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  b[1] = {{-1, 0.5f, 9, 0}, {2, 3, -4, 1}};
  const TFftQuadComplex before0 = b[0], before1 = b[1];
  QuadFftForward2(b.data());
  QuadFftForward2(b.data());
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(b[0].re[lane], 2 * before0.re[lane]);
    EXPECT_EQ(b[0].im[lane], 2 * before0.im[lane]);
    EXPECT_EQ(b[1].re[lane], 2 * before1.re[lane]);
    EXPECT_EQ(b[1].im[lane], 2 * before1.im[lane]);
  }
}

// Each lane of the array within the bound of its expected sequence.
void ExpectLanesNear(const TQuadArray &a, const Sequence (&expected)[4], double bound,
                     const char *what) {
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_LE(RelativeRmsError(ReadLane(a.data(), a.size(), lane), expected[lane]), bound)
        << what << ", lane " << lane;
  }
}

TEST(QuadFftComplex, EverySizeAndLaneMatchesTheLongDoubleTransform) {
  std::mt19937 random(1);
  for (const TComplexSize &size : ComplexSizes) {
    const std::uint32_t n = size.n;
    SCOPED_TRACE(n);
    TQuadArray a(n);
    Sequence input[4], expected[4], scaled[4];
    FillRandom(a.data(), n, random);
    for (int lane = 0; lane < 4; ++lane) {
      input[lane] = ReadLane(a.data(), n, lane);
      expected[lane] = Scrambled(LongDoubleDft(input[lane], +1));
      scaled[lane] = Times(input[lane], n);
    }
    size.forward(a.data());
    ExpectLanesNear(a, expected, ErrorBound(n), "forward");
    size.inverse(a.data());
    ExpectLanesNear(a, scaled, RoundTripBound(n), "forward then inverse");

    // The inverse reads the scrambled order and writes natural order.
    FillRandom(a.data(), n, random);
    for (int lane = 0; lane < 4; ++lane) {
      input[lane] = ReadLane(a.data(), n, lane);
      expected[lane] = LongDoubleDft(Unscrambled(input[lane]), -1);
      scaled[lane] = Times(input[lane], n);
    }
    size.inverse(a.data());
    ExpectLanesNear(a, expected, ErrorBound(n), "inverse");
    size.forward(a.data());
    ExpectLanesNear(a, scaled, RoundTripBound(n), "inverse then forward");
  }
}

// A full table of N/4 − 1 powers, as the passes below 1024 read.
TFftQuadVector FullTwiddleTable(std::uint32_t n) {
  const long double pi = 3.141592653589793238462643383279502884L;
  TFftQuadVector table(n / 4 - 1);
  for (std::uint32_t j = 0; j < table.size(); ++j) {
    const long double angle = 2 * pi * (j + 1) / n;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    table[j] = {{c, c, c, c}, {s, s, s, s}};
  }
  return table;
}

TEST(QuadFftComplex, BigPassesAgreeWithAFullTablePass) {
  std::mt19937 random(3);
  for (std::uint32_t n : {1024u, 2048u, 4096u, 8192u}) {
    SCOPED_TRACE(n);
    const TFftQuadVector full = FullTwiddleTable(n);
    const TComplexSize &half = KernelsOfSize(n / 2), &quarter = KernelsOfSize(n / 4);
    TQuadArray kernel(n), composed(n);
    FillRandom(kernel.data(), n, random);
    std::copy(kernel.data(), kernel.data() + n, composed.data());
    KernelsOfSize(n).forward(kernel.data());
    QuadFftForwardPass(composed.data(), full.data(), n / 8);
    half.forward(composed.data());
    quarter.forward(composed.data() + n / 2);
    quarter.forward(composed.data() + 3 * n / 4);
    Sequence expected[4];
    for (int lane = 0; lane < 4; ++lane) {
      expected[lane] = ReadLane(composed.data(), n, lane);
    }
    ExpectLanesNear(kernel, expected, ErrorBound(n), "forward");

    FillRandom(kernel.data(), n, random);
    std::copy(kernel.data(), kernel.data() + n, composed.data());
    KernelsOfSize(n).inverse(kernel.data());
    half.inverse(composed.data());
    quarter.inverse(composed.data() + n / 2);
    quarter.inverse(composed.data() + 3 * n / 4);
    QuadFftInversePass(composed.data(), full.data(), n / 8);
    for (int lane = 0; lane < 4; ++lane) {
      expected[lane] = ReadLane(composed.data(), n, lane);
    }
    ExpectLanesNear(kernel, expected, ErrorBound(n), "inverse");
  }
}

// Lane 0's bits whatever the other lanes hold.
TEST(QuadFftComplex, LanesAreIndependentBitForBit) {
  std::mt19937 random(5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const TComplexSize &size : ComplexSizes) {
    SCOPED_TRACE(size.n);
    const Sequence x = RandomSequence(size.n, random);
    for (TKernel kernel : {size.forward, size.inverse}) {
      TQuadArray reference(size.n);
      WriteLane(reference.data(), x, 0);
      kernel(reference.data());
      for (int fill = 0; fill < 2; ++fill) {
        TQuadArray a(size.n);
        FillRandom(a.data(), size.n, random);
        for (std::uint32_t i = 0; fill == 1 && i < size.n; ++i) {
          for (int lane = 1; lane < 4; ++lane) {
            a[i].re[lane] = nan;
            a[i].im[lane] = nan;
          }
        }
        WriteLane(a.data(), x, 0);
        kernel(a.data());
        for (std::uint32_t i = 0; i < size.n; ++i) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i].re[0]),
                    std::bit_cast<std::uint32_t>(reference[i].re[0]))
              << i;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i].im[0]),
                    std::bit_cast<std::uint32_t>(reference[i].im[0]))
              << i;
        }
      }
    }
  }
}

} // namespace
} // namespace Qelvane
