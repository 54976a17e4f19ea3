// The random draws of the generated expression nodes. A node that draws takes the four 32-bit
// words of the random state its evaluation context names (the time server's generator), advances
// them and puts them back, so the stream carries over from call to call and from node to node.
//
// The single-element form takes one word per draw (the first word; the words rotate and the hash
// of the taken word goes last); the 4-wide form takes the four words at once for the four
// elements of a group and replaces each by its hash. Both consume the same words in the same
// order: four single draws leave the state exactly as one 4-wide draw does. What differs is the
// conversion: an ordinary single draw is the word times 2^-32 (the high bits lead), a 4-wide draw
// the low 23 bits as a mantissa (a multiple of 2^-23 in [0, 1)).
#pragma once

#include "core/runtime/FourLaneRandomGenerator.h"
#include "evaluable/codegen/CodegenLanes.h"

#include <bit>
#include <cstdint>

namespace Qelvane::Evaluable {

// 2^-32, exactly: the scale of the 32-bit form.
inline constexpr double CodegenWordScale = 1.0 / 4294967296.0;
// The bits of 1.0 and of 2.0: the 23-bit forms put the word's low 23 bits under these exponents.
inline constexpr std::uint32_t CodegenOneBits = 0x3F800000u;
inline constexpr std::uint32_t CodegenTwoBits = 0x40000000u;
inline constexpr std::uint32_t CodegenMantissaBits = 0x007FFFFFu;

// The 23-bit form of a word: (word AND 0x7FFFFF) · 2^-23, exactly, in [0, 1 - 2^-23].
inline float CodegenWordTo23Bit(std::uint32_t word) {
  return std::bit_cast<float>((word & CodegenMantissaBits) | CodegenOneBits) - 1.0f;
}
// The 32-bit form of a word, kept at double precision: word · 2^-32, exactly.
inline double CodegenWordTo32Bit(std::uint32_t word) {
  return double(word) * CodegenWordScale;
}
// The 32-bit form rounded to float (1.0 for words from 0xFFFFFF80 up).
inline float CodegenWordTo32BitFloat(std::uint32_t word) {
  return float(CodegenWordTo32Bit(word));
}
// The signed 23-bit form of a word, in [-1, 1): the mantissa under the exponent of 2, minus 3
// (equal to 2u - 1 for the 23-bit form u of the same word).
inline float CodegenWordToSigned23Bit(std::uint32_t word) {
  return std::bit_cast<float>((word & CodegenMantissaBits) | CodegenTwoBits) - 3.0f;
}

// The draws of one Evaluate call, on the state of the context's generator. A node that does not
// draw holds none and never touches a state. The four words are held in a register while the
// formula draws and go back to the generator when the draws end: kept in the generator, every
// draw would wait for the previous one's words to travel through memory, and the stores of the
// results (which might be the generator, for all the compiler knows) would force each group to
// read them again.
class TCodegenDraws {
public:
  explicit TCodegenDraws(TFourLaneRandomGenerator *state) : State(state) {
    if (State != nullptr) {
      // Taken as a draw, which runs the generator's check of the drawing thread; the words are
      // set back as they were when the draws end.
      Words = State->NextFourWords();
    }
  }
  ~TCodegenDraws() {
    if (State != nullptr) {
      alignas(16) std::uint32_t words[4];
      _mm_store_si128(reinterpret_cast<__m128i *>(words), Words);
      State->SetWords(words);
    }
  }
  TCodegenDraws(const TCodegenDraws &) = delete;
  TCodegenDraws &operator=(const TCodegenDraws &) = delete;

  // An ordinary single-element draw, rounded to float: in [0, 1].
  float Single() { return CodegenWordTo32BitFloat(NextWord()); }
  // An ordinary single-element draw kept at double precision: in [0, 1).
  double SingleDouble() { return CodegenWordTo32Bit(NextWord()); }
  // A single-element draw in the 23-bit form (the random-point draws).
  float Single23() { return CodegenWordTo23Bit(NextWord()); }
  // A single-element draw in the signed 23-bit form (the height of a whole-ball point).
  float SignedSingle23() { return CodegenWordToSigned23Bit(NextWord()); }

  // One 4-wide draw: the 23-bit forms of the four words, which are then hashed.
  TFloat4 Wide() {
    const __m128i words = NextFourWords();
    const __m128i bits = _mm_or_si128(_mm_and_si128(words, _mm_set1_epi32(CodegenMantissaBits)),
                                      _mm_set1_epi32(std::int32_t(CodegenOneBits)));
    return {_mm_sub_ps(_mm_castsi128_ps(bits), _mm_set1_ps(1.0f))};
  }
  // The 4-wide draw of the random points: the same as Wide.
  TFloat4 Wide23() { return Wide(); }
  // One 4-wide draw in the signed 23-bit form.
  TFloat4 SignedWide23() {
    const __m128i words = NextFourWords();
    const __m128i bits = _mm_or_si128(_mm_and_si128(words, _mm_set1_epi32(CodegenMantissaBits)),
                                      _mm_set1_epi32(std::int32_t(CodegenTwoBits)));
    return {_mm_sub_ps(_mm_castsi128_ps(bits), _mm_set1_ps(3.0f))};
  }

  // Whether the node draws at all.
  bool HasState() const { return State != nullptr; }

private:
  // The generator's steps on the held words: the first word, the others moving forward and its
  // hash going last; or the four words, each replaced by its hash.
  std::uint32_t NextWord() {
    const std::uint32_t w = std::uint32_t(_mm_cvtsi128_si32(Words));
    const __m128i last =
        _mm_slli_si128(_mm_cvtsi32_si128(std::int32_t(TFourLaneRandomGenerator::Hash(w))), 12);
    Words = _mm_or_si128(_mm_srli_si128(Words, 4), last);
    return w;
  }
  __m128i NextFourWords() {
    const __m128i words = Words;
    Words = TFourLaneRandomGenerator::Hash4(words);
    return words;
  }

  TFourLaneRandomGenerator *State;
  __m128i Words = _mm_setzero_si128();
};

} // namespace Qelvane::Evaluable
