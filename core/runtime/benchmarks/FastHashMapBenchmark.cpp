// Insert and find of integer keys: the engine's hash map against std::unordered_map, for a million
// keys and for the smaller tables the engine mostly holds. Above 2^17 slots the table's fixed slot
// layout keeps only 33 - k hash bits, which also choose the probe start, so large tables form long
// runs of equal tags; the smaller sizes show the regime the layout is made for.
#include "core/runtime/FastHashMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// The largest key count measured.
constexpr int LargestKeyCount = 1000000;

// The same shuffled keys for every run; a run uses the first `count` of them.
std::vector<int> Keys(int count) {
  static const std::vector<int> keys = [] {
    std::vector<int> values(LargestKeyCount);
    for (int i = 0; i < LargestKeyCount; ++i) {
      values[i] = static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u);
    }
    std::shuffle(values.begin(), values.end(), std::mt19937(12345));
    return values;
  }();
  return std::vector<int>(keys.begin(), keys.begin() + count);
}

void FastHashMapInsert(benchmark::State &state) {
  const std::vector<int> keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Qelvane::TFastHashMap<int, int> map;
    for (int key : keys) {
      map.FindOrInsert(key).Item->second = key;
    }
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapInsert(benchmark::State &state) {
  const std::vector<int> keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<int, int> map;
    for (int key : keys) {
      map[key] = key;
    }
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FastHashMapFind(benchmark::State &state) {
  const std::vector<int> keys = Keys(static_cast<int>(state.range(0)));
  Qelvane::TFastHashMap<int, int> map;
  for (int key : keys) {
    map.InsertNew(key, key);
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int key : keys) {
      sum += map.Find(key)->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapFind(benchmark::State &state) {
  const std::vector<int> keys = Keys(static_cast<int>(state.range(0)));
  std::unordered_map<int, int> map;
  for (int key : keys) {
    map.emplace(key, key);
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int key : keys) {
      sum += map.find(key)->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(FastHashMapInsert)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(LargestKeyCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedMapInsert)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(LargestKeyCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FastHashMapFind)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(LargestKeyCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedMapFind)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(LargestKeyCount)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
