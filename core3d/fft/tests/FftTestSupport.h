// Reference transforms and helpers of the FFT tests: the frequency orders written from their
// recursions, a direct long-double DFT and a long-double radix-2 FFT (checked against the direct
// one) for the large sizes, lane access to four-lane arrays, and arrays that end where their
// allocation ends, so that the address sanitizer sees any access past the last element.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Qelvane::FftTest {

using Complex = std::complex<long double>;
using Sequence = std::vector<Complex>;

// Every transform size of the kernels.
inline constexpr std::uint32_t Sizes[] = {2,   4,   8,    16,   32,   64,  128,
                                          256, 512, 1024, 2048, 4096, 8192};

using TKernel = void (*)(TFftQuadComplex *);
using TProduct = void (*)(TFftQuadComplex *, const TFftQuadComplex *);

// The per-size functions of one size, named as the tests call them (sizes 2 use the size-2
// forward kernels as their inverses).
struct TSizeKernels {
  std::uint32_t n;
  TKernel forward, inverse;
  TKernel realForward, realInverse;
  TKernel scale, realScale;
  TKernel inverseScaled, realInverseScaled;
  TProduct multiply, realMultiply;
};

extern const TSizeKernels SizeKernels[13];
const TSizeKernels &KernelsOfSize(std::uint32_t n);

// The complex order: first half 2·phi(N/2), third quarter 4·phi(N/4) + 1, last quarter
// 4·phi(N/4) − 1 mod N.
std::uint32_t Phi(std::uint32_t p, std::uint32_t n);
// The real order: first half 2·psi(N/2), then 4·phi(N/4)((p − N/2)/2) + 1.
std::uint32_t Psi(std::uint32_t p, std::uint32_t n);

// X[f] = Σ x[n]·exp(sign·2πi·f·n/N), term by term.
Sequence DirectDft(const Sequence &x, int sign);
// The same sum by a radix-2 FFT in long double (for sizes where the direct sum is too slow).
Sequence LongDoubleDft(const Sequence &x, int sign);
// sqrt(Σ|got − want|² / Σ|want|²).
double RelativeRmsError(const Sequence &got, const Sequence &want);

// A 16-byte aligned array of four-lane elements whose last element ends its allocation.
class TQuadArray {
public:
  explicit TQuadArray(std::uint32_t count);
  TFftQuadComplex *data() const { return Elements.get(); }
  std::uint32_t size() const { return Count; }
  TFftQuadComplex &operator[](std::uint32_t i) const { return Elements.get()[i]; }

private:
  struct TFree {
    void operator()(TFftQuadComplex *p) const;
  };
  std::unique_ptr<TFftQuadComplex[], TFree> Elements;
  std::uint32_t Count;
};

// Lane j of the elements as complex values, and back.
Sequence ReadLane(const TFftQuadComplex *a, std::uint32_t count, int lane);
void WriteLane(TFftQuadComplex *a, const Sequence &x, int lane);
// The accuracy every transform must reach: a single-precision radix-2 FFT stays near
// 1.2e-8 × log2 N.
double ErrorBound(std::uint32_t n);
// A round trip is two transforms.
double RoundTripBound(std::uint32_t n);

// A spectrum in the scrambled complex order: position p holds frequency phi_N(p); and back.
Sequence Scrambled(const Sequence &spectrum);
Sequence Unscrambled(const Sequence &positions);
Sequence Times(const Sequence &x, long double factor);

// Each lane of the array within the bound of its expected sequence.
void ExpectLanesNear(const TQuadArray &a, const Sequence (&expected)[4], double bound,
                     const char *what);
// Lane 0's result bits are the same whatever the other lanes hold (zeros, random values, NaN).
void ExpectLaneZeroIndependent(TKernel kernel, std::uint32_t count, std::mt19937 &random);

// The N real samples of lane j of N/2 elements in the sample layout (element m holds x[m] and
// x[m + N/2]), and back.
std::vector<long double> ReadSamples(const TFftQuadComplex *a, std::uint32_t n, int lane);
void WriteSamples(TFftQuadComplex *a, const std::vector<long double> &x, int lane);
// The packed spectrum of real samples: element 0 = (X[0], X[N/2]), element p = X[psi_N(2p)].
Sequence PackedSpectrum(const std::vector<long double> &x);
// Samples Y0 + (−1)^n·Y1 + Σ_p re(Y_p·exp(−2πi·psi_N(2p)·n/N)) of a packed spectrum.
std::vector<long double> RealInverseReference(const Sequence &packed);
// sqrt(Σ(got − want)² / Σ want²).
double RelativeRmsError(const std::vector<long double> &got, const std::vector<long double> &want);

// Tells where a call took its scratch: marks the free part of the calling thread's stack-based
// chunk before the call; a call that carved its scratch from the allocator wrote into that part,
// and the allocator's used size is back when the call has released it.
class TScratchProbe {
public:
  TScratchProbe();
  // The call wrote into the allocator's free memory.
  bool ScratchCameFromAllocator() const;
  // The allocator's head chunk and used size are those before the call.
  bool AllocatorRestored() const;

private:
  void *Chunk;
  std::uint32_t Used;
  std::uint32_t MarkedBytes;
  unsigned char *Marked;
};

// Random values in [−1, 1], rounded to float.
Sequence RandomSequence(std::uint32_t count, std::mt19937 &random);
// Every lane of every element random in [−1, 1].
void FillRandom(TFftQuadComplex *a, std::uint32_t count, std::mt19937 &random);

} // namespace Qelvane::FftTest
