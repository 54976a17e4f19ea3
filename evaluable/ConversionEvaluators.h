// The evaluator policies of the expression language's value conversions: numbers between "float",
// "int" and "unsigned" ("ToInt", "ToUnsigned", "ToFloat"), float vectors from a scalar or a vector
// of the same size ("ToFloat2", "ToFloat3", "ToFloat4"), int vectors by implicit conversion, the
// logical "not", "CosSin" and the raw pointer of a counted object reference. The texts and file
// names are in TextConversionEvaluators.h.
//
// A float becomes an integer by truncation toward zero on every path; outside the 32-bit range
// and for NaN the result is -2^31, as the processor's conversion gives it, written out so that
// the one-value path does not depend on what the language leaves undefined.
#pragma once

#include "core/math/Trigonometry.h"
#include "core/math/Truncation.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Qelvane::Evaluable {

// Conversions write "Name<source>" and are called like functions.
template <class A, class R> struct TConversionShape {
  using TArgument = A;
  using TResult = R;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
};
inline void FormatConversionName(char *text, const char *name) {
  std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s", name);
}

// The integer part of x toward zero; -2^31 for NaN and outside the 32-bit range.
inline std::int32_t ConversionTruncate(float x) {
  if (!(x > -2147483904.0f && x < 2147483648.0f)) {
    return INT32_MIN;
  }
  return std::int32_t(x);
}
// A scalar as the nearest float, rounded once (an unsigned exactly, through double).
inline float ConversionToFloat(float x) {
  return x;
}
inline float ConversionToFloat(std::int32_t x) {
  return float(x);
}
inline float ConversionToFloat(std::uint32_t x) {
  return float(double(x));
}
// Four scalars as floats: floats as they are, ints and unsigned rounded once each.
inline __m128 ConversionToFloat4(const float *x) {
  return _mm_load_ps(x);
}
inline __m128 ConversionToFloat4(const std::int32_t *x) {
  return _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i *>(x)));
}
inline __m128 ConversionToFloat4(const std::uint32_t *x) {
  return MathKernelUnsignedToFloat4(_mm_load_si128(reinterpret_cast<const __m128i *>(x)));
}

// The batch of the identity conversions: the child's values copied in one block.
template <class T>
void RunConversionCopy(T *out, std::uint32_t n, TEvaluatorOperand<T> a, std::uint32_t held) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (a.Many && held >= n) {
    std::memcpy(out, a.Values, std::size_t(n) * sizeof(T));
    return;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    out[i] = a.At(i);
  }
}

// ---- numbers ----------------------------------------------------------------------------------

template <class A> struct TEvaluatorToI32;
template <> struct TEvaluatorToI32<float> : TConversionShape<float, std::int32_t> {
  static constexpr const char *ScriptName = "ToInteger";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<float>(text, "TEvaluatorToI32"); }
  static std::int32_t Apply(float x) { return ConversionTruncate(x); }
  static void ApplyBlock(std::int32_t *out, const float *x) {
    _mm_store_si128(reinterpret_cast<__m128i *>(out), Simd::TruncateToInt32x4(_mm_load_ps(x)));
  }
};
// The 32 bits read as signed.
template <> struct TEvaluatorToI32<std::uint32_t> : TConversionShape<std::uint32_t, std::int32_t> {
  static constexpr const char *ScriptName = "ToInteger";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    FormatEvaluatorText<std::uint32_t>(text, "TEvaluatorToI32");
  }
  static std::int32_t Apply(std::uint32_t x) { return std::int32_t(x); }
  static void RunBatch(std::int32_t *out, std::uint32_t n, TEvaluatorOperand<std::uint32_t> a,
                       std::uint32_t held) {
    RunConversionCopy(reinterpret_cast<std::uint32_t *>(out), n, a, held);
  }
};

// The truncation where positive, else 0 (so NaN and 2^31 and above give 0).
template <class A> struct TEvaluatorToU32;
template <> struct TEvaluatorToU32<float> : TConversionShape<float, std::uint32_t> {
  static constexpr const char *ScriptName = "ToUnsigned";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<float>(text, "TEvaluatorToU32"); }
  static std::uint32_t Apply(float x) {
    const std::int32_t t = ConversionTruncate(x);
    return t > 0 ? std::uint32_t(t) : 0u;
  }
  static void ApplyBlock(std::uint32_t *out, const float *x) {
    const __m128i t = Simd::TruncateToInt32x4(_mm_load_ps(x));
    _mm_store_si128(reinterpret_cast<__m128i *>(out),
                    _mm_and_si128(t, _mm_cmpgt_epi32(t, _mm_setzero_si128())));
  }
};
template <> struct TEvaluatorToU32<std::int32_t> : TConversionShape<std::int32_t, std::uint32_t> {
  static constexpr const char *ScriptName = "ToUnsigned";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatEvaluatorText<std::int32_t>(text, "TEvaluatorToU32"); }
  static std::uint32_t Apply(std::int32_t x) { return x > 0 ? std::uint32_t(x) : 0u; }
};

