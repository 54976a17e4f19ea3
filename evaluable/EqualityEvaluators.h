// The evaluator policies of the expression language's equality and logical operators: "==" and
// "!=" on numbers, their vectors, bools, narrow texts and raw object pointers, "|" and "&" on bools
// and ints. Every one yields a bool (one byte, 0 or 1).
//
// Floats compare with the ordered equality, so NaN equals nothing (not even itself) and "!=" is its
// exact negation; vectors are equal when every component is; pointers compare their full
// addresses. "&" on ints is true when the operands share a set bit (1 & 2 is false), not when both
// are non-zero. Neither "|" nor "&" skips its right operand: the nodes evaluate both children
// before combining, so children with effects (random draws) always take effect.
//
// Floats, ints and bools have a four-wide batch form; bools go four bytes per 32-bit word.
#pragma once

#include "evaluable/ComparisonEvaluators.h"

#include <cstring>
#include <type_traits>

namespace Qelvane::Evaluable {

// Four bool bytes as one word, and back.
inline std::uint32_t LoadBoolWord(const bool *values) {
  std::uint32_t word;
  std::memcpy(&word, values, sizeof word);
  return word;
}
inline void StoreBoolWord(bool *out, std::uint32_t word) {
  std::memcpy(out, &word, sizeof word);
}
// A 1 in every byte of a word of four bools.
inline constexpr std::uint32_t BoolWordOnes = 0x01010101u;

// "==" (Negated false) and "!=" (Negated true) on operands of type T.
template <bool Negated, class T> struct TEqualityEvaluator {
  using TFirst = T;
  using TSecond = T;
  using TResult = bool;
  static constexpr bool IsFloat = std::is_same_v<T, float>;
  static constexpr bool IsBool = std::is_same_v<T, bool>;
  static constexpr bool IsComponentwise =
      !std::is_pointer_v<T> && !IsBool && !std::is_same_v<T, TQelString<char>>;
  static constexpr const char *ScriptName = Negated ? "!=" : "==";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = IsFloat || IsBool || std::is_same_v<T, std::int32_t>;

  static void FormatText(char *text) {
    FormatEvaluatorText<T, T>(text, Negated ? "TEvaluatorNotEqual" : "TEvaluatorEqual");
  }

  static bool Apply(const T &a, const T &b) {
    if constexpr (IsBool) {
      // On 0/1 bytes: "==" is (a xor b xor 1), "!=" is a xor b.
      const std::uint8_t differ = std::uint8_t(a) ^ std::uint8_t(b);
      return Negated ? differ != 0 : (differ ^ 1u) != 0;
    } else if constexpr (IsComponentwise) {
      const auto *x = ArithmeticComponents(a);
      const auto *y = ArithmeticComponents(b);
      for (int k = 0; k < TArithmeticShape<T>::Components; ++k) {
        if (!(x[k] == y[k])) {
          return Negated;
        }
      }
      return !Negated;
    } else {
      return Negated ? a != b : a == b;
    }
  }
  // Four results from four values of each operand (numbers 16-byte aligned).
  static void ApplyBlock(bool *out, const T *a, const T *b) requires BlockBatch {
    if constexpr (IsBool) {
      const std::uint32_t differ = LoadBoolWord(a) ^ LoadBoolWord(b);
      StoreBoolWord(out, Negated ? differ : differ ^ BoolWordOnes);
    } else {
      __m128i equal;
      if constexpr (IsFloat) {
        // Ordered equal for "=="; its complement is the unordered not-equal of "!=".
        equal = _mm_castps_si128(_mm_cmpeq_ps(_mm_load_ps(a), _mm_load_ps(b)));
      } else {
        equal = _mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i *>(a)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(b)));
      }
      StoreBoolLanes(out, Negated ? _mm_xor_si128(equal, _mm_set1_epi32(-1)) : equal);
    }
  }
};

template <class A, class B> struct TEvaluatorEqual : TEqualityEvaluator<false, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};
template <class A, class B> struct TEvaluatorNotEqual : TEqualityEvaluator<true, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};

struct TOrOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorOr";
  static constexpr const char *ScriptName = "|";
  static std::uint32_t Combine(std::uint32_t a, std::uint32_t b) { return a | b; }
};
struct TAndOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorAnd";
  static constexpr const char *ScriptName = "&";
  static std::uint32_t Combine(std::uint32_t a, std::uint32_t b) { return a & b; }
};

// "|" and "&": the bitwise operation of the operands, true when it is not 0. On 0/1 bool bytes
// that is the logical operation, four bytes per word in a block.
template <class Op, class T> struct TLogicalEvaluator {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t>);
  using TFirst = T;
  using TSecond = T;
  using TResult = bool;
  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormInfix;
  static constexpr bool BlockBatch = std::is_same_v<T, bool>;

  static void FormatText(char *text) { FormatEvaluatorText<T, T>(text, Op::EvaluatorName); }
  static bool Apply(const T &a, const T &b) {
    return Op::Combine(std::uint32_t(a), std::uint32_t(b)) != 0;
  }
  static void ApplyBlock(bool *out, const bool *a, const bool *b) requires BlockBatch {
    StoreBoolWord(out, Op::Combine(LoadBoolWord(a), LoadBoolWord(b)));
  }
};

template <class A, class B> struct TEvaluatorOr : TLogicalEvaluator<TOrOperation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};
template <class A, class B> struct TEvaluatorAnd : TLogicalEvaluator<TAndOperation, A> {
  static_assert(std::is_same_v<A, B>, "both operands have one type");
};

} // namespace Qelvane::Evaluable
