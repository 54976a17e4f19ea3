#include "core3d/fft/FftFrequencyTables.h"
#include "core3d/fft/FftNaturalOrder.h"
#include "core3d/fft/FftSizeDispatch.h"
#include "core3d/fft/QuadFftBatch.h"
#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftScaling.h"
#include "core3d/fft/tests/FftTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Qelvane {
namespace {

using namespace FftTest;

using TComplexArray = std::vector<TFftComplex>;

TComplexArray RandomComplexArray(std::uint32_t n, std::mt19937 &random) {
  const Sequence x = RandomSequence(n, random);
  TComplexArray a(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    a[i] = {float(x[i].real()), float(x[i].imag())};
  }
  return a;
}

Sequence ToSequence(const TComplexArray &a) {
  Sequence x(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    x[i] = Complex(a[i].re, a[i].im);
  }
  return x;
}

TFftArrayRef RefOf(TComplexArray &a) {
  return {a.data(), std::uint32_t(a.size())};
}

bool SameBits(const TComplexArray &a, const TComplexArray &b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TFftComplex)) == 0);
}

bool SameBits(const TQuadArray &a, const TQuadArray &b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(TFftQuadComplex)) == 0;
}

// Four one-lane arrays and the four-array argument that names them.
struct TFourArrays {
  std::array<TComplexArray, 4> arrays;
  std::array<TFftArrayRef, 4> refs;

  explicit TFourArrays(std::uint32_t n) {
    for (int j = 0; j < 4; ++j) {
      arrays[j].assign(n, TFftComplex{-7.0f, -7.0f});
    }
    UpdateRefs();
  }
  void UpdateRefs() {
    for (int j = 0; j < 4; ++j) {
      refs[j] = RefOf(arrays[j]);
    }
  }
};

TEST(FftSizeDispatch, SlotsRunTheKernelsOfTheirSize) {
  EXPECT_EQ(QuadFftInverseBySize[0], nullptr);
  EXPECT_EQ(QuadFftRealInverseBySize[0], nullptr);
  EXPECT_EQ(QuadFftBatchInverseBySize[0], nullptr);
  EXPECT_EQ(QuadFftBatchInverseToShortBySize[0], nullptr);
  std::mt19937 random(23);
  for (std::uint32_t k = 1; k <= 13; ++k) {
    const TSizeKernels &size = SizeKernels[k - 1];
    SCOPED_TRACE(size.n);
    TQuadArray bySlot(size.n), direct(size.n);
    FillRandom(bySlot.data(), size.n, random);
    std::copy(bySlot.data(), bySlot.data() + size.n, direct.data());
    const TFftArrayRef complexRef{bySlot.data(), size.n};
    QuadFftInverseBySize[k](&complexRef);
    size.inverse(direct.data());
    EXPECT_TRUE(SameBits(bySlot, direct));

    TQuadArray realBySlot(size.n / 2), realDirect(size.n / 2);
    FillRandom(realBySlot.data(), size.n / 2, random);
    std::copy(realBySlot.data(), realBySlot.data() + size.n / 2, realDirect.data());
    const TFftArrayRef realRef{realBySlot.data(), size.n / 2};
    QuadFftRealInverseBySize[k](&realRef);
    size.realInverse(realDirect.data());
    EXPECT_TRUE(SameBits(realBySlot, realDirect));

    // The scaled inverse by size index.
    FillRandom(bySlot.data(), size.n, random);
    std::copy(bySlot.data(), bySlot.data() + size.n, direct.data());
    QuadFftInverseScaledBySize(bySlot.data(), k);
    size.inverseScaled(direct.data());
    EXPECT_TRUE(SameBits(bySlot, direct));
  }

  // Slot 1: (a0, a1) → (a0 + a1, a0 − a1), and for the real table (r, i) → (r + i, r − i).
  TQuadArray pair(2);
  pair[0] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  pair[1] = {{10, 20, 30, 40}, {-1, -2, -3, -4}};
  const TFftArrayRef pairRef{pair.data(), 2};
  QuadFftInverseBySize[1](&pairRef);
  EXPECT_EQ(pair[0].re[2], 33.0f);
  EXPECT_EQ(pair[0].im[2], 4.0f);
  EXPECT_EQ(pair[1].re[2], -27.0f);
  EXPECT_EQ(pair[1].im[2], 10.0f);
  const TFftArrayRef singleRef{pair.data(), 1};
  QuadFftRealInverseBySize[1](&singleRef);
  EXPECT_EQ(pair[0].re[2], 37.0f);
  EXPECT_EQ(pair[0].im[2], 29.0f);
}