template <class A> struct TEvaluatorToFloat : TConversionShape<A, float> {
  static constexpr const char *ScriptName = "ToFloat";
  static constexpr bool BlockBatch = !std::is_same_v<A, float>;
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToFloat"); }
  static float Apply(A x) { return ConversionToFloat(x); }
  static void ApplyBlock(float *out, const A *x) requires BlockBatch {
    _mm_store_ps(out, ConversionToFloat4(x));
  }
  static void RunBatch(float *out, std::uint32_t n, TEvaluatorOperand<float> a,
                       std::uint32_t held) requires std::is_same_v<A, float> {
    RunConversionCopy(out, n, a, held);
  }
};

// ---- float vectors ----------------------------------------------------------------------------

template <class T>
inline constexpr bool IsConversionScalar =
    std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>;

// A float vector of N components from a scalar (the scalar in every component), from the float
// vector of that size (unchanged) or from the int vector of that size (each component rounded).
template <int N, class A> struct TFloatVectorConversion : TConversionShape<A, QelVector<float, N>> {
  using TResult = QelVector<float, N>;
  static constexpr bool FromScalar = IsConversionScalar<A>;
  static constexpr bool FromFloatVector = std::is_same_v<A, TResult>;
  // ToFloat3 and ToFloat4 spread four scalars in a block; ToFloat3 copies float3 blocks.
  static constexpr bool BlockBatch = (FromScalar && N >= 3) || (FromFloatVector && N == 3);

  static TResult Apply(const A &x) {
    TResult out;
    float *o = &out.x;
    if constexpr (FromScalar) {
      const float v = ConversionToFloat(x);
      for (int k = 0; k < N; ++k) {
        o[k] = v;
      }
    } else {
      const auto *in = &x.x;
      for (int k = 0; k < N; ++k) {
        o[k] = ConversionToFloat(in[k]);
      }
    }
    return out;
  }
  static void ApplyBlock(TResult *out, const A *x) requires BlockBatch {
    auto *o = reinterpret_cast<float *>(out);
    if constexpr (FromFloatVector) {
      const auto *in = reinterpret_cast<const float *>(x);
      for (int g = 0; g < 3; ++g) {
        _mm_store_ps(o + 4 * g, _mm_load_ps(in + 4 * g));
      }
    } else if constexpr (N == 3) {
      __m128 groups[3];
      SpreadFloatsOverFloat3Block(ConversionToFloat4(x), groups);
      for (int g = 0; g < 3; ++g) {
        _mm_store_ps(o + 4 * g, groups[g]);
      }
    } else {
      const __m128 s = ConversionToFloat4(x);
      _mm_store_ps(o, _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 0, 0, 0)));
      _mm_store_ps(o + 4, _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1)));
      _mm_store_ps(o + 8, _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 2, 2)));
      _mm_store_ps(o + 12, _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)));
    }
  }
};
template <class A> struct TEvaluatorToFloat2 : TFloatVectorConversion<2, A> {
  static constexpr const char *ScriptName = "ToFloat2";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToFloat2"); }
};
template <class A> struct TEvaluatorToFloat3 : TFloatVectorConversion<3, A> {
  static constexpr const char *ScriptName = "ToFloat3";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToFloat3"); }
};
// The int4 form has always described itself as the float form.
template <class A> struct TEvaluatorToFloat4 : TFloatVectorConversion<4, A> {
  static constexpr const char *ScriptName = "ToFloat4";
  static void FormatText(char *text) {
    if constexpr (std::is_same_v<A, QelVector<int, 4>>) {
      FormatEvaluatorText<float>(text, "TEvaluatorToFloat4");
    } else {
      FormatEvaluatorText<A>(text, "TEvaluatorToFloat4");
    }
  }
};

// ---- int vectors ------------------------------------------------------------------------------

// An int vector from an int or unsigned (its 32 bits in every component) or, for two components,
// from a float2 (each component truncated).
template <int N, class A> struct TIntVectorConversion : TConversionShape<A, QelVector<int, N>> {
  using TResult = QelVector<int, N>;
  static constexpr bool BlockBatch = false;
  static TResult Apply(const A &x) {
    TResult out;
    int *o = &out.x;
    for (int k = 0; k < N; ++k) {
      if constexpr (std::is_same_v<A, QelVector<float, 2>>) {
        o[k] = ConversionTruncate((&x.x)[k]);
      } else {
        o[k] = std::int32_t(x);
      }
    }
    return out;
  }
};
template <class A> struct TEvaluatorToInt2 : TIntVectorConversion<2, A> {
  static constexpr const char *ScriptName = "ToInt2";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToInt2"); }
};
template <class A> struct TEvaluatorToInt3 : TIntVectorConversion<3, A> {
  static constexpr const char *ScriptName = "ToInt3";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToInt3"); }
};
template <class A> struct TEvaluatorToInt4 : TIntVectorConversion<4, A> {
  static constexpr const char *ScriptName = "ToInt4";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToInt4"); }
};

