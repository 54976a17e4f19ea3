// The path database's cache against what a programmer would reach for instead: look-ups of the
// opponent's planning questions (snapped cell centres, a few hundred distinct ones asked again
// and again) in the fixed set-associative cache and in std::unordered_map with the same hash.
#include "core/memory/RefPtr.h"
#include "ia/orders/PathCache.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Qelvane::refptr;
using Qelvane::IA::TIAStrategicPath;
using Qelvane::IA::TPathCache;
using Qelvane::IA::TPathDatabaseKey;
using Qelvane::IA::TStrategicPathHolder;

// Distinct questions of a planning turn, questions asked per batch, cell side.
constexpr int kCacheBenchKeys = 400;
constexpr int kCacheBenchAsks = 4096;
constexpr float kCacheBenchCell = 52000.0f;

struct CacheBenchData {
  std::vector<TPathDatabaseKey> Keys;
  std::vector<int> Asks;
  refptr<TStrategicPathHolder> Answer{
      new TStrategicPathHolder(new TIAStrategicPath(0.0f, 0.0f, 1.0f, 1.0f))};

  CacheBenchData() {
    std::mt19937 random(5);
    for (int i = 0; i < kCacheBenchKeys; ++i) {
      auto cell = [&] { return (float(random() % 16) + 0.5f) * kCacheBenchCell; };
      Keys.push_back(TPathDatabaseKey{cell(), cell(), cell(), cell(), int(random() % 3)});
    }
    for (int i = 0; i < kCacheBenchAsks; ++i) {
      Asks.push_back(int(random() % kCacheBenchKeys));
    }
  }
};

const CacheBenchData &BenchData() {
  static const CacheBenchData data;
  return data;
}

void BM_PathCacheFind(benchmark::State &state) {
  const CacheBenchData &data = BenchData();
  TPathCache cache(8, 256);
  for (const TPathDatabaseKey &key : data.Keys) {
    cache.Store(key, data.Answer.Get(), 0);
  }
  std::int32_t tick = 1;
  for (auto _ : state) {
    std::uint32_t hits = 0;
    for (const int ask : data.Asks) {
      hits += cache.Find(data.Keys[std::size_t(ask)], tick) != nullptr ? 1 : 0;
    }
    ++tick;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kCacheBenchAsks);
}
BENCHMARK(BM_PathCacheFind);

void BM_StdUnorderedMapFind(benchmark::State &state) {
  const CacheBenchData &data = BenchData();
  std::unordered_map<TPathDatabaseKey, refptr<TStrategicPathHolder>,
                     Qelvane::IA::TPathDatabaseKeyHash, Qelvane::IA::TPathDatabaseKeyEqual>
      map;
  for (const TPathDatabaseKey &key : data.Keys) {
    map[key] = data.Answer;
  }
  for (auto _ : state) {
    std::uint32_t hits = 0;
    for (const int ask : data.Asks) {
      hits += map.find(data.Keys[std::size_t(ask)]) != map.end() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kCacheBenchAsks);
}
BENCHMARK(BM_StdUnorderedMapFind);

} // namespace

BENCHMARK_MAIN();
