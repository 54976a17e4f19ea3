#include "core/runtime/FourLaneRandomGenerator.h"

#include "core/runtime/Assertion.h"

namespace Qelvane {

void TFourLaneRandomGenerator::Seed(std::uint32_t x) {
  SeedValue = x;
  std::uint32_t t = x;
  for (std::uint32_t &word : Words) {
    t = t * SeedMultiplier + SeedIncrement;
    word = Hash(t);
  }
#if defined(QEL_ENABLE_ASSERTIONS)
  Owned = false;
#endif
}

__m128i TFourLaneRandomGenerator::Hash4(__m128i w) {
  w = _mm_xor_si128(w, _mm_set1_epi32(std::int32_t(HashSalt)));
  w = _mm_sub_epi32(w, _mm_slli_epi32(w, 6));
  w = _mm_xor_si128(w, _mm_srli_epi32(w, 17));
  w = _mm_sub_epi32(w, _mm_slli_epi32(w, 9));
  w = _mm_xor_si128(w, _mm_slli_epi32(w, 4));
  w = _mm_sub_epi32(w, _mm_slli_epi32(w, 3));
  w = _mm_xor_si128(w, _mm_slli_epi32(w, 10));
  return _mm_xor_si128(w, _mm_srli_epi32(w, 15));
}

__m128i TFourLaneRandomGenerator::NextFourWords() {
  CheckDrawingThread();
  auto *lanes = reinterpret_cast<__m128i *>(Words);
  const __m128i words = _mm_load_si128(lanes);
  _mm_store_si128(lanes, Hash4(words));
  return words;
}

void TFourLaneRandomGenerator::NextFourWords(std::uint32_t out[4]) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), NextFourWords());
}

#if defined(QEL_ENABLE_ASSERTIONS)
void TFourLaneRandomGenerator::CheckDrawingThread() {
  const Platform::ThreadId current = Platform::CurrentThreadId();
  if (!Owned) {
    Owner = current;
    Owned = true;
  }
  QEL_ASSERT(Owner == current, "a time server's random generator is drawn from on one thread");
}
#endif

} // namespace Qelvane