// ---- not --------------------------------------------------------------------------------------

// 1 where the byte is not 1, else 0; blocks flip the lowest bit of every byte, the same on 0 and 1.
struct TEvaluatorNot : TConversionShape<bool, bool> {
  static constexpr const char *ScriptName = "not";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatConversionName(text, "TEvaluatorNot"); }
  static bool Apply(bool x) {
    std::uint8_t byte;
    std::memcpy(&byte, &x, 1);
    return byte != 1;
  }
  static void ApplyBlock(bool *out, const bool *x) {
    std::uint32_t bytes;
    std::memcpy(&bytes, x, sizeof bytes);
    bytes ^= 0x01010101u;
    std::memcpy(out, &bytes, sizeof bytes);
  }
};

// ---- CosSin -----------------------------------------------------------------------------------

// (cos x, sin x) by polynomials on the angle reduced to [-π, π], renormalised by one Newton step.
struct TEvaluator_CosSin : TConversionShape<float, QelVector<float, 2>> {
  static constexpr const char *ScriptName = "CosSin";
  static constexpr bool BlockBatch = true;
  static constexpr float TurnsPerRadian = 0.15915494f;
  static constexpr float RadiansPerTurn = 6.2831855f;
  // The float just below 2: the second truncation folds (0.5, 1) to (-0.5, 0) and keeps 1 whole.
  static constexpr float AlmostTwo = 1.99999988f;
  static constexpr float C2 = -0.49658883f, C4 = 0.03946809f, C6 = -0.0009813046f;
  static constexpr float S2 = -0.16612753f, S4 = 0.008038192f, S6 = -0.00014913824f;

  static void FormatText(char *text) { FormatConversionName(text, "TEvaluator_CosSin"); }
  static QelVector<float, 2> Apply(float x) {
    float t = x * TurnsPerRadian;
    t = t - float(ConversionTruncate(t));
    t = t - float(ConversionTruncate(t * AlmostTwo));
    const float a = t * RadiansPerTurn;
    const float b = a * a;
    const float q = b * b;
    const float h = q * b;
    const float c = (C6 * h + C2 * b) + (C4 * q + 1.0f);
    const float s = ((S6 * h + S2 * b) + (S4 * q + 1.0f)) * a;
    const float d = (3.0f - (c * c + s * s)) * 0.5f;
    return {d * c, d * s};
  }
  // Blocks take the nested polynomial of the four-lane sine and cosine (same reduction, same
  // constants); single values keep the summation order above.
  static void ApplyBlock(QelVector<float, 2> *out, const float *x) {
    __m128 c, s;
    SinCosOfFour(_mm_load_ps(x), c, s);
    auto *o = reinterpret_cast<float *>(out);
    _mm_store_ps(o, _mm_unpacklo_ps(c, s));
    _mm_store_ps(o + 4, _mm_unpackhi_ps(c, s));
  }
};

// ---- raw object pointers ----------------------------------------------------------------------

// The object a counted reference holds, without a reference of its own. The caller relies on
// another owner: an object that only the evaluated reference keeps would be destroyed as the
// evaluation gives its reference back, so the conversion answers null for it instead of a pointer
// about to dangle.
struct TEvaluatorToObjectRawPtr : TConversionShape<refptr<RTTI::TBaseClass>, RTTI::TBaseClass *> {
  static constexpr const char *ScriptName = "ToObjectRawPtr";
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) { FormatConversionName(text, "TEvaluatorToObjectRawPtr"); }
  static RTTI::TBaseClass *Apply(const refptr<RTTI::TBaseClass> &x) {
    RTTI::TBaseClass *object = x.Get();
    return object != nullptr && object->GetStrongCount() > 1 ? object : nullptr;
  }
  // An object survives the child's buffer when it has more references than the buffer's elements
  // that hold it.
  static void RunBatch(RTTI::TBaseClass **out, std::uint32_t n,
                       TEvaluatorOperand<refptr<RTTI::TBaseClass>> a, std::uint32_t held) {
    std::vector<RTTI::TBaseClass *> sorted(held);
    for (std::uint32_t i = 0; i < held; ++i) {
      sorted[i] = a.Values[i].Get();
    }
    std::sort(sorted.begin(), sorted.end());
    for (std::uint32_t i = 0; i < n; ++i) {
      RTTI::TBaseClass *object = a.At(i).Get();
      if (object != nullptr) {
        const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), object);
        if (object->GetStrongCount() <= std::int32_t(last - first)) {
          object = nullptr;
        }
      }
      out[i] = object;
    }
  }
};

} // namespace Qelvane::Evaluable