TEST(FftSizeDispatch, SizeIndicesOutsideTheTablesDoNothing) {
  std::mt19937 random(29);
  TQuadArray a(16), before(16);
  FillRandom(a.data(), 16, random);
  std::copy(a.data(), a.data() + 16, before.data());
  for (std::uint32_t k : {0u, 14u, 32u, 0xFFFFFFFFu}) {
    QuadFftInverseScaledBySize(a.data(), k);
    EXPECT_TRUE(SameBits(a, before)) << k;
  }
  EXPECT_EQ(FftSizeIndex(2), 1u);
  EXPECT_EQ(FftSizeIndex(8192), 13u);
  for (std::uint32_t count : {0u, 1u, 3u, 12u, 16384u, 0x80000000u}) {
    EXPECT_EQ(FftSizeIndex(count), 0u) << count;
  }
}

TEST(QuadFftBatch, OneHotInputsGiveScaledWavesInTheirOwnArray) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const std::uint32_t frequencies[4] = {0, 1, 3, 7};
  for (int entry = 0; entry < 3; ++entry) {
    TFourArrays in(8), out(8);
    for (int j = 0; j < 4; ++j) {
      in.arrays[j].assign(8, TFftComplex{0, 0});
      in.arrays[j][frequencies[j]] = {1, 0};
    }
    in.UpdateRefs();
    if (entry == 0) {
      QuadFftBatchInverse8(out.refs.data(), in.refs.data());
    } else if (entry == 1) {
      QuadFftBatchInverse(out.refs.data(), in.refs.data());
    } else {
      QuadFftBatchInverseBySize[3](out.refs.data(), in.refs.data());
    }
    for (int j = 0; j < 4; ++j) {
      for (std::uint32_t m = 0; m < 8; ++m) {
        const long double angle = -2 * pi * frequencies[j] * m / 8;
        EXPECT_NEAR(out.arrays[j][m].re, std::cos(angle) / 8, 1e-7) << entry << j << m;
        EXPECT_NEAR(out.arrays[j][m].im, std::sin(angle) / 8, 1e-7) << entry << j << m;
      }
    }
  }
}

TEST(QuadFftBatch, NaturalOrderForwardThenBatchInverseGivesTheInput) {
  std::mt19937 random(31);
  for (std::uint32_t n : Sizes) {
    SCOPED_TRACE(n);
    TFourArrays input(n), spectrum(n), output(n);
    for (int j = 0; j < 4; ++j) {
      input.arrays[j] = RandomComplexArray(n, random);
    }
    input.UpdateRefs();
    for (int j = 0; j < 4; ++j) {
      FftForwardNaturalOrder(&spectrum.refs[j], &input.refs[j]);
      EXPECT_LE(RelativeRmsError(ToSequence(spectrum.arrays[j]),
                                 LongDoubleDft(ToSequence(input.arrays[j]), +1)),
                ErrorBound(n))
          << j;
    }
    QuadFftBatchInverse(output.refs.data(), spectrum.refs.data());
    for (int j = 0; j < 4; ++j) {
      EXPECT_LE(RelativeRmsError(ToSequence(output.arrays[j]), ToSequence(input.arrays[j])),
                RoundTripBound(n))
          << j;
    }
  }
}

