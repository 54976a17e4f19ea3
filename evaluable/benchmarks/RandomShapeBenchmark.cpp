// The random intrinsics of particle effects against what a user would write instead: a batch of
// uniform numbers and of points on a sphere and in a disc through the evaluators (four-lane draws,
// polynomial angles, estimated roots) and through a std::mt19937 loop with the C library's
// cosine, sine and square root. Each measure is per value.
#include "evaluable/ParameterlessEvaluators.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::Evaluable;

// A particle batch, with one leftover past the four-lane groups.
constexpr std::uint32_t ShapeBatchValues = 4097;
constexpr float ShapeFullTurn = 6.28318531f;

template <class E> void ShapeEvaluator(benchmark::State &state) {
  TEvaluationContext context;
  std::vector<Vector4> storage(ShapeBatchValues);
  auto *out = reinterpret_cast<typename E::TResult *>(storage.data());
  for (auto _ : state) {
    E::Run(out, ShapeBatchValues, context);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ShapeBatchValues);
}

template <class F> void ShapeStandardLoop(benchmark::State &state, F point) {
  std::mt19937 engine(0);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector3> out(ShapeBatchValues);
  for (auto _ : state) {
    for (Vector3 &p : out) {
      p = point(engine, unit);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ShapeBatchValues);
}

void UnitRandEvaluator(benchmark::State &state) {
  ShapeEvaluator<TEvaluatorUnitRand>(state);
}
void UnitRandStandard(benchmark::State &state) {
  std::mt19937 engine(0);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> out(ShapeBatchValues);
  for (auto _ : state) {
    for (float &v : out) {
      v = unit(engine);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ShapeBatchValues);
}
void SphereSurfaceEvaluator(benchmark::State &state) {
  ShapeEvaluator<TEvaluatorRandomVector<TRandomSphereSurfaceEvaluatorHelper, false>>(state);
}
void SphereSurfaceStandard(benchmark::State &state) {
  ShapeStandardLoop(state, [](std::mt19937 &engine, std::uniform_real_distribution<float> &unit) {
    const float z = 2.0f * unit(engine) - 1.0f;
    const float a = ShapeFullTurn * unit(engine);
    const float s = std::sqrt(1.0f - z * z);
    return Vector3{std::cos(a) * s, std::sin(a) * s, z};
  });
}
void DiscEvaluator(benchmark::State &state) {
  ShapeEvaluator<TEvaluatorRandomVector<TRandomDiscEvaluatorHelper, false>>(state);
}
void DiscStandard(benchmark::State &state) {
  ShapeStandardLoop(state, [](std::mt19937 &engine, std::uniform_real_distribution<float> &unit) {
    const float a = ShapeFullTurn * unit(engine);
    const float s = std::sqrt(unit(engine));
    return Vector3{std::cos(a) * s, std::sin(a) * s, 0.0f};
  });
}

} // namespace

BENCHMARK(UnitRandEvaluator);
BENCHMARK(UnitRandStandard);
BENCHMARK(SphereSurfaceEvaluator);
BENCHMARK(SphereSurfaceStandard);
BENCHMARK(DiscEvaluator);
BENCHMARK(DiscStandard);

BENCHMARK_MAIN();
