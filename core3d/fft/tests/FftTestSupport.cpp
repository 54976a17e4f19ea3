#include "core3d/fft/tests/FftTestSupport.h"

#include <cmath>
#include <new>

namespace Qelvane::FftTest {

namespace {
constexpr long double kTestPi = 3.141592653589793238462643383279502884L;
} // namespace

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
