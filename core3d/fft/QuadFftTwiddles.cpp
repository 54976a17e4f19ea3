#include "core3d/fft/QuadFftTwiddles.h"

namespace Qelvane {
namespace {

// π to the 64 bits of a long double's mantissa and beyond.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Sine and cosine of an angle in [0, π/4] by their Taylor series in long double: the last term
// kept is below 2^-70 of the sum, so the result is some 10^-19 from the exact value, far closer
// than a float rounding step (2^-24) needs for rounding it correctly.
struct TSineCosine {
  long double sine;
  long double cosine;
};

constexpr TSineCosine SineCosineOfSmallAngle(long double x) {
  const long double xx = x * x;
  long double sineTerm = x;
  long double cosineTerm = 1.0L;
  long double sine = 0.0L;
  long double cosine = 0.0L;
  for (int k = 1; k <= 30; ++k) {
    sine += sineTerm;
    cosine += cosineTerm;
    sineTerm = -sineTerm * xx / ((2 * k) * (2 * k + 1));
    cosineTerm = -cosineTerm * xx / ((2 * k - 1) * (2 * k));
  }
  return {sine, cosine};
}

// cos and sin of 2π·j/N rounded to float, 0 ≤ j ≤ N/4: angles above π/4 are taken as the
// complement, 2π·(N/4 − j)/N, with cosine and sine exchanged, the exact symmetry of the values.
constexpr TSineCosine RootOfUnityPower(std::uint32_t j, std::uint32_t n) {
  const bool complement = 8 * j > n;
  const std::uint32_t m = complement ? n / 4 - j : j;
  const TSineCosine r = SineCosineOfSmallAngle(2.0L * kPi * (long double)m / (long double)n);
  return complement ? TSineCosine{r.cosine, r.sine} : r;
}

template <std::uint32_t N> constexpr auto InitQuadFftTwiddles() {
  std::array<TFftQuadComplex, QuadFftTwiddleCount(N)> table{};
  for (std::uint32_t j = 0; j < table.size(); ++j) {
    const TSineCosine w = RootOfUnityPower(j + 1, N);
    const float c = static_cast<float>(w.cosine);
    const float s = static_cast<float>(w.sine);
    table[j] = {{c, c, c, c}, {s, s, s, s}};
  }
  return table;
}

} // namespace

constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(16)> QuadFftTwiddles16 =
    InitQuadFftTwiddles<16>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(32)> QuadFftTwiddles32 =
    InitQuadFftTwiddles<32>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(64)> QuadFftTwiddles64 =
    InitQuadFftTwiddles<64>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(128)> QuadFftTwiddles128 =
    InitQuadFftTwiddles<128>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(256)> QuadFftTwiddles256 =
    InitQuadFftTwiddles<256>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(512)> QuadFftTwiddles512 =
    InitQuadFftTwiddles<512>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(1024)> QuadFftTwiddles1024 =
    InitQuadFftTwiddles<1024>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(2048)> QuadFftTwiddles2048 =
    InitQuadFftTwiddles<2048>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(4096)> QuadFftTwiddles4096 =
    InitQuadFftTwiddles<4096>();
constinit const std::array<TFftQuadComplex, QuadFftTwiddleCount(8192)> QuadFftTwiddles8192 =
    InitQuadFftTwiddles<8192>();

} // namespace Qelvane
