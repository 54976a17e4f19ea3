// The evaluators of the batch-aware cluster intrinsics: "ClusterPositiveUnit" or
// "ClusterMinusOneToOne" followed by a random shape's name or "UnitRandom", and
// "ClusterHomogeneousUnit". Each looks at the batch as a whole: it cuts the batch into runs of the
// elements one spawn created (the whole batch without spawn identifiers), cuts each run into
// groups by the int argument, the group count, and gives all elements of a group one random value
// (the random evaluators) or spreads 0, 1/L, 2/L... over each group of L elements (the homogeneous
// one). TTypedUnaryEvaluableWithBatchAwareness makes the nodes.
//
// The context's "BatchSize" tells the group length: it is set to the batch's count, then to each
// run's length, and keeps the last one after the evaluation, as later nodes of the same
// evaluation expect. Random values draw one word at a time from the context's time-server
// generator, in an order effects replay on: one draw when a run's state is built and one each time
// a group is complete.
#pragma once

#include "core/runtime/QelString.h"
#include "evaluable/ClusterCountRandom.h"
#include "evaluable/EvaluationContext.h"
#include "evaluable/EvaluatorBatchLoops.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/ParameterlessEvaluators.h"
#include "evaluable/SpawnIdList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qelvane::Evaluable {

// The name of the context's value that holds the number of elements being evaluated.
inline const TQelString<char> &GetBatchSizeValueName() {
  static const TQelString<char> name("BatchSize");
  return name;
}

// The group count of each element from the int child's values: value i, or the only value when
// one stands for the whole batch, as a magnitude (|INT_MIN| is 2^31). A count of 0 becomes a
// value of the 15-bit generator, once per evaluation for a single value and per element
// otherwise; the replacement stays here, since the child's values may be someone else's data.
class TClusterCountReader {
public:
  TClusterCountReader(const std::int32_t *values, std::uint32_t count)
      : Values(values), Count(count) {}

  std::uint32_t MagnitudeAt(std::uint32_t i) {
    if (Count == 0) {
      // A child that delivered nothing: the whole run is one group.
      return 1;
    }
    if (Count == 1) {
      if (!SingleKnown) {
        Single = Magnitude(Values[0]);
        SingleKnown = true;
      }
      return Single;
    }
    return Magnitude(Values[std::min(i, Count - 1)]);
  }

private:
  static std::uint32_t Magnitude(std::int32_t v) {
    if (v == 0) {
      return DrawClusterCountReplacement();
    }
    return v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
  }

  const std::int32_t *Values;
  std::uint32_t Count;
  std::uint32_t Single = 0;
  bool SingleKnown = false;
};

// Calls startRun(start, length) at every element that begins a spawn run, then element(i), for i
// from 0 to n - 1. A run begins where the identifier differs from the previous element's (the
// first element's previous identifier is all bits set); the elements past the end of a short
// list form one more run. Without identifiers no run begins.
template <class S, class E>
void WalkClusterElements(const TSpawnIdList &list, std::uint32_t n, const S &startRun,
                         const E &element) {
  const std::uint32_t known = std::min(n, list.Count);
  std::uint32_t previous = ~0u;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (list.Count != 0) {
      const bool begins = i < known ? list.Ids[i] != previous : i == known;
      if (begins) {
        startRun(i, GetSpawnRunLength(list, i, n));
        if (i < known) {
          previous = list.Ids[i];
        }
      }
    }
    element(i);
  }
}

// Evaluations write the context's "BatchSize" although nodes see their context read-only: whoever
// evaluates builds the context for this evaluation, and the value is part of what it hands on.
inline TEvaluationContext &WritableClusterContext(const TEvaluationContext &context) {
  return const_cast<TEvaluationContext &>(context);
}

