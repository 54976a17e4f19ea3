// The evaluators of the expression language's intrinsics without arguments, which give particle
// effects a fresh value per element of a batch: "UnitRand" (a uniform number), the random shapes
// ("PositiveUnit" or "MinusOneToOne" followed by "RandomCircle" ... "RandomBoxSurface"),
// "HomogeneousUnit" (numbers spread evenly over a spawn's elements) and the even layouts
// ("HomogeneousPositiveUnit" or "HomogeneousMinusOneToOne" followed by "Circle", "ClosedCircle"
// or "Plane"). Each policy writes a whole batch; TTypedAparametricEvaluableWithEvaluator makes
// the nodes.
//
// The random policies draw from the context's time-server generator: the first 4·⌊n/4⌋ values
// from four-lane draws, the rest from single draws, so the order of the words, which effects
// replay on, is fixed. The homogeneous policies draw nothing; they lay out each run of elements
// that one spawn created (the whole batch without spawn identifiers).
#pragma once

#include "core/math/QelVector.h"
#include "evaluable/EvaluationContext.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/RandomShapeEvaluatorHelpers.h"
#include "evaluable/SpawnIdList.h"
#include "evaluable/TypedEvaluableDescription.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Qelvane::Evaluable {

// The positive-unit form maps every component v of [-1, 1] to (v + 1) / 2.
template <bool F> inline float MapPositiveUnit(float v) {
  return F ? (v + 1.0f) * 0.5f : v;
}
template <bool F> inline Vector3 MapPositiveUnit(const Vector3 &v) {
  return {MapPositiveUnit<F>(v.x), MapPositiveUnit<F>(v.y), MapPositiveUnit<F>(v.z)};
}

inline const char *FlagWord(bool f) {
  return f ? "true" : "false";
}

// Calls layout(start, length) for each spawn run of a batch of n: one run without identifiers.
template <class L>
void ForEachSpawnRun(const TSpawnIdList &list, std::uint32_t n, const L &layout) {
  if (list.Count == 0) {
    if (n != 0) {
      layout(0u, n);
    }
    return;
  }
  for (std::uint32_t start = 0; start < n;) {
    const std::uint32_t length = GetSpawnRunLength(list, start, n);
    layout(start, length);
    start += length;
  }
}

// A uniform number: U of the word in a four-lane draw, the word × 2^-32 (rounded once, so the
// largest words give 1.0) in a single draw.
struct TEvaluatorUnitRand {
  using TResult = float;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s", "TEvaluatorUnitRand");
  }
  static void Run(float *out, std::uint32_t n, const TEvaluationContext &context) {
    if (n == 0) {
      return;
    }
    TFourLaneRandomGenerator &generator = GetEvaluatorRandomGenerator(context);
    std::uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      _mm_store_ps(out + i, UnitOfWord(generator.NextFourWords()).V);
    }
    for (; i < n; ++i) {
      out[i] = float(double(generator.NextWord()) * 0x1p-32);
    }
  }
};

// A random point of shape H, mapped to [0, 1] when F.
template <class H, bool F> struct TEvaluatorRandomVector {
  using TResult = Vector3;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = ShapeDrawsFourLanes<H>();
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity,
                  "TEvaluatorRandomVector<T%sEvaluatorHelper, %s>", H::ShapeName, FlagWord(F));
  }
  static void Run(Vector3 *out, std::uint32_t n, const TEvaluationContext &context) {
    if (n == 0) {
      return;
    }
    TFourLaneRandomGenerator &generator = GetEvaluatorRandomGenerator(context);
    std::uint32_t i = 0;
    if constexpr (BlockBatch) {
      for (; i + 4 <= n; i += 4) {
        DrawFourShapePoints<H>(generator, out + i);
        for (std::uint32_t k = 0; k < 4; ++k) {
          out[i + k] = MapPositiveUnit<F>(out[i + k]);
        }
      }
    }
    for (; i < n; ++i) {
      out[i] = MapPositiveUnit<F>(DrawShapePoint<H>(generator));
    }
  }
};