TEST(QuadFftBatch, ForwardFourInNaturalOrder) {
  std::mt19937 random(37);
  TFourArrays in(4), out(4);
  for (int j = 0; j < 4; ++j) {
    in.arrays[j] = RandomComplexArray(4, random);
  }
  in.UpdateRefs();
  QuadFftBatchForward4(out.refs.data(), in.refs.data());
  for (int j = 0; j < 4; ++j) {
    EXPECT_LE(RelativeRmsError(ToSequence(out.arrays[j]), DirectDft(ToSequence(in.arrays[j]), +1)),
              ErrorBound(4))
        << j;
  }
}

TEST(QuadFftBatch, InverseToShortRoundsAndSaturatesBySign) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Only frequency 0 set: every sample of the scaled inverse is that value.
  struct TCase {
    float value[4];
    std::int16_t expected[4];
  };
  const TCase cases[] = {
      {{40000, 3e9f, nan, -40000}, {32767, 32767, 0, -32768}},
      {{2.5f, 3.5f, -2.5f, 32767.4f}, {2, 4, -2, 32767}},
      {{32767.5f, -32768.5f, -1e30f, std::numeric_limits<float>::infinity()},
       {32767, -32768, -32768, 32767}},
  };
  constexpr std::uint32_t n = 8, stride = 6;
  for (const TCase &c : cases) {
    TQuadArray in(n);
    for (int lane = 0; lane < 4; ++lane) {
      in[0].re[lane] = c.value[lane] * n;
    }
    const TFftArrayRef ref{in.data(), n};
    for (int entry = 0; entry < 2; ++entry) {
      std::vector<std::int16_t> out(n * stride, 99);
      if (entry == 0) {
        QuadFftBatchInverseToShort8(out.data(), stride, &ref, 1.0f);
      } else {
        QuadFftBatchInverseToShortBySize[3](out.data(), stride, &ref, 1.0f);
      }
      for (std::uint32_t m = 0; m < n; ++m) {
        for (std::uint32_t i = 0; i < stride; ++i) {
          EXPECT_EQ(out[m * stride + i], i < 4 ? c.expected[i] : 99) << m << " " << i;
        }
      }
    }
  }

  // The scale multiplies the real parts of the natural-order inverse.
  TQuadArray in(4);
  in[1].re[0] = 4;
  const TFftArrayRef ref{in.data(), 4};
  std::int16_t out[16] = {};
  QuadFftBatchInverseToShort4(out, 4, &ref, 1000.0f);
  // Frequency 1 of size 4: cos(−2π·m/4) = 1, 0, −1, 0.
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[8], -1000);
  EXPECT_EQ(out[12], 0);
}

TEST(FftNaturalOrder, ForwardIsLaneZeroOfTheFourLaneForward) {
  std::mt19937 random(41);
  for (const TSizeKernels &size : SizeKernels) {
    const std::uint32_t n = size.n;
    SCOPED_TRACE(n);
    TComplexArray in = RandomComplexArray(n, random), out(n);
    TFftArrayRef inRef = RefOf(in), outRef = RefOf(out);
    FftForwardNaturalOrder(&outRef, &inRef);
    TQuadArray quad(n);
    FillRandom(quad.data(), n, random);
    WriteLane(quad.data(), ToSequence(in), 0);
    size.forward(quad.data());
    for (std::uint32_t p = 0; p < n; ++p) {
      const TFftComplex &got = out[Phi(p, n)];
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.re), std::bit_cast<std::uint32_t>(quad[p].re[0]));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.im), std::bit_cast<std::uint32_t>(quad[p].im[0]));
    }
  }
}

TEST(FftNaturalOrder, ScaledInverseInPlaceEqualsOutOfPlace) {
  std::mt19937 random(43);
  for (std::uint32_t n : Sizes) {
    SCOPED_TRACE(n);
    TComplexArray in = RandomComplexArray(n, random), out(n), inPlace = in;
    TFftArrayRef inRef = RefOf(in), outRef = RefOf(out), inPlaceRef = RefOf(inPlace);
    FftInverseScaledNaturalOrder(&outRef, &inRef);
    FftInverseScaledNaturalOrder(&inPlaceRef, &inPlaceRef);
    EXPECT_TRUE(SameBits(out, inPlace));
    EXPECT_LE(RelativeRmsError(ToSequence(out), Times(LongDoubleDft(ToSequence(in), -1), 1.0L / n)),
              ErrorBound(n));
  }
}

