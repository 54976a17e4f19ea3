// The evaluator policies that read components out of float vectors: "get_x" to "get_w" give one
// component, "get_xxx" to "get_www" a float3 with that component thrice, "get_xy0" the first two
// components and +0. Components are moved, never computed, so NaN, infinities and signed zeros
// pass unchanged and every path gives the same bits.
#pragma once

#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <emmintrin.h>

#include <cstdio>

namespace Qelvane::Evaluable {

// Component I of a float vector of N components.
template <int I, int N> struct TEvaluatorVectorExtractor {
  static_assert(I >= 0 && I < N && N >= 2 && N <= 4);
  using TArgument = QelVector<float, N>;
  using TResult = float;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr const char *ScriptName = I == 0   ? "get_x"
                                            : I == 1 ? "get_y"
                                            : I == 2 ? "get_z"
                                                     : "get_w";
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity,
                  "TEvaluatorVectorExtractor<%d, %d>", I, N);
  }
  static float Apply(const TArgument &v) { return (&v.x)[I]; }
  // The component of four elements gathered into one lane group.
  static void ApplyBlock(float *out, const TArgument *v) {
    _mm_store_ps(out, _mm_setr_ps((&v[0].x)[I], (&v[1].x)[I], (&v[2].x)[I], (&v[3].x)[I]));
  }
};

// The float3 (v[I0], v[I1], v[I2]) of a float vector of N components, an index of -1 giving +0.
template <int I0, int I1, int I2, int N> struct TEvaluatorVectorExtractor3 {
  using TArgument = QelVector<float, N>;
  using TResult = QelVector<float, 3>;
  static constexpr bool FirstTwoAndZero = I0 == 0 && I1 == 1 && I2 == -1;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr const char *ScriptName = FirstTwoAndZero ? "get_xy0"
                                            : I0 == 0       ? "get_xxx"
                                            : I0 == 1       ? "get_yyy"
                                            : I0 == 2       ? "get_zzz"
                                                            : "get_www";
  // Four-component arguments and "get_xy0" of two components take the plain loop.
  static constexpr bool BlockBatch = N == 3 || (N == 2 && !FirstTwoAndZero);

  // The texts of "get_xy0" on three and four components have always lacked a blank before -1.
  static void FormatText(char *text) {
    if constexpr (FirstTwoAndZero && N != 2) {
      std::snprintf(text, TTypedEvaluableDescription::TextCapacity,
                    "TEvaluatorVectorExtractor3<0, 1,-1, %d>", N);
    } else {
      std::snprintf(text, TTypedEvaluableDescription::TextCapacity,
                    "TEvaluatorVectorExtractor3<%d, %d, %d, %d>", I0, I1, I2, N);
    }
  }
  static float Component(const TArgument &v, int i) { return i < 0 ? 0.0f : (&v.x)[i]; }
  static TResult Apply(const TArgument &v) {
    return {Component(v, I0), Component(v, I1), Component(v, I2)};
  }
  static void ApplyBlock(TResult *out, const TArgument *v) requires BlockBatch {
    __m128 g[3];
    if constexpr (FirstTwoAndZero) {
      // Clearing every third float of the packed float3 keeps x and y and makes z +0.
      MathKernelLoadFloat3Block(v, g);
      g[0] = _mm_and_ps(g[0], _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, -1)));
      g[1] = _mm_and_ps(g[1], _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, -1)));
      g[2] = _mm_and_ps(g[2], _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, 0)));
    } else {
      const __m128 lanes = _mm_setr_ps((&v[0].x)[I0], (&v[1].x)[I0], (&v[2].x)[I0], (&v[3].x)[I0]);
      MathKernelJoinFloat3Block(lanes, lanes, lanes, g);
    }
    MathKernelStoreFloat3Block(out, g);
  }
};

} // namespace Qelvane::Evaluable
