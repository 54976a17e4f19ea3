#include "core/math/FloatArrayKernels.h"
#include "core/math/Truncation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace Qelvane {

namespace {

// Clamping in float before the conversion keeps huge values and NaN (which the conversion turns
// into the integer minimum) at the right end of the byte range.
inline __m128 KernelClampToByteRange(__m128 v) {
  return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
}

inline std::uint8_t KernelTruncatedByte(float x) {
  if (!(x > 0.0f)) {
    return 0;
  }
  return std::uint8_t(std::min(x, 255.0f));
}

inline void KernelStoreFourBytes(__m128i ints, std::uint8_t *out) {
  const __m128i words = _mm_packs_epi32(ints, ints);
  const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  std::memcpy(out, &bytes, 4);
}

} // namespace

void FloatsToBytes(const float *in, std::uint8_t *out, std::uint32_t n) {
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    KernelStoreFourBytes(Simd::TruncateToInt32x4(KernelClampToByteRange(_mm_loadu_ps(in + i))), out + i);
  }
  for (; i < n; ++i) {
    out[i] = KernelTruncatedByte(in[i]);
  }
}

void FloatsToBytesScaled(const float *in, float a, float b, std::uint8_t *out, std::uint32_t n) {
  const __m128 va = _mm_set1_ps(a), vb = _mm_set1_ps(b);
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(in + i), va), vb);
    KernelStoreFourBytes(_mm_cvtps_epi32(KernelClampToByteRange(v)), out + i);
  }
  for (; i < n; ++i) {
    out[i] = KernelTruncatedByte(in[i] * a + b);
  }
}

void ScaleBiasFloats(float *values, float a, float b, std::uint32_t n) {
  const __m128 va = _mm_set1_ps(a), vb = _mm_set1_ps(b);
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm_storeu_ps(values + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(values + i), va), vb));
  }
  for (; i < n; ++i) {
    values[i] = values[i] * a + b;
  }
}

void MinMaxFloats(const float *values, std::uint32_t n, float &min, float &max) {
  __m128 lo = _mm_set1_ps(FLT_MAX), hi = _mm_set1_ps(-FLT_MAX);
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(values + i);
    lo = _mm_min_ps(lo, v);
    hi = _mm_max_ps(hi, v);
  }
  float l[4], h[4];
  _mm_storeu_ps(l, lo);
  _mm_storeu_ps(h, hi);
  min = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
  max = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
  for (; i < n; ++i) {
    min = std::min(min, values[i]);
    max = std::max(max, values[i]);
  }
}

void SwapRedBlueArray(const std::uint32_t *in, std::uint32_t *out, std::uint32_t n) {
  std::uint32_t i = 0;
  const bool aligned = (reinterpret_cast<std::uintptr_t>(in) & 15) == 0 &&
                       (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
  if (aligned) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i *>(in + i));
      const __m128i swapped = _mm_or_si128(
          _mm_and_si128(p, keep),
          _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                       _mm_slli_epi32(_mm_and_si128(p, low), 16)));
      _mm_store_si128(reinterpret_cast<__m128i *>(out + i), swapped);
    }
  }
  for (; i < n; ++i) {
    const std::uint32_t p = in[i];
    out[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}

} // namespace Qelvane
