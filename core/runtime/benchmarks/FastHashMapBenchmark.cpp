// The engine's hash map against what a user would pick instead, std::unordered_map and
// absl::flat_hash_map, from a thousand to a million keys: insert (into a map built from empty),
// find of present keys, find of absent keys and erase of every key, with 32-bit integer keys and
// with string keys (the engine's strings, which cache their hash, against std::string). The keys
// are scattered and inserted in shuffled order; finds and erases go in another shuffled order, so
// that no map gains from meeting its entries in the order it allocated them. Each measure is per
// key.
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The largest key count measured.
constexpr int LargestKeyCount = 1000000;

// Scattered distinct keys: the odd multiplier makes i -> key a bijection. The second half is
// never inserted and serves the misses.
std::vector<int> IntKeys(int count, bool absent = false) {
  std::vector<int> keys(static_cast<std::size_t>(count));
  const std::uint32_t offset = absent ? std::uint32_t(LargestKeyCount) : 0;
  for (int i = 0; i < count; ++i) {
    keys[static_cast<std::size_t>(i)] =
        static_cast<int>((static_cast<std::uint32_t>(i) + offset) * 2654435761u);
  }
  std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
  return keys;
}

// Names as data files give them: a word and a number.
std::vector<std::string> StringKeys(int count, bool absent = false) {
  std::vector<std::string> keys;
  for (int key : IntKeys(count, absent)) {
    keys.push_back("Descriptor_Unit_" + std::to_string(static_cast<std::uint32_t>(key)));
  }
  return keys;
}

std::vector<Qelvane::TQelString<char>> QelKeys(const std::vector<std::string> &keys) {
  std::vector<Qelvane::TQelString<char>> converted;
  converted.reserve(keys.size());
  for (const std::string &key : keys) {
    converted.emplace_back(key);
    converted.back().GetHash(); // cached once, as a name read from data is
  }
  return converted;
}

// How each map does the four operations.
struct FastOps {
  template <class K> using Map = Qelvane::TFastHashMap<K, int>;
  template <class M, class K> static void Insert(M &map, const K &key, int value) {
    map.FindOrInsert(key).Item->second = value;
  }
  template <class M, class K> static bool Has(const M &map, const K &key) {
    return map.Find(key) != nullptr;
  }
  template <class M, class K> static void Erase(M &map, const K &key) { map.Erase(key); }
};
struct StdOps {
  template <class K> using Map = std::unordered_map<K, int>;
  template <class M, class K> static void Insert(M &map, const K &key, int value) {
    map[key] = value;
  }
  template <class M, class K> static bool Has(const M &map, const K &key) {
    return map.find(key) != map.end();
  }
  template <class M, class K> static void Erase(M &map, const K &key) { map.erase(key); }
};
struct AbslOps : StdOps {
  template <class K> using Map = absl::flat_hash_map<K, int>;
};

// Keys of each kind for each map: the engine's map takes the engine's strings.
template <class Ops> struct KeysFor {
  static std::vector<int> Ints(int count, bool absent) { return IntKeys(count, absent); }
  static std::vector<std::string> Strings(int count, bool absent) {
    return StringKeys(count, absent);
  }
};
template <> struct KeysFor<FastOps> {
  static std::vector<int> Ints(int count, bool absent) { return IntKeys(count, absent); }
  static std::vector<Qelvane::TQelString<char>> Strings(int count, bool absent) {
    return QelKeys(StringKeys(count, absent));
  }
};

template <class Ops, bool Strings> auto MakeKeys(int count, bool absent) {
  if constexpr (Strings) {
    return KeysFor<Ops>::Strings(count, absent);
  } else {
    return KeysFor<Ops>::Ints(count, absent);
  }
}

// The same keys in another order.
template <class Keys> Keys Reshuffled(Keys keys) {
  std::shuffle(keys.begin(), keys.end(), std::mt19937(678));
  return keys;
}

template <class Ops, bool Strings> void Insert(benchmark::State &state) {
  const auto keys = MakeKeys<Ops, Strings>(static_cast<int>(state.range(0)), false);
  using Key = typename decltype(keys)::value_type;
  for (auto _ : state) {
    typename Ops::template Map<Key> map;
    int value = 0;
    for (const Key &key : keys) {
      Ops::Insert(map, key, ++value);
    }
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Ops, bool Strings, bool Hit> void Find(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const auto keys = MakeKeys<Ops, Strings>(count, false);
  const auto probes = Reshuffled(Hit ? keys : MakeKeys<Ops, Strings>(count, true));
  using Key = typename decltype(keys)::value_type;
  typename Ops::template Map<Key> map;
  for (const Key &key : keys) {
    Ops::Insert(map, key, 1);
  }
  for (auto _ : state) {
    int found = 0;
    for (const Key &key : probes) {
      found += Ops::Has(map, key);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Ops, bool Strings> void Erase(benchmark::State &state) {
  const auto keys = MakeKeys<Ops, Strings>(static_cast<int>(state.range(0)), false);
  const auto erased = Reshuffled(keys);
  using Key = typename decltype(keys)::value_type;
  for (auto _ : state) {
    state.PauseTiming();
    typename Ops::template Map<Key> map;
    for (const Key &key : keys) {
      Ops::Insert(map, key, 1);
    }
    state.ResumeTiming();
    for (const Key &key : erased) {
      Ops::Erase(map, key);
    }
    benchmark::DoNotOptimize(map);
    state.PauseTiming();
    {
      // The empty map is destroyed outside the measure.
      typename Ops::template Map<Key> discarded(std::move(map));
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
  for (int count : {1000, 10000, 100000, LargestKeyCount}) {
    benchmark->Arg(count);
  }
  benchmark->Unit(benchmark::kMicrosecond);
}

#define QEL_HASH_MAP_BENCHMARKS(Ops)                                                              \
  BENCHMARK_TEMPLATE(Insert, Ops, false)->Apply(Sizes);                                          \
  BENCHMARK_TEMPLATE(Find, Ops, false, true)->Apply(Sizes);                                      \
  BENCHMARK_TEMPLATE(Find, Ops, false, false)->Apply(Sizes);                                     \
  BENCHMARK_TEMPLATE(Erase, Ops, false)->Apply(Sizes);                                           \
  BENCHMARK_TEMPLATE(Insert, Ops, true)->Apply(Sizes);                                           \
  BENCHMARK_TEMPLATE(Find, Ops, true, true)->Apply(Sizes);                                       \
  BENCHMARK_TEMPLATE(Find, Ops, true, false)->Apply(Sizes);                                      \
  BENCHMARK_TEMPLATE(Erase, Ops, true)->Apply(Sizes)

QEL_HASH_MAP_BENCHMARKS(FastOps);
QEL_HASH_MAP_BENCHMARKS(StdOps);
QEL_HASH_MAP_BENCHMARKS(AbslOps);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
