// Unit flag sets against std::bitset<128>, which a programmer would reach for instead, on what
// the simulation does with them: unit queries testing one flag across many units, a status
// change setting and clearing flags, and listing the set flags for scripts.
#include "ia/data/FlagSet.h"

#include <benchmark/benchmark.h>

#include <bitset>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Qelvane::IA::TFlagSet;

// Units a query walks, and flags set on each.
constexpr int kFlagBenchUnits = 4096;
constexpr int kFlagBenchFlagsPerUnit = 6;

std::vector<std::uint32_t> FlagBenchNumbers() {
  std::mt19937 random(7);
  std::vector<std::uint32_t> numbers(kFlagBenchUnits * kFlagBenchFlagsPerUnit);
  for (std::uint32_t &n : numbers) {
    n = random() % TFlagSet::kDefinedFlagCount;
  }
  return numbers;
}

void BM_FlagSetQuery(benchmark::State &state) {
  const std::vector<std::uint32_t> numbers = FlagBenchNumbers();
  std::vector<TFlagSet> units(kFlagBenchUnits);
  for (int u = 0; u < kFlagBenchUnits; ++u) {
    units[u].SetFromList(&numbers[u * kFlagBenchFlagsPerUnit], kFlagBenchFlagsPerUnit);
  }
  std::uint32_t flag = 0;
  for (auto _ : state) {
    int matches = 0;
    for (const TFlagSet &unit : units) {
      matches += unit.Test(flag) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matches);
    flag = (flag + 13) % TFlagSet::kDefinedFlagCount;
  }
  state.SetItemsProcessed(state.iterations() * kFlagBenchUnits);
}

void BM_BitsetQuery(benchmark::State &state) {
  const std::vector<std::uint32_t> numbers = FlagBenchNumbers();
  std::vector<std::bitset<128>> units(kFlagBenchUnits);
  for (int u = 0; u < kFlagBenchUnits; ++u) {
    for (int f = 0; f < kFlagBenchFlagsPerUnit; ++f) {
      units[u].set(numbers[u * kFlagBenchFlagsPerUnit + f]);
    }
  }
  std::uint32_t flag = 0;
  for (auto _ : state) {
    int matches = 0;
    for (const std::bitset<128> &unit : units) {
      matches += unit.test(flag) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matches);
    flag = (flag + 13) % TFlagSet::kDefinedFlagCount;
  }
  state.SetItemsProcessed(state.iterations() * kFlagBenchUnits);
}

void BM_FlagSetChangeAndList(benchmark::State &state) {
  const std::vector<std::uint32_t> numbers = FlagBenchNumbers();
  TFlagSet set;
  std::size_t next = 0;
  for (auto _ : state) {
    set.Set(numbers[next], true);
    set.Set(numbers[(next + 1) % numbers.size()], false);
    benchmark::DoNotOptimize(set.ListFlags().size());
    next = (next + 2) % numbers.size();
  }
}

void BM_BitsetChangeAndList(benchmark::State &state) {
  const std::vector<std::uint32_t> numbers = FlagBenchNumbers();
  std::bitset<128> set;
  std::size_t next = 0;
  for (auto _ : state) {
    set.set(numbers[next], true);
    set.set(numbers[(next + 1) % numbers.size()], false);
    std::vector<std::uint32_t> listed;
    for (std::uint32_t f = 0; f < TFlagSet::kDefinedFlagCount; ++f) {
      if (set.test(f)) {
        listed.push_back(f);
      }
    }
    benchmark::DoNotOptimize(listed.size());
    next = (next + 2) % numbers.size();
  }
}

BENCHMARK(BM_FlagSetQuery);
BENCHMARK(BM_BitsetQuery);
BENCHMARK(BM_FlagSetChangeAndList);
BENCHMARK(BM_BitsetChangeAndList);

} // namespace

BENCHMARK_MAIN();
