// The evaluator policies of the expression language's ordering operators, "<", "<=", ">" and
// ">=", on floats, ints, unsigned ints, their vectors and narrow texts. Every one yields a bool
// (one byte, 0 or 1). Floats compare with ordered predicates, so a NaN on either side makes all
// four false and -0 equals +0. Vectors compare component by component and the relation must hold
// for every component, which is not an order: (1, 2) and (2, 1) are neither "<", "<=", ">" nor
// ">=" of each other. Texts follow the byte order of the narrow string type.
//
// Floats and ints have a four-wide batch form: four lane masks narrowed to four 0/1 bytes stored at
// once; it gives the one-value results lane by lane, NaN included.
#pragma once

#include "evaluable/ArithmeticEvaluators.h"

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

namespace Qelvane::Evaluable {

// Four lane masks (all bits set for true) as four bool bytes at out; out needs no alignment.
inline void StoreBoolLanes(bool *out, __m128i mask) {
  const __m128i words = _mm_packs_epi32(mask, mask);
  const __m128i bytes = _mm_packs_epi16(words, words);
  const std::int32_t four = _mm_cvtsi128_si32(_mm_and_si128(bytes, _mm_set1_epi8(1)));
  std::memcpy(out, &four, sizeof four);
}

// One relation on scalars, on lanes of floats and of signed ints, and on texts through the one
// less-than of the string type.
struct TInfRelation {
  static constexpr const char *EvaluatorName = "TEvaluatorInf";
  static constexpr const char *ScriptName = "<";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormInfix;
  template <class S> static bool Scalar(S a, S b) { return a < b; }
  static __m128i Lanes(__m128 a, __m128 b) { return _mm_castps_si128(_mm_cmplt_ps(a, b)); }
  static __m128i IntegerLanes(__m128i a, __m128i b) { return _mm_cmpgt_epi32(b, a); }
  static bool Text(const TQelString<char> &a, const TQelString<char> &b) { return a < b; }
};
struct TInfEqRelation {
  static constexpr const char *EvaluatorName = "TEvaluatorInfEq";
  static constexpr const char *ScriptName = "<=";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  template <class S> static bool Scalar(S a, S b) { return a <= b; }
  static __m128i Lanes(__m128 a, __m128 b) { return _mm_castps_si128(_mm_cmple_ps(a, b)); }
  static __m128i IntegerLanes(__m128i a, __m128i b) {
    return _mm_xor_si128(_mm_cmpgt_epi32(a, b), _mm_set1_epi32(-1));
  }
  static bool Text(const TQelString<char> &a, const TQelString<char> &b) { return !(b < a); }
};
struct TSupRelation {
  static constexpr const char *EvaluatorName = "TEvaluatorSup";
  static constexpr const char *ScriptName = ">";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormInfix;
  template <class S> static bool Scalar(S a, S b) { return a > b; }
  static __m128i Lanes(__m128 a, __m128 b) { return _mm_castps_si128(_mm_cmplt_ps(b, a)); }
  static __m128i IntegerLanes(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
  static bool Text(const TQelString<char> &a, const TQelString<char> &b) { return b < a; }
};
struct TSupEqRelation {
  static constexpr const char *EvaluatorName = "TEvaluatorSupEq";
  static constexpr const char *ScriptName = ">=";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  template <class S> static bool Scalar(S a, S b) { return a >= b; }
  static __m128i Lanes(__m128 a, __m128 b) { return _mm_castps_si128(_mm_cmple_ps(b, a)); }
  static __m128i IntegerLanes(__m128i a, __m128i b) {
    return _mm_xor_si128(_mm_cmpgt_epi32(b, a), _mm_set1_epi32(-1));
  }
  static bool Text(const TQelString<char> &a, const TQelString<char> &b) { return !(a < b); }
};

template <class Rel, class T> struct TOrderingEvaluator {
  using TFirst = T;
  using TSecond = T;
  using TResult = bool;
  static constexpr bool IsText = std::is_same_v<T, TQelString<char>>;
  static constexpr const char *ScriptName = Rel::ScriptName;
  static constexpr std::int32_t Form = Rel::Form;
  static constexpr bool BlockBatch = std::is_same_v<T, float> || std::is_same_v<T, std::int32_t>;

  static void FormatText(char *text) { FormatEvaluatorText<T, T>(text, Rel::EvaluatorName); }

  // The relation on every component, from the first, stopping at the first that fails.
  static bool Apply(const T &a, const T &b) {
    if constexpr (IsText) {
      return Rel::Text(a, b);
    } else {
      const auto *x = ArithmeticComponents(a);
      const auto *y = ArithmeticComponents(b);
      for (int k = 0; k < TArithmeticShape<T>::Components; ++k) {
        if (!Rel::Scalar(x[k], y[k])) {
          return false;
        }
      }
      return true;
    }
  }
  // Four results from four 16-byte aligned values of each operand.
  static void ApplyBlock(bool *out, const T *a, const T *b) requires BlockBatch {
    if constexpr (std::is_same_v<T, float>) {
      StoreBoolLanes(out, Rel::Lanes(_mm_load_ps(a), _mm_load_ps(b)));
    } else {
      StoreBoolLanes(out, Rel::IntegerLanes(_mm_load_si128(reinterpret_cast<const __m128i *>(a)),
                                            _mm_load_si128(reinterpret_cast<const __m128i *>(b))));
    }
  }
};

template <class A, class B> struct TEvaluatorInf : TOrderingEvaluator<TInfRelation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};
template <class A, class B> struct TEvaluatorInfEq : TOrderingEvaluator<TInfEqRelation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};
template <class A, class B> struct TEvaluatorSup : TOrderingEvaluator<TSupRelation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};
template <class A, class B> struct TEvaluatorSupEq : TOrderingEvaluator<TSupEqRelation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};

} // namespace Qelvane::Evaluable