// Evenly spread numbers: (k + 1)·r at position k of a run of n, r the reciprocal estimate of n,
// formed by repeated additions on four lanes (r, 2r, 3r, 4r).
struct TEvaluatorHomogeneousUnit {
  using TResult = float;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormNone;
  static constexpr bool BlockBatch = true;
  // Runs this long or shorter are written one element at a time.
  static constexpr std::uint32_t LongestElementwiseRun = 7;

  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s",
                  "TEvaluatorHomogeneousUnit");
  }
  static void Run(float *out, std::uint32_t n, const TEvaluationContext &context) {
    const TSpawnIdList list = GetSpawnIdList(context);
    if (list.Count == 0) {
      if (n == 0) {
        return;
      }
      TLanes lanes(n);
      std::uint32_t i = 0;
      for (; i + 4 <= n; i += 4) {
        lanes.StoreFour(out + i);
      }
      for (; i < n; ++i) {
        lanes.StoreOne(out + i);
      }
      return;
    }
    ForEachSpawnRun(list, n, [out](std::uint32_t start, std::uint32_t length) {
      TLanes lanes(length);
      const std::uint32_t end = start + length;
      std::uint32_t i = start;
      if (length > LongestElementwiseRun) {
        for (; i % 4 != 0; ++i) {
          lanes.StoreOne(out + i);
        }
        for (; i + 4 <= end; i += 4) {
          lanes.StoreFour(out + i);
        }
      }
      for (; i < end; ++i) {
        lanes.StoreOne(out + i);
      }
    });
  }

private:
  // The four running values and the steps r and 4r.
  struct TLanes {
    explicit TLanes(std::uint32_t n) {
      const float r = ReciprocalEstimate(float(n));
      const float r2 = r * 2.0f;
      const float r3 = r + r2;
      const float r4 = r2 * 2.0f;
      Values = _mm_setr_ps(r, r2, r3, r4);
      One = _mm_set1_ps(r);
      Four = _mm_set1_ps(r4);
    }
    // Four values to a 16-byte aligned place, then every lane 4r further.
    void StoreFour(float *to) {
      _mm_store_ps(to, Values);
      Values = _mm_add_ps(Values, Four);
    }
    // Lane 0, then every lane r further.
    void StoreOne(float *to) {
      *to = _mm_cvtss_f32(Values);
      Values = _mm_add_ps(Values, One);
    }
    __m128 Values, One, Four;
  };
};

// 2π rounded to single precision, the turn the circle layouts divide.
inline constexpr float HomogeneousFullTurn = 6.2831855f;

// n points at angles 0, step, 2·step... (the angle summed in single precision, the step and the
// cosine and sine computed in double and rounded once).
inline void LayOutHomogeneousCircle(Vector3 *out, std::uint32_t n, std::uint32_t divisor) {
  const float step = float(double(HomogeneousFullTurn) / double(divisor));
  float angle = 0.0f;
  for (std::uint32_t k = 0; k < n; ++k) {
    out[k] = {float(std::cos(double(angle))), float(std::sin(double(angle))), 0.0f};
    angle += step;
  }
}

// Evenly spaced points around the unit circle, the first at angle 0.
struct THomogeneousCircleHelper {
  static constexpr const char *LayoutName = "Circle";
  static void LayOut(Vector3 *out, std::uint32_t n) { LayOutHomogeneousCircle(out, n, n); }
};

// The same with the last point back on the first; a run of one is the point at angle 0.
struct THomogeneousClosedCircleHelper {
  static constexpr const char *LayoutName = "ClosedCircle";
  static void LayOut(Vector3 *out, std::uint32_t n) {
    if (n == 1) {
      out[0] = {1.0f, 0.0f, 0.0f};
      return;
    }
    LayOutHomogeneousCircle(out, n, n - 1);
  }
};

// The centres of a square grid of cell 1/√n filled row by row from (c/2, c/2); when n is not a
// square the last row is partial and may pass y = 1.
struct THomogeneousPlaneHelper {
  static constexpr const char *LayoutName = "Plane";
  static void LayOut(Vector3 *out, std::uint32_t n) {
    const float cell = 1.0f / std::sqrt(float(n));
    const float half = cell / 2.0f;
    float x = half;
    float y = half;
    for (std::uint32_t k = 0; k < n; ++k) {
      out[k] = {x, y, 0.0f};
      if (x + cell > 1.0f) {
        x = half;
        y += cell;
      } else {
        x += cell;
      }
    }
  }
};

// An even layout H over every spawn run, mapped to [0, 1] when F.
template <class H, bool F> struct TEvaluatorHomogeneousVector {
  using TResult = Vector3;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormNone;
  static constexpr bool BlockBatch = false;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity,
                  "TEvaluatorHomogeneousVector<%s, %s>", H::LayoutName, FlagWord(F));
  }
  static void Run(Vector3 *out, std::uint32_t n, const TEvaluationContext &context) {
    ForEachSpawnRun(GetSpawnIdList(context), n, [out](std::uint32_t start, std::uint32_t length) {
      H::LayOut(out + start, length);
      if constexpr (F) {
        for (std::uint32_t k = start; k < start + length; ++k) {
          out[k] = MapPositiveUnit<F>(out[k]);
        }
      }
    });
  }
};

} // namespace Qelvane::Evaluable
