#include "core/math/Trigonometry.h"

#include "core/math/SimdLanes.h"
#include "core/math/Truncation.h"

#include <cmath>

namespace Qelvane {
namespace {

constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kTwoPi = 6.2831855f;
// Just under 2, so that exactly half a turn stays on the negative side.
constexpr float kAlmostTwo = 1.9999999f;
// The float 2π widened, the modulus of WrapAngle.
constexpr double kTwoPiWide = 6.2831854820251465;
// How far short of a half turn UnwrapAngleNear4 keeps its result.
constexpr float kUnwrapMargin = 0.001f;

// Polynomial coefficients fitted on [−π, π].
constexpr float kCos2 = 0.496588826f;
constexpr float kCos4 = 0.039468091f;
constexpr float kCos6 = 0.000981304562f;
constexpr float kSin2 = 0.166127533f;
constexpr float kSin4 = 0.00803819206f;
constexpr float kSin6 = 0.000149138243f;

// The nested polynomials of SinCosOf, highest power first.
constexpr float kNestedCos6 = -0.0009813046f;
constexpr float kNestedCos4 = 0.03946809f;
constexpr float kNestedCos2 = -0.49658883f;
constexpr float kNestedSin6 = -0.00014913824f;
constexpr float kNestedSin4 = 0.008038192f;
constexpr float kNestedSin2 = -0.16612753f;
// The largest float below 2: half a turn exactly stays on the negative side.
constexpr float kLargestBelowTwo = 1.99999988f;

// t minus its truncation through a 32-bit integer.
float FractionByTruncation(float t) {
  return t - static_cast<float>(Simd::TruncateToInt32(t));
}
__m128 FractionByTruncation4(__m128 t) {
  return _mm_sub_ps(t, _mm_cvtepi32_ps(Simd::TruncateToInt32x4(t)));
}

// Nearest integer, ties to even; lanes of 2^23 and above are integers already (and would not fit
// the 32-bit conversion).
__m128 Nearest(__m128 v) {
  const __m128 small = _mm_cmplt_ps(Simd::Abs(v), _mm_set1_ps(8388608.0f));
  return Simd::Select(small, _mm_cvtepi32_ps(_mm_cvtps_epi32(v)), v);
}

// x − nearest(x/2π)·2π lane by lane.
__m128 Wrap4(__m128 x) {
  const __m128 turns = Nearest(_mm_mul_ps(x, _mm_set1_ps(kInverseTwoPi)));
  return _mm_sub_ps(x, _mm_mul_ps(turns, _mm_set1_ps(kTwoPi)));
}

// 1/k! for k = 0 to 23.
constexpr float InverseFactorial(int k) {
  double f = 1.0;
  for (int i = 2; i <= k; ++i) {
    f *= i;
  }
  return static_cast<float>(1.0 / f);
}

} // namespace

Vector4 SinCosApprox(float x) {
  const float x2 = x * x;
  const float x4 = x2 * x2;
  const float x6 = x4 * x2;
  float c = ((1.0f - kCos2 * x2) + kCos4 * x4) - kCos6 * x6;
  float s = x * (((1.0f - kSin2 * x2) + kSin4 * x4) - kSin6 * x6);
  const float n = c * c + s * s;
  const float k = (3.0f - n) * 0.5f;
  c *= k;
  s *= k;
  return {c, s, 0.0f, 0.0f};
}

Vector4 SinCosReduced(float x) {
  float u = x * kInverseTwoPi;
  u -= std::trunc(u);
  u -= std::trunc(u * kAlmostTwo);
  return SinCosApprox(u * kTwoPi);
}

void SinCosOfOneReduced(float a, float &cosine, float &sine) {
  const float b = a * a;
  const float c = ((kNestedCos6 * b + kNestedCos4) * b + kNestedCos2) * b + 1.0f;
  const float s = (((kNestedSin6 * b + kNestedSin4) * b + kNestedSin2) * b + 1.0f) * a;
  const float k = (3.0f - (s * s + c * c)) * 0.5f;
  cosine = k * c;
  sine = k * s;
}

void SinCosOfOne(float x, float &cosine, float &sine) {
  float t = FractionByTruncation(x * kInverseTwoPi);
  t -= static_cast<float>(Simd::TruncateToInt32(t * kLargestBelowTwo));
  SinCosOfOneReduced(t * kTwoPi, cosine, sine);
}

void SinCosOfFourReduced(__m128 a, __m128 &cosine, __m128 &sine) {
  const __m128 b = _mm_mul_ps(a, a);
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kNestedCos6), b), _mm_set1_ps(kNestedCos4));
  c = _mm_add_ps(_mm_mul_ps(c, b), _mm_set1_ps(kNestedCos2));
  c = _mm_add_ps(_mm_mul_ps(c, b), one);
  __m128 s = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kNestedSin6), b), _mm_set1_ps(kNestedSin4));
  s = _mm_add_ps(_mm_mul_ps(s, b), _mm_set1_ps(kNestedSin2));
  s = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(s, b), one), a);
  const __m128 n = _mm_add_ps(_mm_mul_ps(s, s), _mm_mul_ps(c, c));
  const __m128 k = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(3.0f), n), _mm_set1_ps(0.5f));
  cosine = _mm_mul_ps(k, c);
  sine = _mm_mul_ps(k, s);
}

