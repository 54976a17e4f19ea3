// The block loops of the math evaluators against the plain loop a user would write over the C
// library (std::log, std::exp, std::pow on floats): a batch of particle values through the
// evaluator's batch loop (blocks of sixteen and four with the polynomial forms, the library for
// the leftovers) and through the library one value at a time. Each measure is per value.
#include "evaluable/BinaryFunctionEvaluators.h"
#include "evaluable/UnaryMathEvaluators.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Qelvane::Evaluable;

// A particle batch, with three leftovers past the blocks.
constexpr std::uint32_t BatchValues = 4099;

struct alignas(16) TBenchmarkBatch {
  float Values[BatchValues + 1];
};

TBenchmarkBatch MakeBenchmarkBatch(float first, float step) {
  TBenchmarkBatch batch{};
  for (std::uint32_t i = 0; i < BatchValues; ++i) {
    batch.Values[i] = first + step * float(i);
  }
  return batch;
}

template <class E> void EvaluatorUnaryBlocks(benchmark::State &state, float first, float step) {
  const TBenchmarkBatch in = MakeBenchmarkBatch(first, step);
  TBenchmarkBatch out{};
  for (auto _ : state) {
    RunUnaryEvaluatorBatch<E>(out.Values, BatchValues, TEvaluatorOperand<float>{in.Values, true});
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * BatchValues);
}

template <class F> void LibraryLoop(benchmark::State &state, float first, float step, F f) {
  const TBenchmarkBatch in = MakeBenchmarkBatch(first, step);
  TBenchmarkBatch out{};
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < BatchValues; ++i) {
      out.Values[i] = f(in.Values[i]);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * BatchValues);
}

void LogBlocks(benchmark::State &state) {
  EvaluatorUnaryBlocks<TEvaluator_log<float, float>>(state, 0.01f, 0.37f);
}
void LogLibrary(benchmark::State &state) {
  LibraryLoop(state, 0.01f, 0.37f, [](float x) { return std::log(x); });
}
void ExpBlocks(benchmark::State &state) {
  EvaluatorUnaryBlocks<TEvaluator_exp<float, float>>(state, -20.0f, 0.01f);
}
void ExpLibrary(benchmark::State &state) {
  LibraryLoop(state, -20.0f, 0.01f, [](float x) { return std::exp(x); });
}
void PowBlocks(benchmark::State &state) {
  const TBenchmarkBatch base = MakeBenchmarkBatch(0.5f, 0.01f);
  const TBenchmarkBatch exponent = MakeBenchmarkBatch(-2.0f, 0.001f);
  TBenchmarkBatch out{};
  for (auto _ : state) {
    RunBinaryEvaluatorBatch<TEvaluatorPow<float, float>>(
        out.Values, BatchValues, TEvaluatorOperand<float>{base.Values, true},
        TEvaluatorOperand<float>{exponent.Values, true});
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * BatchValues);
}
void PowLibrary(benchmark::State &state) {
  const TBenchmarkBatch base = MakeBenchmarkBatch(0.5f, 0.01f);
  const TBenchmarkBatch exponent = MakeBenchmarkBatch(-2.0f, 0.001f);
  TBenchmarkBatch out{};
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < BatchValues; ++i) {
      out.Values[i] = std::pow(base.Values[i], exponent.Values[i]);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * BatchValues);
}
BENCHMARK(LogBlocks);
BENCHMARK(LogLibrary);
BENCHMARK(ExpBlocks);
BENCHMARK(ExpLibrary);
BENCHMARK(PowBlocks);
BENCHMARK(PowLibrary);

} // namespace

BENCHMARK_MAIN();
