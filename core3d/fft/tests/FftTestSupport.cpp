#include "core3d/fft/tests/FftTestSupport.h"

#include "core/memory/StackBasedAllocator.h"
#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftReal.h"
#include "core3d/fft/QuadFftScaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>

namespace Qelvane::FftTest {

namespace {
constexpr long double kTestPi = 3.141592653589793238462643383279502884L;
} // namespace

const TSizeKernels SizeKernels[13] = {
    {2, QuadFftForward2, QuadFftForward2, QuadFftRealForward2, QuadFftRealForward2, QuadFftScale2,
     QuadFftRealScale2, QuadFftInverseScaled2, QuadFftRealInverseScaled2, QuadFftMultiply2,
     QuadFftRealMultiply2},
    {4, QuadFftForward4, QuadFftInverse4, QuadFftRealForward4, QuadFftRealInverse4, QuadFftScale4,
     QuadFftRealScale4, QuadFftInverseScaled4, QuadFftRealInverseScaled4, QuadFftMultiply4,
     QuadFftRealMultiply4},
    {8, QuadFftForward8, QuadFftInverse8, QuadFftRealForward8, QuadFftRealInverse8, QuadFftScale8,
     QuadFftRealScale8, QuadFftInverseScaled8, QuadFftRealInverseScaled8, QuadFftMultiply8,
     QuadFftRealMultiply8},
    {16, QuadFftForward16, QuadFftInverse16, QuadFftRealForward16, QuadFftRealInverse16,
     QuadFftScale16, QuadFftRealScale16, QuadFftInverseScaled16, QuadFftRealInverseScaled16,
     QuadFftMultiply16, QuadFftRealMultiply16},
    {32, QuadFftForward32, QuadFftInverse32, QuadFftRealForward32, QuadFftRealInverse32,
     QuadFftScale32, QuadFftRealScale32, QuadFftInverseScaled32, QuadFftRealInverseScaled32,
     QuadFftMultiply32, QuadFftRealMultiply32},
    {64, QuadFftForward64, QuadFftInverse64, QuadFftRealForward64, QuadFftRealInverse64,
     QuadFftScale64, QuadFftRealScale64, QuadFftInverseScaled64, QuadFftRealInverseScaled64,
     QuadFftMultiply64, QuadFftRealMultiply64},
    {128, QuadFftForward128, QuadFftInverse128, QuadFftRealForward128, QuadFftRealInverse128,
     QuadFftScale128, QuadFftRealScale128, QuadFftInverseScaled128, QuadFftRealInverseScaled128,
     QuadFftMultiply128, QuadFftRealMultiply128},
    {256, QuadFftForward256, QuadFftInverse256, QuadFftRealForward256, QuadFftRealInverse256,
     QuadFftScale256, QuadFftRealScale256, QuadFftInverseScaled256, QuadFftRealInverseScaled256,
     QuadFftMultiply256, QuadFftRealMultiply256},
    {512, QuadFftForward512, QuadFftInverse512, QuadFftRealForward512, QuadFftRealInverse512,
     QuadFftScale512, QuadFftRealScale512, QuadFftInverseScaled512, QuadFftRealInverseScaled512,
     QuadFftMultiply512, QuadFftRealMultiply512},
    {1024, QuadFftForward1024, QuadFftInverse1024, QuadFftRealForward1024, QuadFftRealInverse1024,
     QuadFftScale1024, QuadFftRealScale1024, QuadFftInverseScaled1024, QuadFftRealInverseScaled1024,
     QuadFftMultiply1024, QuadFftRealMultiply1024},
    {2048, QuadFftForward2048, QuadFftInverse2048, QuadFftRealForward2048, QuadFftRealInverse2048,
     QuadFftScale2048, QuadFftRealScale2048, QuadFftInverseScaled2048, QuadFftRealInverseScaled2048,
     QuadFftMultiply2048, QuadFftRealMultiply2048},
    {4096, QuadFftForward4096, QuadFftInverse4096, QuadFftRealForward4096, QuadFftRealInverse4096,
     QuadFftScale4096, QuadFftRealScale4096, QuadFftInverseScaled4096, QuadFftRealInverseScaled4096,
     QuadFftMultiply4096, QuadFftRealMultiply4096},
    {8192, QuadFftForward8192, QuadFftInverse8192, QuadFftRealForward8192, QuadFftRealInverse8192,
     QuadFftScale8192, QuadFftRealScale8192, QuadFftInverseScaled8192, QuadFftRealInverseScaled8192,
     QuadFftMultiply8192, QuadFftRealMultiply8192}};

const TSizeKernels &KernelsOfSize(std::uint32_t n) {
  return SizeKernels[__builtin_ctz(n) - 1];
}

std::uint32_t Phi(std::uint32_t p, std::uint32_t n) {
  if (n <= 2) {
    return p;
  }
  if (p < n / 2) {
    return 2 * Phi(p, n / 2);
  }
  if (p < 3 * n / 4) {
    return 4 * Phi(p - n / 2, n / 4) + 1;
  }
  return (4 * Phi(p - 3 * n / 4, n / 4) + n - 1) % n;
}

std::uint32_t Psi(std::uint32_t p, std::uint32_t n) {
  if (n <= 2) {
    return p;
  }
  if (p < n / 2) {
    return 2 * Psi(p, n / 2);
  }
  return 4 * Phi((p - n / 2) / 2, n / 4) + 1;
}

Sequence DirectDft(const Sequence &x, int sign) {
  const std::size_t n = x.size();
  Sequence out(n);
  for (std::size_t f = 0; f < n; ++f) {
    Complex sum = 0;
    for (std::size_t t = 0; t < n; ++t) {
      const long double angle = sign * 2 * kTestPi * (long double)((f * t) % n) / (long double)n;
      sum += x[t] * Complex(std::cos(angle), std::sin(angle));
    }
    out[f] = sum;
  }
  return out;
}

Sequence LongDoubleDft(const Sequence &x, int sign) {
  const std::size_t n = x.size();
  if (n == 1) {
    return x;
  }
  Sequence even(n / 2), odd(n / 2);
  for (std::size_t i = 0; i < n / 2; ++i) {
    even[i] = x[2 * i];
    odd[i] = x[2 * i + 1];
  }
  const Sequence e = LongDoubleDft(even, sign), o = LongDoubleDft(odd, sign);
  Sequence out(n);
  for (std::size_t f = 0; f < n / 2; ++f) {
    const long double angle = sign * 2 * kTestPi * (long double)f / (long double)n;
    const Complex t = o[f] * Complex(std::cos(angle), std::sin(angle));
    out[f] = e[f] + t;
    out[f + n / 2] = e[f] - t;
  }
  return out;
}

double RelativeRmsError(const Sequence &got, const Sequence &want) {
  long double error = 0, norm = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    error += std::norm(got[i] - want[i]);
    norm += std::norm(want[i]);
  }
  return double(std::sqrt(error / norm));
}

