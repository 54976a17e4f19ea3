#include "core3d/fft/QuadFftReal.h"

#include "core3d/fft/QuadFftScaling.h"
#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane {
namespace {

using namespace FftTest;

TEST(QuadFftReal, PackedOrderOfSizesEightAndSixteen) {
  // (X0, X4), X2, X1, X5 and (X0, X8), X4, X2, X10, X1, X9, X5, X13.
  const std::uint32_t order8[] = {2, 1, 5};
  const std::uint32_t order16[] = {4, 2, 10, 1, 9, 5, 13};
  for (std::uint32_t p = 1; p < 4; ++p) {
    EXPECT_EQ(Psi(2 * p, 8), order8[p - 1]);
  }
  for (std::uint32_t p = 1; p < 8; ++p) {
    EXPECT_EQ(Psi(2 * p, 16), order16[p - 1]);
  }
  // Sample layout of size 8: the vectors hold x0, x4, x1, x5, x2, x6, x3, x7.
  TQuadArray a(4);
  WriteSamples(a.data(), {0, 1, 2, 3, 4, 5, 6, 7}, 1);
  const float layout[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  for (int v = 0; v < 8; ++v) {
    EXPECT_EQ(v % 2 == 0 ? a[v / 2].re[1] : a[v / 2].im[1], layout[v]);
  }
}

TEST(QuadFftReal, ConstantAlternatingAndSingleWaves) {
  for (const TSizeKernels &size : SizeKernels) {
    SCOPED_TRACE(size.n);
    const std::uint32_t n = size.n;
    std::vector<long double> constant(n, 3), alternating(n);
    for (std::uint32_t t = 0; t < n; ++t) {
      alternating[t] = t % 2 == 0 ? 3 : -3;
    }
    TQuadArray a(n / 2);
    WriteSamples(a.data(), constant, 0);
    WriteSamples(a.data(), alternating, 2);
    size.realForward(a.data());
    EXPECT_EQ(a[0].re[0], 3.0f * n);
    EXPECT_EQ(a[0].im[0], 0.0f);
    EXPECT_EQ(a[0].re[2], 0.0f);
    EXPECT_EQ(a[0].im[2], 3.0f * n);
    for (std::uint32_t p = 1; p < n / 2; ++p) {
      ASSERT_EQ(a[p].re[0], 0.0f) << p;
      ASSERT_EQ(a[p].im[0], 0.0f) << p;
      ASSERT_EQ(a[p].re[2], 0.0f) << p;
      ASSERT_EQ(a[p].im[2], 0.0f) << p;
    }
  }

  // Frequency 1 of size 8 sits in element 2: a cosine gives 4 in its real part, a sine +4 in its
  // imaginary part (positive exponent).
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<long double> cosine(8), sine(8);
  for (int t = 0; t < 8; ++t) {
    cosine[t] = std::cos(2 * pi * t / 8);
    sine[t] = std::sin(2 * pi * t / 8);
  }
  TQuadArray a(4);
  WriteSamples(a.data(), cosine, 0);
  WriteSamples(a.data(), sine, 3);
  QuadFftRealForward8(a.data());
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(a[p].re[0], p == 2 ? 4.0f : 0.0f, 1e-6f) << p;
    EXPECT_NEAR(a[p].im[0], 0.0f, 1e-6f) << p;
    EXPECT_NEAR(a[p].re[3], 0.0f, 1e-6f) << p;
    EXPECT_NEAR(a[p].im[3], p == 2 ? 4.0f : 0.0f, 1e-6f) << p;
  }
}

TEST(QuadFftReal, LeavesOfSizesTwoAndFour) {
  // Forward 4: (x0, x2), (x1, x3) to (X0, X2), (re X1, im X1).
  TQuadArray a(2);
  a[0] = {{1, 0, 0, 0}, {-7, 0, 0, 0}};
  a[1] = {{5, 0, 0, 0}, {11, 0, 0, 0}};
  QuadFftRealForward4(a.data());
  EXPECT_EQ(a[0].re[0], 1 - 7 + 5 + 11);
  EXPECT_EQ(a[0].im[0], (1 - 7) - (5 + 11));
  EXPECT_EQ(a[1].re[0], 1 + 7);
  EXPECT_EQ(a[1].im[0], 5 - 11);

  // Inverse 4 from (Y0, Y1), (c, d): ((Y0 + Y1) ± c) and ((Y0 − Y1) ± d).
  a[0] = {{2, 0, 0, 0}, {9, 0, 0, 0}};
  a[1] = {{-3, 0, 0, 0}, {4, 0, 0, 0}};
  QuadFftRealInverse4(a.data());
  EXPECT_EQ(a[0].re[0], 11 - 3);
  EXPECT_EQ(a[0].im[0], 11 + 3);
  EXPECT_EQ(a[1].re[0], -7 + 4);
  EXPECT_EQ(a[1].im[0], -7 - 4);

  TQuadArray b(1);
  b[0] = {{1, 2, -3, 0.5f}, {4, -5, 6, 8}};
  const TFftQuadComplex before = b[0];
  QuadFftRealForward2(b.data());
  QuadFftRealForward2(b.data());
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(b[0].re[lane], 2 * before.re[lane]);
    EXPECT_EQ(b[0].im[lane], 2 * before.im[lane]);
  }
}

TEST(QuadFftReal, EverySizeAndLaneMatchesTheLongDoubleTransform) {
  std::mt19937 random(11);
  for (const TSizeKernels &size : SizeKernels) {
    const std::uint32_t n = size.n;
    SCOPED_TRACE(n);
    TQuadArray a(n / 2);
    FillRandom(a.data(), n / 2, random);
    std::vector<long double> samples[4];
    Sequence expected[4];
    for (int lane = 0; lane < 4; ++lane) {
      samples[lane] = ReadSamples(a.data(), n, lane);
      expected[lane] = PackedSpectrum(samples[lane]);
    }
    size.realForward(a.data());
    ExpectLanesNear(a, expected, ErrorBound(n), "forward");
    size.realScale(a.data());
    size.realInverse(a.data());
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_LE(RelativeRmsError(ReadSamples(a.data(), n, lane), samples[lane]), RoundTripBound(n))
          << "forward, scale, inverse, lane " << lane;
    }

    FillRandom(a.data(), n / 2, random);
    std::vector<long double> inverse[4];
    for (int lane = 0; lane < 4; ++lane) {
      inverse[lane] = RealInverseReference(ReadLane(a.data(), n / 2, lane));
    }
    size.realInverse(a.data());
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_LE(RelativeRmsError(ReadSamples(a.data(), n, lane), inverse[lane]), ErrorBound(n))
          << "inverse, lane " << lane;
    }
  }
}

TEST(QuadFftReal, LanesAreIndependentBitForBit) {
  std::mt19937 random(13);
  for (const TSizeKernels &size : SizeKernels) {
    SCOPED_TRACE(size.n);
    ExpectLaneZeroIndependent(size.realForward, size.n / 2, random);
    ExpectLaneZeroIndependent(size.realInverse, size.n / 2, random);
  }
}

} // namespace
} // namespace Qelvane
