#include "core3d/fft/QuadFftScaling.h"

#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftReal.h"
#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qelvane {
namespace {

using namespace FftTest;

// Every float of the element set to a running count from start.
void FillCounting(TFftQuadComplex &e, float start) {
  for (int lane = 0; lane < 4; ++lane) {
    e.re[lane] = start + float(lane);
    e.im[lane] = start + 4 + float(lane);
  }
}

void ExpectScaled(const TFftQuadComplex &e, float start, float factor) {
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(e.re[lane], (start + float(lane)) * factor);
    EXPECT_EQ(e.im[lane], (start + 4 + float(lane)) * factor);
  }
}

TEST(QuadFftScaling, ScalesTouchTheirElementsOnly) {
  // Scale4 on the floats 1 to 32 gives 0.25 to 8; the element after stays.
  TQuadArray a(5);
  for (std::uint32_t i = 0; i < 5; ++i) {
    FillCounting(a[i], 1 + 8.0f * float(i));
  }
  QuadFftScale4(a.data());
  for (std::uint32_t i = 0; i < 4; ++i) {
    ExpectScaled(a[i], 1 + 8.0f * float(i), 0.25f);
  }
  EXPECT_EQ(a[0].re[0], 0.25f);
  EXPECT_EQ(a[3].im[3], 8.0f);
  ExpectScaled(a[4], 33, 1);

  TQuadArray b(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    FillCounting(b[i], 8.0f * float(i));
  }
  QuadFftScale2(b.data());
  ExpectScaled(b[0], 0, 0.5f);
  ExpectScaled(b[1], 8, 0.5f);
  ExpectScaled(b[2], 16, 1);

  // RealScale8: element 0 times 1/8, elements 1 to 3 times 1/4.
  TQuadArray c(5);
  for (std::uint32_t i = 0; i < 5; ++i) {
    FillCounting(c[i], 8.0f * float(i));
  }
  QuadFftRealScale8(c.data());
  ExpectScaled(c[0], 0, 0.125f);
  for (std::uint32_t i = 1; i < 4; ++i) {
    ExpectScaled(c[i], 8.0f * float(i), 0.25f);
  }
  ExpectScaled(c[4], 32, 1);
}

// Elements first to last − 1 of a hold before·b, complex products per lane.
void ExpectComplexProducts(const TQuadArray &a, const TQuadArray &before, const TQuadArray &b,
                           std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t k = first; k < last; ++k) {
    for (int lane = 0; lane < 4; ++lane) {
      const float ar = before[k].re[lane], ai = before[k].im[lane];
      const float br = b[k].re[lane], bi = b[k].im[lane];
      EXPECT_EQ(a[k].re[lane], ar * br - ai * bi) << k << " lane " << lane;
      EXPECT_EQ(a[k].im[lane], ar * bi + ai * br) << k << " lane " << lane;
    }
  }
}

TEST(QuadFftScaling, ProductsOfElements) {
  TQuadArray a(5), b(4);
  std::mt19937 random(17);
  FillRandom(a.data(), 5, random);
  FillRandom(b.data(), 4, random);
  const TQuadArray before(5);
  std::copy(a.data(), a.data() + 5, before.data());
  // RealMultiply8: element 0 as (a.re·b.re, a.im·b.im), elements 1 to 3 complex products.
  QuadFftRealMultiply8(a.data(), b.data());
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(a[0].re[lane], before[0].re[lane] * b[0].re[lane]);
    EXPECT_EQ(a[0].im[lane], before[0].im[lane] * b[0].im[lane]);
  }
  ExpectComplexProducts(a, before, b, 1, 4);
  EXPECT_EQ(std::memcmp(&a[4], &before[4], sizeof(TFftQuadComplex)), 0);

  // Multiply2 does both elements.
  std::copy(before.data(), before.data() + 5, a.data());
  QuadFftMultiply2(a.data(), b.data());
  ExpectComplexProducts(a, before, b, 0, 2);
  EXPECT_EQ(std::memcmp(&a[2], &before[2], sizeof(TFftQuadComplex)), 0);
}

// The cyclic convolution of two sequences, through the long-double transform.
Sequence CyclicConvolution(const Sequence &x, const Sequence &y) {
  const Sequence fx = LongDoubleDft(x, +1), fy = LongDoubleDft(y, +1);
  Sequence product(x.size());
  for (std::size_t f = 0; f < x.size(); ++f) {
    product[f] = fx[f] * fy[f] / (long double)x.size();
  }
  return LongDoubleDft(product, -1);
}

TEST(QuadFftScaling, ImpulseProductsAndConvolutionsOfEverySize) {
  std::mt19937 random(19);
  for (const TSizeKernels &size : SizeKernels) {
    const std::uint32_t n = size.n;
    SCOPED_TRACE(n);
    // Complex: forward, times the forward of a unit impulse (all ones), scaled inverse.
    TQuadArray a(n), b(n), impulse(n);
    FillRandom(a.data(), n, random);
    FillRandom(b.data(), n, random);
    Sequence x[4], convolution[4];
    for (int lane = 0; lane < 4; ++lane) {
      x[lane] = ReadLane(a.data(), n, lane);
      convolution[lane] = CyclicConvolution(x[lane], ReadLane(b.data(), n, lane));
      impulse[0].re[lane] = 1;
    }
    TQuadArray c(n);
    std::copy(a.data(), a.data() + n, c.data());
    size.forward(c.data());
    size.forward(impulse.data());
    size.multiply(c.data(), impulse.data());
    size.inverseScaled(c.data());
    ExpectLanesNear(c, x, RoundTripBound(n), "complex impulse");

    size.forward(a.data());
    size.forward(b.data());
    size.multiply(a.data(), b.data());
    size.inverseScaled(a.data());
    ExpectLanesNear(a, convolution, 3 * ErrorBound(n), "complex convolution");

    // Real: the same in packed spectra.
    TQuadArray r(n / 2), s(n / 2), realImpulse(n / 2);
    FillRandom(r.data(), n / 2, random);
    FillRandom(s.data(), n / 2, random);
    std::vector<long double> samples[4], realConvolution[4];
    for (int lane = 0; lane < 4; ++lane) {
      samples[lane] = ReadSamples(r.data(), n, lane);
      const std::vector<long double> other = ReadSamples(s.data(), n, lane);
      const Sequence full = CyclicConvolution(Sequence(samples[lane].begin(), samples[lane].end()),
                                              Sequence(other.begin(), other.end()));
      for (const Complex &z : full) {
        realConvolution[lane].push_back(z.real());
      }
      realImpulse[0].re[lane] = 1;
    }
    TQuadArray t(n / 2);
    std::copy(r.data(), r.data() + n / 2, t.data());
    size.realForward(t.data());
    size.realForward(realImpulse.data());
    size.realMultiply(t.data(), realImpulse.data());
    size.realInverseScaled(t.data());
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_LE(RelativeRmsError(ReadSamples(t.data(), n, lane), samples[lane]), RoundTripBound(n))
          << "real impulse, lane " << lane;
    }

    size.realForward(r.data());
    size.realForward(s.data());
    size.realMultiply(r.data(), s.data());
    size.realInverseScaled(r.data());
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_LE(RelativeRmsError(ReadSamples(r.data(), n, lane), realConvolution[lane]),
                3 * ErrorBound(n))
          << "real convolution, lane " << lane;
    }
  }
}

} // namespace
} // namespace Qelvane
