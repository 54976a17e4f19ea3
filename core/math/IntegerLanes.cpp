#include "core/math/IntegerLanes.h"

#include "core/math/SimdLanes.h"

namespace Qelvane {
namespace {

// Negative counts behave like huge ones (the instruction reads the count as unsigned).
__m128i Count(int count) {
  return count < 0 ? _mm_set_epi32(0, 0, 0, 64) : _mm_cvtsi32_si128(count);
}

} // namespace

int HorizontalSumInt4(const Int4 &v) {
  const __m128i x = Simd::LoadInt(v);
  const __m128i s = _mm_add_epi32(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtsi128_si32(_mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1))));
}

Int4 ShiftLeft4(const Int4 &v, int count) {
  return Simd::StoreInt(_mm_sll_epi32(Simd::LoadInt(v), Count(count)));
}

Int4 ShiftRightLogical4(const Int4 &v, int count) {
  return Simd::StoreInt(_mm_srl_epi32(Simd::LoadInt(v), Count(count)));
}

} // namespace Qelvane
