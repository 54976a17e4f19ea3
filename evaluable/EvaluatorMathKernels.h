// The scalar and four-lane kernels that the math functions of the expression language share: the
// floor by the 2^23 shift, the phase of a time, the polynomial base-2 logarithm and exponential
// of the four-wide paths, and lane selection. Every kernel is plain IEEE single-precision
// arithmetic in a fixed order, so batches replay bit for bit on every processor.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace Qelvane::Evaluable {

// Adding and subtracting 2^23 (with the sign of x) leaves x without fraction bits.
inline constexpr float MathKernelIntegerShift = 8388608.0f;
// Bits of a float: its exponent field, its mantissa and sign, and the exponent of 1.0.
inline constexpr std::uint32_t MathKernelExponentBits = 0x7F800000u;
inline constexpr std::uint32_t MathKernelMantissaAndSignBits = 0x807FFFFFu;
inline constexpr std::uint32_t MathKernelOneBits = 0x3F800000u;
inline constexpr std::int32_t MathKernelExponentBias = 127;
// The largest biased exponent of a finite float plus one: an exponent field of 255 is infinity.
inline constexpr std::int32_t MathKernelInfiniteExponent = 255;

// The mathematical floor of every finite x (x rounded by the shift, then 1 less where that rounded
// up; NaN or an infinite x also take the "rounded up" side, which leaves them unchanged).
inline float MathKernelFloor(float x) {
  const std::uint32_t signBit = std::bit_cast<std::uint32_t>(x) & 0x80000000u;
  const float s = std::bit_cast<float>(signBit);
  const float m =
      std::bit_cast<float>(signBit | std::bit_cast<std::uint32_t>(MathKernelIntegerShift));
  float r = (x + m) - m;
  if (!(r - x <= s)) {
    r = r - 1.0f;
  }
  return r;
}
// x - floor(x), in [0, 1] (1 only through rounding, for a negative x very near 0).
inline float MathKernelFraction(float x) {
  return x - MathKernelFloor(x);
}

// Lanes of a where mask is set, else of b.
inline __m128 MathKernelSelect(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline __m128 MathKernelBits(std::uint32_t bits) {
  return _mm_castsi128_ps(_mm_set1_epi32(std::int32_t(bits)));
}

// Coefficients of the degree-5 polynomial of log2 on the mantissa in [1, 2).
inline constexpr float MathKernelLog2C5 = 0.04400469f;
inline constexpr float MathKernelLog2C4 = -0.41034248f;
inline constexpr float MathKernelLog2C3 = 1.6136672f;
inline constexpr float MathKernelLog2C2 = -3.526764f;
inline constexpr float MathKernelLog2C1 = 5.075613f;
inline constexpr float MathKernelLog2C0 = -2.7961783f;
// Coefficients of the degree-5 polynomial of 2^f on f in [-0.5, 0.5] (the constant term is 1).
inline constexpr float MathKernelExp2D5 = 0.0018952115f;
inline constexpr float MathKernelExp2D4 = 0.0089484425f;
inline constexpr float MathKernelExp2D3 = 0.055858567f;
inline constexpr float MathKernelExp2D2 = 0.2401442f;
inline constexpr float MathKernelExp2D1 = 0.69315356f;

// The polynomial log2 of four lanes: the unbiased exponent field plus the polynomial of the
// mantissa (its sign bit kept), with no guard for zero, negative, infinite or NaN lanes.
inline __m128 MathKernelLog2Lanes(__m128 x) {
  const __m128i bits = _mm_castps_si128(x);
  const __m128i field =
      _mm_srli_epi32(_mm_and_si128(bits, _mm_set1_epi32(std::int32_t(MathKernelExponentBits))), 23);
  const __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(field, _mm_set1_epi32(MathKernelExponentBias)));
  const __m128 m = _mm_or_ps(_mm_and_ps(x, MathKernelBits(MathKernelMantissaAndSignBits)),
                             MathKernelBits(MathKernelOneBits));
  __m128 p =
      _mm_add_ps(_mm_mul_ps(_mm_set1_ps(MathKernelLog2C5), m), _mm_set1_ps(MathKernelLog2C4));
  p = _mm_add_ps(_mm_mul_ps(p, m), _mm_set1_ps(MathKernelLog2C3));
  p = _mm_add_ps(_mm_mul_ps(p, m), _mm_set1_ps(MathKernelLog2C2));
  p = _mm_add_ps(_mm_mul_ps(p, m), _mm_set1_ps(MathKernelLog2C1));
  p = _mm_add_ps(_mm_mul_ps(p, m), _mm_set1_ps(MathKernelLog2C0));
  return _mm_add_ps(p, e);
}

