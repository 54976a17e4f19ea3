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
// Random values in [−1, 1], rounded to float.
Sequence RandomSequence(std::uint32_t count, std::mt19937 &random);
// Every lane of every element random in [−1, 1].
void FillRandom(TFftQuadComplex *a, std::uint32_t count, std::mt19937 &random);

} // namespace Qelvane::FftTest