TEST(FftEntryPoints, CountsWithoutAKernelAreRefused) {
  std::mt19937 random(47);
  for (std::uint32_t count : {0u, 1u, 12u, 16384u}) {
    SCOPED_TRACE(count);
    TComplexArray in = RandomComplexArray(count, random), out(count, TFftComplex{5, 5});
    const TComplexArray before = out;
    TFftArrayRef inRef = RefOf(in), outRef = RefOf(out);
    FftForwardNaturalOrder(&outRef, &inRef);
    FftInverseScaledNaturalOrder(&outRef, &inRef);
    EXPECT_TRUE(SameBits(out, before));
    TFourArrays batchIn(count), batchOut(count);
    QuadFftBatchInverse(batchOut.refs.data(), batchIn.refs.data());
    for (int j = 0; j < 4; ++j) {
      EXPECT_TRUE(SameBits(batchOut.arrays[j], TComplexArray(count, TFftComplex{-7, -7})));
    }
  }

  // Counts that differ between the arrays of one call.
  TComplexArray in = RandomComplexArray(16, random), out(8, TFftComplex{5, 5});
  const TComplexArray before = out;
  TFftArrayRef inRef = RefOf(in), outRef = RefOf(out);
  FftForwardNaturalOrder(&outRef, &inRef);
  FftInverseScaledNaturalOrder(&outRef, &inRef);
  EXPECT_TRUE(SameBits(out, before));
  TFourArrays batchIn(8), batchOut(8);
  batchIn.arrays[3].resize(16);
  batchIn.UpdateRefs();
  QuadFftBatchInverse(batchOut.refs.data(), batchIn.refs.data());
  EXPECT_TRUE(SameBits(batchOut.arrays[0], TComplexArray(8, TFftComplex{-7, -7})));
}

// Scratch on the stack up to 16,401 bytes (512 four-lane or 2048 one-lane elements), from the
// thread's stack-based allocator above, and given back after the call.
TEST(FftEntryPoints, ScratchComesFromTheStackOrTheThreadAllocator) {
  std::mt19937 random(53);
  struct TCase {
    std::uint32_t n;
    bool fourLane;
    bool fromAllocator;
  };
  for (TCase c : {TCase{512, true, false}, TCase{1024, true, true}, TCase{2048, false, false},
                  TCase{4096, false, true}}) {
    SCOPED_TRACE(c.n);
    if (c.fourLane) {
      TFourArrays in(c.n), out(c.n);
      {
        const TScratchProbe probe;
        QuadFftBatchInverse(out.refs.data(), in.refs.data());
        EXPECT_EQ(probe.ScratchCameFromAllocator(), c.fromAllocator);
        EXPECT_TRUE(probe.AllocatorRestored());
      }
      TQuadArray quad(c.n);
      const TFftArrayRef ref{quad.data(), c.n};
      std::vector<std::int16_t> shorts(4 * c.n);
      const TScratchProbe probe;
      QuadFftBatchInverseToShortBySize[FftSizeIndex(c.n)](shorts.data(), 4, &ref, 1.0f);
      EXPECT_EQ(probe.ScratchCameFromAllocator(), c.fromAllocator);
      EXPECT_TRUE(probe.AllocatorRestored());
    } else {
      TComplexArray in = RandomComplexArray(c.n, random), out(c.n);
      TFftArrayRef inRef = RefOf(in), outRef = RefOf(out);
      {
        const TScratchProbe probe;
        FftForwardNaturalOrder(&outRef, &inRef);
        EXPECT_EQ(probe.ScratchCameFromAllocator(), c.fromAllocator);
        EXPECT_TRUE(probe.AllocatorRestored());
      }
      const TScratchProbe probe;
      FftInverseScaledNaturalOrder(&inRef, &inRef);
      EXPECT_EQ(probe.ScratchCameFromAllocator(), c.fromAllocator);
      EXPECT_TRUE(probe.AllocatorRestored());
    }
  }
}

} // namespace
} // namespace Qelvane