// The polynomial 2^z of four lanes: z split into the nearest integer k (ties to even) and f; 0
// where k + 127 < 0, +infinity where k + 127 > 255, else the polynomial of f times 2^k built in
// the exponent field. A z outside the 32-bit range converts to -2^31 and so gives 0.
inline __m128 MathKernelExp2Lanes(__m128 z) {
  const __m128i k = _mm_cvtps_epi32(z);
  const __m128 f = _mm_sub_ps(z, _mm_cvtepi32_ps(k));
  __m128 q =
      _mm_add_ps(_mm_mul_ps(_mm_set1_ps(MathKernelExp2D5), f), _mm_set1_ps(MathKernelExp2D4));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(MathKernelExp2D3));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(MathKernelExp2D2));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(MathKernelExp2D1));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(1.0f));
  const __m128i e = _mm_add_epi32(k, _mm_set1_epi32(MathKernelExponentBias));
  const __m128 scaled = _mm_mul_ps(q, _mm_castsi128_ps(_mm_slli_epi32(e, 23)));
  const __m128 tooLarge =
      _mm_castsi128_ps(_mm_cmpgt_epi32(e, _mm_set1_epi32(MathKernelInfiniteExponent)));
  const __m128 tooSmall = _mm_castsi128_ps(_mm_cmplt_epi32(e, _mm_setzero_si128()));
  const __m128 infinity = MathKernelBits(MathKernelExponentBits);
  return MathKernelSelect(tooLarge, infinity, _mm_andnot_ps(tooSmall, scaled));
}

// Four unsigned words as the nearest floats, each rounded once (the high and low halves convert
// exactly, their sum rounds).
inline __m128 MathKernelUnsignedToFloat4(__m128i words) {
  const __m128 high = _mm_cvtepi32_ps(_mm_srli_epi32(words, 16));
  const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(words, _mm_set1_epi32(0xFFFF)));
  return _mm_add_ps(_mm_mul_ps(high, _mm_set1_ps(65536.0f)), low);
}

// Four float3 values packed as three lane groups (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3), taken
// apart into the lanes of x, of y and of z, and put back together.
inline void MathKernelSplitFloat3Block(const __m128 (&g)[3], __m128 &x, __m128 &y, __m128 &z) {
  x = _mm_shuffle_ps(g[0], _mm_shuffle_ps(g[1], g[2], _MM_SHUFFLE(1, 1, 2, 2)),
                     _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm_shuffle_ps(_mm_shuffle_ps(g[0], g[1], _MM_SHUFFLE(0, 0, 1, 1)),
                     _mm_shuffle_ps(g[1], g[2], _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  z = _mm_shuffle_ps(_mm_shuffle_ps(g[0], g[1], _MM_SHUFFLE(1, 1, 2, 2)),
                     _mm_shuffle_ps(g[2], g[2], _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
}
inline void MathKernelJoinFloat3Block(__m128 x, __m128 y, __m128 z, __m128 (&g)[3]) {
  const __m128 xyLow = _mm_unpacklo_ps(x, y);
  const __m128 xyHigh = _mm_unpackhi_ps(x, y);
  g[0] =
      _mm_shuffle_ps(xyLow, _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0));
  g[1] = _mm_shuffle_ps(_mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), xyHigh,
                        _MM_SHUFFLE(1, 0, 2, 0));
  g[2] = _mm_shuffle_ps(_mm_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2)),
                        _mm_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
}
// The lane groups of four float3 values at 16-byte aligned memory.
inline void MathKernelLoadFloat3Block(const void *values, __m128 (&g)[3]) {
  const auto *f = static_cast<const float *>(values);
  g[0] = _mm_load_ps(f);
  g[1] = _mm_load_ps(f + 4);
  g[2] = _mm_load_ps(f + 8);
}
// The x, y and z lanes of four float3 values at 16-byte aligned memory.
inline void MathKernelLoadSplitFloat3Block(const void *values, __m128 &x, __m128 &y, __m128 &z) {
  __m128 g[3];
  MathKernelLoadFloat3Block(values, g);
  MathKernelSplitFloat3Block(g, x, y, z);
}
inline void MathKernelStoreFloat3Block(void *values, const __m128 (&g)[3]) {
  auto *f = static_cast<float *>(values);
  _mm_store_ps(f, g[0]);
  _mm_store_ps(f + 4, g[1]);
  _mm_store_ps(f + 8, g[2]);
}

} // namespace Qelvane::Evaluable
