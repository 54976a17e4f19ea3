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
  for (const TSizeKernels &size : SizeKernels) {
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
  for (const TSizeKernels &size : SizeKernels) {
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

TEST(QuadFftComplex, EverySizeAndLaneMatchesTheLongDoubleTransform) {
  std::mt19937 random(1);
  for (const TSizeKernels &size : SizeKernels) {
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
    const TSizeKernels &half = KernelsOfSize(n / 2), &quarter = KernelsOfSize(n / 4);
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
  for (const TSizeKernels &size : SizeKernels) {
    SCOPED_TRACE(size.n);
    ExpectLaneZeroIndependent(size.forward, size.n, random);
    ExpectLaneZeroIndependent(size.inverse, size.n, random);
  }
}

} // namespace
} // namespace Qelvane