void SinCosOfFour(__m128 x, __m128 &cosine, __m128 &sine) {
  __m128 t = FractionByTruncation4(_mm_mul_ps(x, _mm_set1_ps(kInverseTwoPi)));
  const __m128 turns =
      _mm_cvtepi32_ps(Simd::TruncateToInt32x4(_mm_mul_ps(t, _mm_set1_ps(kLargestBelowTwo))));
  t = _mm_sub_ps(t, turns);
  SinCosOfFourReduced(_mm_mul_ps(t, _mm_set1_ps(kTwoPi)), cosine, sine);
}

void SinCos4(const Vector4 &x, Vector4 &sine, Vector4 &cosine) {
  const __m128 a = Wrap4(Simd::Load(x));
  const __m128 a2 = _mm_mul_ps(a, a);
  __m128 s = a;
  __m128 c = _mm_set1_ps(1.0f);
  __m128 oddPower = a;
  __m128 evenPower = _mm_set1_ps(1.0f);
  float sign = -1.0f;
  for (int k = 2; k <= 22; k += 2) {
    evenPower = _mm_mul_ps(evenPower, a2);
    oddPower = _mm_mul_ps(oddPower, a2);
    c = _mm_add_ps(c, _mm_mul_ps(evenPower, _mm_set1_ps(sign * InverseFactorial(k))));
    s = _mm_add_ps(s, _mm_mul_ps(oddPower, _mm_set1_ps(sign * InverseFactorial(k + 1))));
    sign = -sign;
  }
  sine = Simd::Store(s);
  cosine = Simd::Store(c);
}

Vector4 Sin4(const Vector4 &x) {
  Vector4 s, c;
  SinCos4(x, s, c);
  return s;
}

Vector4 Cos4(const Vector4 &x) {
  Vector4 s, c;
  SinCos4(x, s, c);
  return c;
}

float WrapAngle(float x) {
  double r = std::fmod(static_cast<double>(x), kTwoPiWide);
  if (r >= static_cast<double>(kPiFloat)) {
    r -= kTwoPiWide;
  } else if (r < -static_cast<double>(kPiFloat)) {
    r += kTwoPiWide;
  }
  return static_cast<float>(r);
}

Vector4 WrapAngle4(const Vector4 &x) {
  return Simd::Store(Wrap4(Simd::Load(x)));
}

Vector4 UnwrapAngleNear4(const Vector4 &a, const Vector4 &b) {
  const __m128 va = Simd::Load(a);
  const __m128 near = _mm_add_ps(va, Wrap4(_mm_sub_ps(Simd::Load(b), va)));
  const __m128 margin = _mm_set1_ps(kPiFloat - kUnwrapMargin);
  const __m128 lo = _mm_sub_ps(va, margin);
  const __m128 hi = _mm_add_ps(va, margin);
  return Simd::Store(_mm_max_ps(_mm_min_ps(near, hi), lo));
}

} // namespace Qelvane