// A random value of shape H (or a unit number for TUnitRandomEvaluatorHelper), mapped to [0, 1]
// per component when F = 1, shared by the elements of a group.
template <class H, int F, class R> struct TEvaluatorRandomVectorCluster {
  using TResult = R;
  static constexpr bool BlockBatch = true;
  // "Unset": no element has fixed the group length yet.
  static constexpr std::uint32_t UnsetThreshold = ~0u;

  // "ClusterPositiveUnit" or "ClusterMinusOneToOne" joined to the shape name, built once.
  static const char *ScriptName() {
    static const TQelString<char> name =
        TQelString<char>(F ? "ClusterPositiveUnit" : "ClusterMinusOneToOne") +
        TQelString<char>(H::ShapeName);
    return name.c_str();
  }

  // One value from single draws.
  static R Draw(TFourLaneRandomGenerator &generator) {
    if constexpr (std::is_same_v<R, float>) {
      return MapPositiveUnit<F != 0>(H::Draw(generator));
    } else {
      return MapPositiveUnit<F != 0>(DrawShapePoint<H>(generator));
    }
  }

  // The state of one run: its generator, its length, the elements given the current value and
  // the group length.
  struct TState {
    TFourLaneRandomGenerator *Generator;
    std::uint32_t Total;
    std::uint32_t Count;
    std::uint32_t Threshold;
    R Current;
  };
  // A state for the context's "BatchSize" with its first value drawn.
  static TState Start(const TEvaluationContext &context) {
    TFourLaneRandomGenerator &generator = GetEvaluatorRandomGenerator(context);
    const std::uint32_t total = context.GetUnsigned(GetBatchSizeValueName());
    return {&generator, total, 0, UnsetThreshold, Draw(generator)};
  }
  // The next element's value: the first element fixes the group length from its group count;
  // a complete group draws a new value.
  static const R &Next(TState &state, std::uint32_t groupCount) {
    if (state.Threshold == UnsetThreshold) {
      state.Threshold = state.Total / groupCount;
    }
    if (state.Count >= state.Threshold) {
      state.Current = Draw(*state.Generator);
      state.Count = 0;
    }
    ++state.Count;
    return state.Current;
  }

  static void Run(R *out, std::uint32_t n, TClusterCountReader &counts,
                  const TEvaluationContext &context) {
    const TSpawnIdList list = GetSpawnIdList(context);
    WritableClusterContext(context).SetUnsigned(GetBatchSizeValueName(), n);
    TState state = Start(context);
    WalkClusterElements(
        list, n,
        [&](std::uint32_t, std::uint32_t length) {
          context.ReplaceUnsigned(GetBatchSizeValueName(), length);
          state = Start(context);
        },
        [&](std::uint32_t i) { out[i] = Next(state, counts.MagnitudeAt(i)); });
  }

  // One value: the group count at base + offsets[1], the value to base + offsets[0].
  static void RawFunction(std::uint8_t *base, const std::uint32_t *offsets,
                          const TEvaluationContext &context) {
    std::int32_t v;
    std::memcpy(&v, base + offsets[1], sizeof v);
    TClusterCountReader counts(&v, 1);
    TState state = Start(context);
    const R value = Next(state, counts.MagnitudeAt(0));
    std::memcpy(base + offsets[0], &value, sizeof value);
  }
};

// 0, 1/L, 2/L ... (L - 1)/L over each group of L elements, L = the run's length / the element's
// group count (recomputed at every element); every value 0 when L is 0. No random draw.
struct TEvaluatorHomogeneousClusterUnit {
  using TResult = float;
  static constexpr bool BlockBatch = false;
  static const char *ScriptName() { return "ClusterHomogeneousUnit"; }

  static void Run(float *out, std::uint32_t n, TClusterCountReader &counts,
                  const TEvaluationContext &context) {
    const TSpawnIdList list = GetSpawnIdList(context);
    WritableClusterContext(context).SetUnsigned(GetBatchSizeValueName(), n);
    std::uint32_t total = context.GetUnsigned(GetBatchSizeValueName());
    std::uint32_t index = 0;
    float value = 0.0f;
    WalkClusterElements(
        list, n,
        [&](std::uint32_t, std::uint32_t length) {
          context.ReplaceUnsigned(GetBatchSizeValueName(), length);
          total = context.GetUnsigned(GetBatchSizeValueName());
          index = 0;
          value = 0.0f;
        },
        [&](std::uint32_t i) {
          const std::uint32_t groupCount = counts.MagnitudeAt(i);
          out[i] = value;
          const std::uint32_t step = total / groupCount;
          // A step of 0 resets at once: its infinite increment would be thrown away.
          if (step != 0) {
            value = float(double(value) + 1.0 / double(step));
          }
          ++index;
          if (index >= step) {
            index = 0;
            value = 0.0f;
          }
        });
  }

  // The first value of a fresh group: 0.
  static void RawFunction(std::uint8_t *base, const std::uint32_t *offsets,
                          const TEvaluationContext &) {
    const float zero = 0.0f;
    std::memcpy(base + offsets[0], &zero, sizeof zero);
  }
};

} // namespace Qelvane::Evaluable