TQuadArray::TQuadArray(std::uint32_t count)
    : Elements(static_cast<TFftQuadComplex *>(::operator new[](
          count * sizeof(TFftQuadComplex), std::align_val_t(alignof(TFftQuadComplex))))),
      Count(count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    Elements.get()[i] = TFftQuadComplex{};
  }
}

void TQuadArray::TFree::operator()(TFftQuadComplex *p) const {
  ::operator delete[](p, std::align_val_t(alignof(TFftQuadComplex)));
}

Sequence ReadLane(const TFftQuadComplex *a, std::uint32_t count, int lane) {
  Sequence x(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    x[i] = Complex(a[i].re[lane], a[i].im[lane]);
  }
  return x;
}

void WriteLane(TFftQuadComplex *a, const Sequence &x, int lane) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    a[i].re[lane] = float(x[i].real());
    a[i].im[lane] = float(x[i].imag());
  }
}

double ErrorBound(std::uint32_t n) {
  return 5e-8 * __builtin_ctz(n);
}

double RoundTripBound(std::uint32_t n) {
  return 2 * ErrorBound(n);
}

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

void ExpectLanesNear(const TQuadArray &a, const Sequence (&expected)[4], double bound,
                     const char *what) {
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_LE(RelativeRmsError(ReadLane(a.data(), a.size(), lane), expected[lane]), bound)
        << what << ", lane " << lane;
  }
}

