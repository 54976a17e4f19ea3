#include "core/math/ValueNoise.h"

#include "core/math/IntegerLanes.h"
#include "core/math/SimdLanes.h"

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

// Cell numbers advance by this per row, and it is also the hash's additive constant.
constexpr std::uint32_t kRowStep = 1376312589u;
constexpr std::uint32_t kHashSquare = 15731u;
constexpr std::uint32_t kHashLinear = 789221u;
// 8 fractional bits in the fixed-point coordinates.
constexpr float kFixedScale = 256.0f;
// The octave sum carries 8 + 9 bits of scale beyond the octave count.
constexpr int kResultShift = 17;
constexpr float kUnitScale = 0.0039215684f;
constexpr float kUnitScale4 = 0.003921569f;

std::uint32_t Hash(std::uint32_t k) {
  const std::uint32_t m = k ^ (k << 13);
  return m * (m * m * kHashSquare + kHashLinear) + kRowStep;
}

// The corner's value plus its two gradients times the distances to the corner (both positive).
int Corner(std::uint32_t h, int dx, int dy) {
  return static_cast<int>((h >> 9) & 0x7F80u) + (static_cast<int>((h >> 8) & 0xFFu) - 128) * dy +
         (static_cast<int>(h & 0xFFu) - 128) * dx + 0x4000;
}

// Integer smoothstep of an 8-bit fraction, in 1/256 units.
int Weight(int t) {
  const int w = (t * t) >> 8;
  return 3 * w - 2 * ((w * t) / 256);
}

// Truncation as the processor's conversion does it: out of range and NaN give INT_MIN.
std::int32_t ToFixed(float v) {
  const float scaled = v * kFixedScale;
  if (!(std::fabs(scaled) < 2147483648.0f)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(scaled);
}

__m128i Hash4(__m128i k) {
  const __m128i m = _mm_xor_si128(k, _mm_slli_epi32(k, 13));
  const __m128i square = MulInt32x4(MulInt32x4(m, m), _mm_set1_epi32(kHashSquare));
  const __m128i inner = _mm_add_epi32(square, _mm_set1_epi32(kHashLinear));
  return _mm_add_epi32(MulInt32x4(m, inner), _mm_set1_epi32(static_cast<int>(kRowStep)));
}

__m128i Corner4(__m128i h, __m128i dx, __m128i dy) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i bias = _mm_set1_epi32(128);
  const __m128i base = _mm_and_si128(_mm_srli_epi32(h, 9), _mm_set1_epi32(0x7F80));
  const __m128i gy = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(h, 8), byte), bias);
  const __m128i gx = _mm_sub_epi32(_mm_and_si128(h, byte), bias);
  __m128i v = _mm_add_epi32(base, MulInt32x4(gy, dy));
  v = _mm_add_epi32(v, MulInt32x4(gx, dx));
  return _mm_add_epi32(v, _mm_set1_epi32(0x4000));
}

__m128i Weight4(__m128i t) {
  const __m128i w = _mm_srai_epi32(MulInt32x4(t, t), 8);
  const __m128i wt = _mm_srai_epi32(MulInt32x4(w, t), 8);
  return _mm_sub_epi32(_mm_add_epi32(w, _mm_add_epi32(w, w)), _mm_add_epi32(wt, wt));
}

// a − ((w·(a − b)) >> 8)
__m128i Blend4(__m128i a, __m128i b, __m128i w) {
  return _mm_sub_epi32(a, _mm_srai_epi32(MulInt32x4(w, _mm_sub_epi32(a, b)), 8));
}

} // namespace

