// The time servers' four-lane generator against what a user would pick instead, std::mt19937:
// 32-bit words drawn one at a time and four at a time (the blocks of the random nodes). Each
// measure is per word.
#include "core/runtime/FourLaneRandomGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

// Words per measured pass: enough to hide the loop's overhead, small enough for the cache.
constexpr int WordsPerPass = 4096;

void FourLaneNextWord(benchmark::State &state) {
  Qelvane::TFourLaneRandomGenerator generator;
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < WordsPerPass; ++i) {
      sum += generator.NextWord();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * WordsPerPass);
}
BENCHMARK(FourLaneNextWord);

void FourLaneNextFourWords(benchmark::State &state) {
  Qelvane::TFourLaneRandomGenerator generator;
  alignas(16) std::uint32_t words[WordsPerPass];
  for (auto _ : state) {
    for (int i = 0; i < WordsPerPass; i += 4) {
      generator.NextFourWords(words + i);
    }
    benchmark::DoNotOptimize(words);
  }
  state.SetItemsProcessed(state.iterations() * WordsPerPass);
}
BENCHMARK(FourLaneNextFourWords);

void StdMt19937(benchmark::State &state) {
  std::mt19937 generator(0);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < WordsPerPass; ++i) {
      sum += std::uint32_t(generator());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * WordsPerPass);
}
BENCHMARK(StdMt19937);

} // namespace

BENCHMARK_MAIN();