void ExpectLaneZeroIndependent(TKernel kernel, std::uint32_t count, std::mt19937 &random) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Sequence x = RandomSequence(count, random);
  TQuadArray reference(count);
  WriteLane(reference.data(), x, 0);
  kernel(reference.data());
  for (int fill = 0; fill < 2; ++fill) {
    TQuadArray a(count);
    FillRandom(a.data(), count, random);
    for (std::uint32_t i = 0; fill == 1 && i < count; ++i) {
      for (int lane = 1; lane < 4; ++lane) {
        a[i].re[lane] = nan;
        a[i].im[lane] = nan;
      }
    }
    WriteLane(a.data(), x, 0);
    kernel(a.data());
    for (std::uint32_t i = 0; i < count; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i].re[0]),
                std::bit_cast<std::uint32_t>(reference[i].re[0]))
          << i;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i].im[0]),
                std::bit_cast<std::uint32_t>(reference[i].im[0]))
          << i;
    }
  }
}

std::vector<long double> ReadSamples(const TFftQuadComplex *a, std::uint32_t n, int lane) {
  std::vector<long double> x(n);
  for (std::uint32_t m = 0; m < n / 2; ++m) {
    x[m] = a[m].re[lane];
    x[m + n / 2] = a[m].im[lane];
  }
  return x;
}

void WriteSamples(TFftQuadComplex *a, const std::vector<long double> &x, int lane) {
  const std::size_t n = x.size();
  for (std::size_t m = 0; m < n / 2; ++m) {
    a[m].re[lane] = float(x[m]);
    a[m].im[lane] = float(x[m + n / 2]);
  }
}

Sequence PackedSpectrum(const std::vector<long double> &x) {
  const std::uint32_t n = std::uint32_t(x.size());
  const Sequence spectrum = LongDoubleDft(Sequence(x.begin(), x.end()), +1);
  Sequence packed(n / 2);
  packed[0] = Complex(spectrum[0].real(), spectrum[n / 2].real());
  for (std::uint32_t p = 1; p < n / 2; ++p) {
    packed[p] = spectrum[Psi(2 * p, n)];
  }
  return packed;
}

std::vector<long double> RealInverseReference(const Sequence &packed) {
  // As a complex inverse DFT: re(Y·e^-iθ) = (Y·e^-iθ + conj(Y)·e^iθ)/2.
  const std::uint32_t n = std::uint32_t(2 * packed.size());
  Sequence full(n);
  full[0] += packed[0].real();
  full[n / 2] += packed[0].imag();
  for (std::uint32_t p = 1; p < n / 2; ++p) {
    const std::uint32_t f = Psi(2 * p, n);
    full[f] += packed[p] / 2.0L;
    full[(n - f) % n] += std::conj(packed[p]) / 2.0L;
  }
  const Sequence samples = LongDoubleDft(full, -1);
  std::vector<long double> x(n);
  for (std::uint32_t t = 0; t < n; ++t) {
    x[t] = samples[t].real();
  }
  return x;
}

double RelativeRmsError(const std::vector<long double> &got, const std::vector<long double> &want) {
  return RelativeRmsError(Sequence(got.begin(), got.end()), Sequence(want.begin(), want.end()));
}

namespace {
// The probe marks this much of the free chunk memory: more than the largest scratch tested.
constexpr std::uint32_t kProbeBytes = 40000;
constexpr unsigned char kProbeMark = 0xA5;
} // namespace

TScratchProbe::TScratchProbe() {
  TStackBasedAllocator::TChunk *chunk = GetThreadAllocator().GetHead();
  Chunk = chunk;
  Used = chunk->Used;
  MarkedBytes = std::min(kProbeBytes, chunk->Capacity - chunk->Used);
  Marked = chunk->Memory + chunk->Used;
  std::fill(Marked, Marked + MarkedBytes, kProbeMark);
}

bool TScratchProbe::ScratchCameFromAllocator() const {
  return std::any_of(Marked, Marked + MarkedBytes, [](unsigned char b) { return b != kProbeMark; });
}

bool TScratchProbe::AllocatorRestored() const {
  const TStackBasedAllocator::TChunk *chunk = GetThreadAllocator().GetHead();
  return chunk == Chunk && chunk->Used == Used;
}

Sequence RandomSequence(std::uint32_t count, std::mt19937 &random) {
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Sequence x(count);
  for (auto &z : x) {
    const float re = value(random);
    z = Complex(re, value(random));
  }
  return x;
}

void FillRandom(TFftQuadComplex *a, std::uint32_t count, std::mt19937 &random) {
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (std::uint32_t i = 0; i < count; ++i) {
    for (int lane = 0; lane < 4; ++lane) {
      a[i].re[lane] = value(random);
      a[i].im[lane] = value(random);
    }
  }
}

} // namespace Qelvane::FftTest
