// Per-element selections and lookup maps over a million elements against what a programmer would
// write instead: a clamped index into an array, and a std::unordered_map lookup per key. The
// nodes pay for reading their index or key child into a result buffer first.
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"
#include "evaluable/TypedEvaluableMap.h"
#include "evaluable/TypedSelect.h"

#include "evaluable/benchmarks/EvaluatorBenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

// Elements of one batch: a large particle system's worth, many times over.
constexpr std::uint32_t SelectionElementCount = 1000000;
// Choices and keys of the benchmarked tables: a typical per-unit table.
constexpr std::uint32_t SelectionChoiceCount = 8;


TBenchmarkServices &Services() {
  static TBenchmarkServices services(SelectionElementCount);
  return services;
}

std::vector<float> SelectionIndices() {
  std::vector<float> values(SelectionElementCount);
  for (std::uint32_t i = 0; i < SelectionElementCount; ++i) {
    values[i] = float((i * 7919u) % 1000u) / 1000.0f;
  }
  return values;
}

std::vector<std::int32_t> SelectionKeys() {
  std::vector<std::int32_t> keys(SelectionElementCount);
  for (std::uint32_t i = 0; i < SelectionElementCount; ++i) {
    keys[i] = std::int32_t(((i * 7919u) % SelectionChoiceCount) * 10u);
  }
  return keys;
}

void BM_SelectFromConstantsNode(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<float> index(services.Level(TVariabilities::Particle), SelectionIndices());
  std::vector<std::unique_ptr<TAbstractTypedEvaluable>> constants;
  std::vector<TAbstractTypedEvaluable *> choices;
  for (std::uint32_t j = 0; j < SelectionChoiceCount; ++j) {
    constants.emplace_back(new TBenchmarkArrayLeaf<float>(
        services.Level(TVariabilities::Constant), {float(j) * 1.5f}));
    choices.push_back(constants.back().get());
  }
  const TTypedSelectFromConstants<float> node(services.Level(TVariabilities::Particle), &index,
                                              {choices.data(), SelectionChoiceCount},
                                              &services.Context, false);
  std::vector<float> out(SelectionElementCount);
  for (auto _ : state) {
    node.Evaluate(out.data(), SelectionElementCount, nullptr, services.Context);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * SelectionElementCount);
}
BENCHMARK(BM_SelectFromConstantsNode);

void BM_SelectPlainLoop(benchmark::State &state) {
  const std::vector<float> indices = SelectionIndices();
  std::vector<float> values(SelectionChoiceCount);
  for (std::uint32_t j = 0; j < SelectionChoiceCount; ++j) {
    values[j] = float(j) * 1.5f;
  }
  std::vector<float> out(SelectionElementCount);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < SelectionElementCount; ++i) {
      const int k = int(indices[i] * float(SelectionChoiceCount));
      out[i] = values[std::size_t(std::clamp(k, 0, int(SelectionChoiceCount) - 1))];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * SelectionElementCount);
}
BENCHMARK(BM_SelectPlainLoop);

void BM_MapFromConstantsNode(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<std::int32_t> key(services.Level(TVariabilities::Particle), SelectionKeys());
  std::vector<QelPair<std::int32_t, void *>> entries;
  std::vector<std::unique_ptr<TAbstractTypedEvaluable>> constants;
  std::vector<TAbstractTypedEvaluable *> values;
  for (std::uint32_t j = 0; j < SelectionChoiceCount; ++j) {
    entries.push_back({std::int32_t(j * 10), nullptr});
    constants.emplace_back(new TBenchmarkArrayLeaf<float>(
        services.Level(TVariabilities::Constant), {float(j) * 1.5f}));
    values.push_back(constants.back().get());
  }
  const TTypedEvaluableMapFromConstants<std::int32_t, float> node(
      services.Level(TVariabilities::Particle), &key,
      {entries.data(), SelectionChoiceCount, std::uint32_t(sizeof(entries[0]))},
      {values.data(), SelectionChoiceCount}, &services.Context);
  std::vector<float> out(SelectionElementCount);
  for (auto _ : state) {
    node.Evaluate(out.data(), SelectionElementCount, nullptr, services.Context);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * SelectionElementCount);
}
BENCHMARK(BM_MapFromConstantsNode);

void BM_MapStdUnorderedMap(benchmark::State &state) {
  const std::vector<std::int32_t> keys = SelectionKeys();
  std::unordered_map<std::int32_t, float> table;
  for (std::uint32_t j = 0; j < SelectionChoiceCount; ++j) {
    table[std::int32_t(j * 10)] = float(j) * 1.5f;
  }
  std::vector<float> out(SelectionElementCount);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < SelectionElementCount; ++i) {
      const auto found = table.find(keys[i]);
      out[i] = found != table.end() ? found->second : 0.0f;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * SelectionElementCount);
}
BENCHMARK(BM_MapStdUnorderedMap);

} // namespace
} // namespace Qelvane::Evaluable

BENCHMARK_MAIN();