std::int32_t ValueNoise2DSum(std::int32_t x, std::int32_t y, int octaves) {
  std::uint32_t sum = 0;
  for (int k = 0; k < octaves; ++k) {
    const int shift = 8 + (octaves - k);
    const std::uint32_t c =
        static_cast<std::uint32_t>(y >> 8) * kRowStep + static_cast<std::uint32_t>(x >> 8);
    const int tx = x & 0xFF, ty = y & 0xFF;
    const int fx = tx >> 1, fy = ty >> 1;
    const int p = Corner(Hash(c), fx, fy);
    const int q = Corner(Hash(c + 1), 128 - fx, fy);
    const int r = Corner(Hash(c + kRowStep), fx, 128 - fy);
    const int s = Corner(Hash(c + kRowStep + 1), 128 - fx, 128 - fy);
    const int wx = Weight(tx), wy = Weight(ty);
    const int lower = p - ((wx * (p - q)) >> 8);
    const int upper = r - ((wx * (r - s)) >> 8);
    const int value = lower - ((wy * (lower - upper)) >> 8);
    if (shift < 32) {
      sum += static_cast<std::uint32_t>(value) << shift;
    }
    x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 1);
    y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 1);
  }
  return static_cast<std::int32_t>(sum);
}

int ValueNoise2D(float x, float y, int octaves) {
  if (octaves <= 0) {
    return 0;
  }
  const std::int32_t sum = ValueNoise2DSum(ToFixed(x), ToFixed(y), octaves);
  const std::uint32_t magnitude =
      sum < 0 ? 0u - static_cast<std::uint32_t>(sum) : static_cast<std::uint32_t>(sum);
  const int shift = octaves + kResultShift < 31 ? octaves + kResultShift : 31;
  return static_cast<std::int32_t>(magnitude) >> shift;
}

float ValueNoise2DUnit(float x, float y, int octaves) {
  return static_cast<float>(ValueNoise2D(x, y, octaves)) * kUnitScale;
}

Unsigned4 ValueNoise2D4(const Vector4 &xs, const Vector4 &ys, int octaves) {
  const __m128 scale = _mm_set1_ps(kFixedScale);
  __m128i x = _mm_cvtps_epi32(_mm_mul_ps(Simd::Load(xs), scale));
  __m128i y = _mm_cvtps_epi32(_mm_mul_ps(Simd::Load(ys), scale));
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i full = _mm_set1_epi32(128);
  const __m128i rowStep = _mm_set1_epi32(static_cast<int>(kRowStep));
  const __m128i one = _mm_set1_epi32(1);
  __m128i sum = _mm_setzero_si128();
  for (int k = 0; k < octaves; ++k) {
    const __m128i c =
        _mm_add_epi32(MulInt32x4(_mm_srai_epi32(y, 8), rowStep), _mm_srai_epi32(x, 8));
    const __m128i tx = _mm_and_si128(x, byte), ty = _mm_and_si128(y, byte);
    const __m128i fx = _mm_srli_epi32(tx, 1), fy = _mm_srli_epi32(ty, 1);
    const __m128i gx = _mm_sub_epi32(full, fx), gy = _mm_sub_epi32(full, fy);
    const __m128i cRow = _mm_add_epi32(c, rowStep);
    const __m128i p = Corner4(Hash4(c), fx, fy);
    const __m128i q = Corner4(Hash4(_mm_add_epi32(c, one)), gx, fy);
    const __m128i r = Corner4(Hash4(cRow), fx, gy);
    const __m128i s = Corner4(Hash4(_mm_add_epi32(cRow, one)), gx, gy);
    const __m128i wx = Weight4(tx), wy = Weight4(ty);
    const __m128i lower = Blend4(p, q, wx);
    const __m128i upper = Blend4(r, s, wx);
    const __m128i value = Blend4(lower, upper, wy);
    const __m128i count = _mm_cvtsi32_si128(octaves - k);
    sum = _mm_add_epi32(sum, _mm_sll_epi32(_mm_slli_epi32(value, 8), count));
    x = _mm_slli_epi32(x, 1);
    y = _mm_slli_epi32(y, 1);
  }
  const int resultShift = octaves + kResultShift;
  const __m128i result =
      resultShift < 0 ? _mm_setzero_si128() : _mm_srl_epi32(sum, _mm_cvtsi32_si128(resultShift));
  return std::bit_cast<Unsigned4>(result);
}

Vector4 ValueNoise2D4Unit(const Vector4 &xs, const Vector4 &ys, int octaves) {
  const __m128i lanes = std::bit_cast<__m128i>(ValueNoise2D4(xs, ys, octaves));
  return Simd::Store(_mm_mul_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(kUnitScale4)));
}

} // namespace Qelvane
