// Armies against the standard containers a programmer would reach for instead, on what the
// simulation does with them: the computer player's compositions (a handful of kinds, filled with
// Add and read with GetCount) against std::map and std::unordered_map keyed by kind, and a side's
// running price sums by kind over its unit list (the representative army's walk) with the engine's
// hash map against std::unordered_map.
#include "core/runtime/FastHashMap.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/Army.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Qelvane::IA::TArmy;
using Qelvane::IA::TUniteDescriptor;

// Kinds of a typical composition, entries added per composition, units of a side, kinds a side
// fields.
constexpr int kArmyBenchKinds = 6;
constexpr int kArmyBenchAdds = 24;
constexpr int kArmyBenchUnits = 400;
constexpr int kArmyBenchSideKinds = 40;

// Distinct addresses standing for kinds, never dereferenced, each a block of a kind's size of
// its own on the heap as loaded kinds are: the pointer hash drops an address's low bits, so keys
// a byte apart would all collide and time the probing of a table no battle ever builds.
const TUniteDescriptor *ArmyBenchKind(int index) {
  struct alignas(TUniteDescriptor) Room {
    unsigned char Bytes[sizeof(TUniteDescriptor)];
  };
  static const std::vector<std::unique_ptr<Room>> rooms = [] {
    std::vector<std::unique_ptr<Room>> made;
    for (int i = 0; i < kArmyBenchSideKinds; ++i) {
      made.push_back(std::make_unique<Room>());
    }
    return made;
  }();
  return reinterpret_cast<const TUniteDescriptor *>(rooms[std::size_t(index)].get());
}

std::vector<int> ArmyBenchPicks(int count, int range) {
  std::mt19937 random(11);
  std::vector<int> picks(count);
  for (int &pick : picks) {
    pick = int(random() % std::uint32_t(range));
  }
  return picks;
}

void BM_ArmyCompose(benchmark::State &state) {
  const std::vector<int> picks = ArmyBenchPicks(kArmyBenchAdds, kArmyBenchKinds);
  for (auto _ : state) {
    TArmy army;
    for (int pick : picks) {
      army.Add(ArmyBenchKind(pick), 1.0f);
    }
    float total = 0.0f;
    for (int kind = 0; kind < kArmyBenchKinds; ++kind) {
      total += army.GetCount(ArmyBenchKind(kind));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kArmyBenchAdds);
}

template <class Map> void ArmyBenchComposeMap(benchmark::State &state) {
  const std::vector<int> picks = ArmyBenchPicks(kArmyBenchAdds, kArmyBenchKinds);
  for (auto _ : state) {
    Map army;
    for (int pick : picks) {
      army[ArmyBenchKind(pick)] += 1.0f;
    }
    float total = 0.0f;
    for (int kind = 0; kind < kArmyBenchKinds; ++kind) {
      auto found = army.find(ArmyBenchKind(kind));
      total += found != army.end() ? found->second : 0.0f;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kArmyBenchAdds);
}

void BM_StdMapCompose(benchmark::State &state) {
  ArmyBenchComposeMap<std::map<const TUniteDescriptor *, float>>(state);
}
void BM_StdUnorderedMapCompose(benchmark::State &state) {
  ArmyBenchComposeMap<std::unordered_map<const TUniteDescriptor *, float>>(state);
}

void BM_FastHashMapSideSums(benchmark::State &state) {
  const std::vector<int> picks = ArmyBenchPicks(kArmyBenchUnits, kArmyBenchSideKinds);
  for (auto _ : state) {
    Qelvane::TFastHashMap<const TUniteDescriptor *, float> sums;
    float best = 0.0f;
    for (int pick : picks) {
      float &sum = sums.FindOrInsert(ArmyBenchKind(pick)).Item->second;
      sum += 10.0f;
      best = sum > best ? sum : best;
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * kArmyBenchUnits);
}

void BM_StdUnorderedMapSideSums(benchmark::State &state) {
  const std::vector<int> picks = ArmyBenchPicks(kArmyBenchUnits, kArmyBenchSideKinds);
  for (auto _ : state) {
    std::unordered_map<const TUniteDescriptor *, float> sums;
    float best = 0.0f;
    for (int pick : picks) {
      float &sum = sums[ArmyBenchKind(pick)];
      sum += 10.0f;
      best = sum > best ? sum : best;
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * kArmyBenchUnits);
}

} // namespace

BENCHMARK(BM_ArmyCompose);
BENCHMARK(BM_StdMapCompose);
BENCHMARK(BM_StdUnorderedMapCompose);
BENCHMARK(BM_FastHashMapSideSums);
BENCHMARK(BM_StdUnorderedMapSideSums);

BENCHMARK_MAIN();
