// The random generator of the time servers, from which the expression language's random nodes draw
// ("randomRange", the random shapes): four 32-bit words hashed in place, so that four draws can be
// made at once with four-lane integer arithmetic. Effects replay the same only when the stream of
// words is the same, so the seeding, the hash and the order of the words are fixed, and the
// stream does not depend on whether words are drawn one at a time or four at a time.
//
// A generator is not locked: whoever evaluates on its time server draws from it, one thread at a
// time. Builds with assertions check that the drawing thread is the one that drew first.
#pragma once

#include "core/platform/Thread.h"

#include <emmintrin.h>

#include <cstdint>

namespace Qelvane {

class alignas(16) TFourLaneRandomGenerator {
public:
  // The constants of the seeding recurrence t(i+1) = t(i) · multiplier + increment.
  static constexpr std::uint32_t SeedMultiplier = 196314165u;
  static constexpr std::uint32_t SeedIncrement = 907633515u;
  // The word every hash starts by mixing in, so that a zero word does not stay zero.
  static constexpr std::uint32_t HashSalt = 0xDEADBEEFu;

  // Seeded with 0, as a time server seeds its generator.
  TFourLaneRandomGenerator() { Seed(0); }

  // Keeps x, then sets word i to the hash of the (i + 1)-th term of the seeding recurrence from x.
  void Seed(std::uint32_t x);
  // The value last given to Seed.
  std::uint32_t GetSeed() const { return SeedValue; }

  // Returns the first word; the others move forward and the hash of the returned word goes last.
  std::uint32_t NextWord() {
    CheckDrawingThread();
    const std::uint32_t w = Words[0];
    Words[0] = Words[1];
    Words[1] = Words[2];
    Words[2] = Words[3];
    Words[3] = Hash(w);
    return w;
  }
  // Returns the four words (lane i the i-th) and replaces each by its hash: the same words, in the
  // same order and with the same state after, as four NextWord calls.
  __m128i NextFourWords() {
    CheckDrawingThread();
    auto *lanes = reinterpret_cast<__m128i *>(Words);
    const __m128i words = _mm_load_si128(lanes);
    _mm_store_si128(lanes, Hash4(words));
    return words;
  }
  // The same four words stored to out[0..3].
  void NextFourWords(std::uint32_t out[4]) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), NextFourWords());
  }

  // The word hash of the stream.
  static std::uint32_t Hash(std::uint32_t w) {
    w ^= HashSalt;
    w -= w << 6;
    w ^= w >> 17;
    w -= w << 9;
    w ^= w << 4;
    w -= w << 3;
    w ^= w << 10;
    w ^= w >> 15;
    return w;
  }
  // The hash on four lanes.
  static __m128i Hash4(__m128i w) {
    w = _mm_xor_si128(w, _mm_set1_epi32(std::int32_t(HashSalt)));
    w = _mm_sub_epi32(w, _mm_slli_epi32(w, 6));
    w = _mm_xor_si128(w, _mm_srli_epi32(w, 17));
    w = _mm_sub_epi32(w, _mm_slli_epi32(w, 9));
    w = _mm_xor_si128(w, _mm_slli_epi32(w, 4));
    w = _mm_sub_epi32(w, _mm_slli_epi32(w, 3));
    w = _mm_xor_si128(w, _mm_slli_epi32(w, 10));
    return _mm_xor_si128(w, _mm_srli_epi32(w, 15));
  }

  // Replaces the four words (a recorded state replayed), first to be drawn first.
  void SetWords(const std::uint32_t in[4]) {
    for (int i = 0; i < 4; ++i) {
      Words[i] = in[i];
    }
  }
  // The current four words, first to be drawn first.
  void GetWords(std::uint32_t out[4]) const {
    for (int i = 0; i < 4; ++i) {
      out[i] = Words[i];
    }
  }

private:
#if defined(QEL_ENABLE_ASSERTIONS)
  void CheckDrawingThread();
  Platform::ThreadId Owner{};
  bool Owned = false;
#else
  void CheckDrawingThread() {}
#endif

  std::uint32_t Words[4] = {};
  std::uint32_t SeedValue = 0;
};

} // namespace Qelvane
