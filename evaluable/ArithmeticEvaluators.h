// The evaluator policies of the four arithmetic operators of the expression language, "+", "-",
// "*" and "/", on floats, float vectors, ints, unsigned ints and int vectors (and a float3 with a
// float on either side). One template per operator over the operand types; the operation table
// says how a component is combined, and which operand pairs have a four-wide batch form.
//
// Integer sums, differences and products wrap modulo 2^32; integer division never traps (see
// core/math/IntegerDivision.h). Dividing a float3 by a float multiplies by the refined reciprocal
// estimate on every path, so batches and single values agree bit for bit.
#pragma once

#include "core/math/IntegerDivision.h"
#include "core/math/IntegerLanes.h"
#include "core/math/ReciprocalEstimate.h"
#include "evaluable/Float3LaneGroups.h"
#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

namespace Qelvane::Evaluable {

// Scalars and components of the arithmetic value types.
template <class T> struct TArithmeticShape {
  using TScalar = T;
  static constexpr int Components = 1;
};
template <class S, int N> struct TArithmeticShape<QelVector<S, N>> {
  using TScalar = S;
  static constexpr int Components = N;
};
template <class T> inline auto *ArithmeticComponents(T &value) {
  if constexpr (TArithmeticShape<std::remove_const_t<T>>::Components == 1) {
    return &value;
  } else {
    return &value.x;
  }
}

// The operations on one component, and on a lane group of four floats or four 32-bit integers.
struct TAddOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorAdd";
  static constexpr const char *ScriptName = "+";
  static float Scalar(float a, float b) { return a + b; }
  static std::uint32_t Scalar(std::uint32_t a, std::uint32_t b) { return a + b; }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
  }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
  static __m128i IntegerLanes(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static constexpr bool IntegerBlock = true, UnsignedBlock = true;
};
struct TSubOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorSub";
  static constexpr const char *ScriptName = "-";
  static float Scalar(float a, float b) { return a - b; }
  static std::uint32_t Scalar(std::uint32_t a, std::uint32_t b) { return a - b; }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
  }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
  static __m128i IntegerLanes(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  static constexpr bool IntegerBlock = true, UnsignedBlock = true;
};
struct TMulOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorMul";
  static constexpr const char *ScriptName = "*";
  static float Scalar(float a, float b) { return a * b; }
  static std::uint32_t Scalar(std::uint32_t a, std::uint32_t b) { return a * b; }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) * std::uint32_t(b));
  }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
  static __m128i IntegerLanes(__m128i a, __m128i b) {
    Int4 x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const Int4 product = MulInt32x4(x, y);
    __m128i out;
    std::memcpy(&out, &product, sizeof out);
    return out;
  }
  static constexpr bool IntegerBlock = true, UnsignedBlock = false;
};
struct TDivOperation {
  static constexpr const char *EvaluatorName = "TEvaluatorDiv";
  static constexpr const char *ScriptName = "/";
  static float Scalar(float a, float b) { return a / b; }
  static std::uint32_t Scalar(std::uint32_t a, std::uint32_t b) { return WrappingDivide(a, b); }
  static std::int32_t Scalar(std::int32_t a, std::int32_t b) { return WrappingDivide(a, b); }
  static __m128 Lanes(__m128 a, __m128 b) { return _mm_div_ps(a, b); }
  static constexpr bool IntegerBlock = false, UnsignedBlock = false;
};

template <class Op, class A, class B> struct TArithmeticEvaluator {
  using TFirst = A;
  using TSecond = B;
  using TResult =
      std::conditional_t<TArithmeticShape<A>::Components >= TArithmeticShape<B>::Components, A, B>;
  using TScalar = typename TArithmeticShape<TResult>::TScalar;
  static constexpr int Components = TArithmeticShape<TResult>::Components;
  static constexpr bool Mixed = !std::is_same_v<A, B>;
  // The float3-by-float division multiplies by a refined reciprocal estimate.
  static constexpr bool ByReciprocal =
      std::is_same_v<Op, TDivOperation> && Mixed && std::is_same_v<B, float>;

  static constexpr const char *ScriptName = Op::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormInfix;
  static constexpr bool BlockBatch = std::is_same_v<TScalar, float>           ? Components <= 3
                                     : std::is_same_v<TResult, std::int32_t>  ? Op::IntegerBlock
                                     : std::is_same_v<TResult, std::uint32_t> ? Op::UnsignedBlock
                                                                              : false;

  static void FormatText(char *text) { FormatEvaluatorText<A, B>(text, Op::EvaluatorName); }

  // The operation component by component; a scalar operand meets every component.
  static TResult Apply(const A &a, const B &b) {
    TResult out;
    TScalar *o = ArithmeticComponents(out);
    const auto *x = ArithmeticComponents(a);
    const auto *y = ArithmeticComponents(b);
    constexpr int xStep = TArithmeticShape<A>::Components == 1 ? 0 : 1;
    constexpr int yStep = TArithmeticShape<B>::Components == 1 ? 0 : 1;
    if constexpr (ByReciprocal) {
      const float q = RefineReciprocal(b, ReciprocalEstimate(b));
      for (int k = 0; k < Components; ++k) {
        o[k] = x[k] * q;
      }
    } else {
      for (int k = 0; k < Components; ++k) {
        o[k] = Op::Scalar(x[k * xStep], y[k * yStep]);
      }
    }
    return out;
  }

  // Four results from four values of each operand, every block 16-byte aligned.
  static void ApplyBlock(TResult *out, const A *a, const B *b) requires BlockBatch {
    if constexpr (std::is_same_v<TScalar, float> && !Mixed) {
      auto *o = reinterpret_cast<float *>(out);
      const auto *x = reinterpret_cast<const float *>(a);
      const auto *y = reinterpret_cast<const float *>(b);
      for (int g = 0; g < Components; ++g) {
        _mm_store_ps(o + 4 * g, Op::Lanes(_mm_load_ps(x + 4 * g), _mm_load_ps(y + 4 * g)));
      }
    } else if constexpr (std::is_same_v<TScalar, float>) {
      constexpr bool vectorFirst = std::is_same_v<B, float>;
      const float *vector;
      __m128 scalars;
      if constexpr (vectorFirst) {
        vector = &a->x;
        scalars = _mm_load_ps(b);
      } else {
        vector = &b->x;
        scalars = _mm_load_ps(a);
      }
      if constexpr (ByReciprocal) {
        scalars = RefineReciprocal4(scalars, ReciprocalEstimate4(scalars));
      }
      __m128 spread[3];
      SpreadFloatsOverFloat3Block(scalars, spread);
      auto *o = reinterpret_cast<float *>(out);
      for (int g = 0; g < 3; ++g) {
        const __m128 v = _mm_load_ps(vector + 4 * g);
        const __m128 r = ByReciprocal  ? _mm_mul_ps(v, spread[g])
                         : vectorFirst ? Op::Lanes(v, spread[g])
                                       : Op::Lanes(spread[g], v);
        _mm_store_ps(o + 4 * g, r);
      }
    } else {
      const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i *>(a));
      const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i *>(b));
      _mm_store_si128(reinterpret_cast<__m128i *>(out), Op::IntegerLanes(x, y));
    }
  }
};

template <class A, class B> struct TEvaluatorAdd : TArithmeticEvaluator<TAddOperation, A, B> {};
template <class A, class B> struct TEvaluatorSub : TArithmeticEvaluator<TSubOperation, A, B> {};
template <class A, class B> struct TEvaluatorMul : TArithmeticEvaluator<TMulOperation, A, B> {};
template <class A, class B> struct TEvaluatorDiv : TArithmeticEvaluator<TDivOperation, A, B> {};

// "+" on texts joins them; a narrow text beside a wide one is read as UTF-8 and the result is
// wide. An empty operand gives the other operand itself. The join allocates, so batches run the
// plain loop.
template <class C1, class C2> struct TEvaluatorAdd<TQelString<C1>, TQelString<C2>> {
  using TFirst = TQelString<C1>;
  using TSecond = TQelString<C2>;
  using TResult = std::conditional_t<std::is_same_v<C1, C2>, TFirst, TQelString<char16_t>>;
  static constexpr const char *ScriptName = TAddOperation::ScriptName;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormInfix;
  static constexpr bool BlockBatch = false;

  static void FormatText(char *text) {
    FormatEvaluatorText<TFirst, TSecond>(text, TAddOperation::EvaluatorName);
  }
  static TResult Apply(const TFirst &a, const TSecond &b) {
    return AsJoinOperand(a) + AsJoinOperand(b);
  }

private:
  template <class C> static TResult AsJoinOperand(const TQelString<C> &text) {
    if constexpr (std::is_same_v<TQelString<C>, TResult>) {
      return text;
    } else {
      return StringToWideString(text);
    }
  }
};

} // namespace Qelvane::Evaluable
