// The engine's hash map against what a user would pick instead, std::unordered_map and
// absl::flat_hash_map, from a thousand to a million keys, one operation per key: insert into a map
// built from empty, insert into a reserved map, find of present keys, find of absent keys, erase of
// every key and iteration over the whole map; with 32-bit integer keys and with string keys (the
// engine's strings, which cache their hash, against std::string). The three maps of a cell are
// registered side by side.
//
// Keys are scattered and inserted in shuffled order; finds and erases go in another shuffled
// order, so that no map gains from meeting its entries in the order it allocated them. Each round
// of inserts or erases takes a new order, and a round of finds makes at least MinimumLookups of
// them (queries drawn at random when the map is smaller): a branch predictor can learn a short
// sequence met again and again, which would flatter the branchiest map on small sizes. String
// queries are strings of their own, built apart from the stored ones (as names parsed from data
// are), so that equality compares texts, never a shared block. The engine's strings carry their
// hash from when they were first hashed (a stored key when it is inserted, a query before the
// measure): that is the engine string's way, std::string hashes at every find.
//
// Only the operations are timed (manual time): building, reserving and destroying maps fall
// outside. The insert benchmarks also give the peak bytes the map itself allocated while taking
// every key, per key (a counting allocator on an untimed build; string texts not counted).
//
// A run of the whole program leaves each benchmark the heap the ones before it scrambled, and a
// loaded machine moves every figure from one run to the next: fast-hash-map-table, beside this
// file, runs each benchmark in a process of its own, in interleaved rounds on one core, and
// prints medians.
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The largest key count measured; absent keys are drawn from above it.
constexpr std::uint32_t LargestKeyCount = 1000000;

// Bytes the counting allocator holds now and at most since the last reset.
std::size_t LiveBytes = 0;
std::size_t PeakBytes = 0;

// Counts what a map allocates; the same for the three maps, so their peaks compare.
template <class T> struct TCountingAllocator {
  using value_type = T;
  TCountingAllocator() = default;
  template <class U> TCountingAllocator(const TCountingAllocator<U> &) {}
  T *allocate(std::size_t n) {
    LiveBytes += n * sizeof(T);
    PeakBytes = std::max(PeakBytes, LiveBytes);
    return static_cast<T *>(::operator new(n * sizeof(T)));
  }
  void deallocate(T *block, std::size_t n) {
    LiveBytes -= n * sizeof(T);
    ::operator delete(block);
  }
  template <class U> bool operator==(const TCountingAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const TCountingAllocator<U> &) const { return false; }
};

// A bijection of 32-bit numbers that looks random: xor-shifts and odd multipliers, each step
// invertible. A multiplication alone would make the absent numbers the present ones plus a
// constant, which std::unordered_map's identity hash and prime bucket count turn into a pattern
// (at 10,000 keys nine misses in ten met an empty bucket).
std::uint32_t Scatter(std::uint32_t i) {
  i ^= i >> 16;
  i *= 0x7FEB352Du;
  i ^= i >> 15;
  i *= 0x846CA68Bu;
  i ^= i >> 16;
  return i;
}

// Scattered distinct numbers; absent ones come from indices the present ones never reach.
// Shuffled with the given seed.
std::vector<std::uint32_t> Numbers(std::uint32_t count, bool absent, std::uint32_t seed) {
  std::vector<std::uint32_t> numbers(count);
  const std::uint32_t offset = absent ? LargestKeyCount : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    numbers[i] = Scatter(i + offset);
  }
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed));
  return numbers;
}

// The seeds of the insertion order and of the look-up order.
constexpr std::uint32_t InsertOrder = 12345;
constexpr std::uint32_t LookupOrder = 678;

// Fewest finds in a round: far more than a branch predictor's history holds.
constexpr std::uint32_t MinimumLookups = 1u << 16;

// The queries a round of finds looks up, by their place among count queries: each once in turn,
// or when they are fewer than MinimumLookups that many drawn at random.
std::vector<std::uint32_t> Lookups(std::uint32_t count) {
  std::vector<std::uint32_t> places(std::max(count, MinimumLookups));
  std::mt19937 random(LookupOrder);
  for (std::uint32_t i = 0; i < places.size(); ++i) {
    places[i] = count >= MinimumLookups ? i : random() % count;
  }
  return places;
}

// Names as data files give them: a word and a number.
std::string NameOf(std::uint32_t number) {
  return "Descriptor_Unit_" + std::to_string(number);
}

// Integer keys: the same for every map.
struct IntKeys {
  template <class Ops> using Key = int;
  template <class Ops> static std::vector<int> Make(const std::vector<std::uint32_t> &numbers) {
    return std::vector<int>(numbers.begin(), numbers.end());
  }
};

// String keys: the engine's strings for its map, std::string for the others. Each call builds
// strings of its own, in the order given.
struct StringKeys {
  template <class Ops> using Key = typename Ops::String;
  template <class Ops>
  static std::vector<Key<Ops>> Make(const std::vector<std::uint32_t> &numbers) {
    std::vector<Key<Ops>> keys;
    keys.reserve(numbers.size());
    for (std::uint32_t number : numbers) {
      keys.emplace_back(NameOf(number));
      Ops::Prepare(keys.back());
    }
    return keys;
  }
};

// How each map does the operations; inline, as a user's call of the map's own functions is.
struct FastOps {
  using String = Qelvane::TQelString<char>;
  template <class K, class A = Qelvane::allocator<unsigned char>>
  using Map = Qelvane::TFastHashMap<K, int, Qelvane::HashWrap::default_hash<K>,
                                    Qelvane::HashWrap::default_equal<K>, 0, A>;
  static void Prepare(const String &key) { key.GetHash(); }
  template <class M, class K> [[gnu::always_inline]] static void Insert(M &map, K &key, int value) {
    map.FindOrInsert(key).Item->second = value;
  }
  template <class M> [[gnu::always_inline]] static void Reserve(M &map, std::uint32_t count) {
    map.Reserve(count);
  }
  template <class M, class K> [[gnu::always_inline]] static bool Has(const M &map, const K &key) {
    return map.Find(key) != nullptr;
  }
  template <class M, class K> [[gnu::always_inline]] static void Erase(M &map, const K &key) {
    map.Erase(key);
  }
};
struct StdOps {
  using String = std::string;
  template <class K, class A = std::allocator<std::pair<const K, int>>>
  using Map = std::unordered_map<K, int, std::hash<K>, std::equal_to<K>, A>;
  static void Prepare(const String &) {}
  // The key moves in: std::string keys are not shared, and a copy would allocate.
  template <class M, class K> [[gnu::always_inline]] static void Insert(M &map, K &key, int value) {
    map.try_emplace(std::move(key), value);
  }
  template <class M> [[gnu::always_inline]] static void Reserve(M &map, std::uint32_t count) {
    map.reserve(count);
  }
  template <class M, class K> [[gnu::always_inline]] static bool Has(const M &map, const K &key) {
    return map.find(key) != map.end();
  }
  template <class M, class K> [[gnu::always_inline]] static void Erase(M &map, const K &key) {
    map.erase(key);
  }
};
struct AbslOps : StdOps {
  template <class K, class A = std::allocator<std::pair<const K, int>>>
  using Map = absl::flat_hash_map<K, int, absl::Hash<K>, std::equal_to<K>, A>;
};

template <class Ops, class Keys> using KeyOf = typename Keys::template Key<Ops>;
template <class Ops, class Keys> using MapOf = typename Ops::template Map<KeyOf<Ops, Keys>>;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint32_t KeyCount(const benchmark::State &state) {
  return static_cast<std::uint32_t>(state.range(0));
}

template <class Ops, class Keys>
void Fill(MapOf<Ops, Keys> &map, std::vector<KeyOf<Ops, Keys>> keys) {
  int value = 0;
  for (auto &key : keys) {
    Ops::Insert(map, key, ++value);
  }
}

// Peak bytes per key of a map taking count keys, reserved first or not.
template <class Ops, class Keys> double PeakBytesPerKey(std::uint32_t count, bool reserved) {
  using Key = KeyOf<Ops, Keys>;
  using CountingMap =
      typename Ops::template Map<Key, TCountingAllocator<std::pair<const Key, int>>>;
  auto keys = Keys::template Make<Ops>(Numbers(count, false, InsertOrder));
  LiveBytes = 0;
  PeakBytes = 0;
  {
    CountingMap map;
    if (reserved) {
      Ops::Reserve(map, count);
    }
    int value = 0;
    for (auto &key : keys) {
      Ops::Insert(map, key, ++value);
    }
    benchmark::DoNotOptimize(map);
  }
  return double(PeakBytes) / count;
}

template <class Ops, class Keys, bool Reserved> void Insert(benchmark::State &state) {
  const std::uint32_t count = KeyCount(state);
  auto keys = Keys::template Make<Ops>(Numbers(count, false, InsertOrder));
  std::mt19937 reorder(InsertOrder);
  for (auto _ : state) {
    std::shuffle(keys.begin(), keys.end(), reorder);
    auto consumed = keys;
    auto map = std::make_unique<MapOf<Ops, Keys>>();
    if (Reserved) {
      Ops::Reserve(*map, count);
    }
    const Clock::time_point start = Clock::now();
    int value = 0;
    for (auto &key : consumed) {
      Ops::Insert(*map, key, ++value);
    }
    benchmark::DoNotOptimize(map->size());
    state.SetIterationTime(SecondsSince(start));
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["peak_bytes_per_key"] = PeakBytesPerKey<Ops, Keys>(count, Reserved);
}

template <class Ops, class Keys, bool Hit> void Find(benchmark::State &state) {
  const std::uint32_t count = KeyCount(state);
  MapOf<Ops, Keys> map;
  Fill<Ops, Keys>(map, Keys::template Make<Ops>(Numbers(count, false, InsertOrder)));
  const auto queries = Keys::template Make<Ops>(Numbers(count, !Hit, LookupOrder));
  const std::vector<std::uint32_t> places = Lookups(count);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    int found = 0;
    for (std::uint32_t place : places) {
      found += Ops::Has(map, queries[place]);
    }
    benchmark::DoNotOptimize(found);
    state.SetIterationTime(SecondsSince(start));
  }
  state.SetItemsProcessed(state.iterations() * places.size());
}

template <class Ops, class Keys> void Erase(benchmark::State &state) {
  const std::uint32_t count = KeyCount(state);
  const auto keys = Keys::template Make<Ops>(Numbers(count, false, InsertOrder));
  auto erased = Keys::template Make<Ops>(Numbers(count, false, LookupOrder));
  std::mt19937 reorder(LookupOrder);
  for (auto _ : state) {
    std::shuffle(erased.begin(), erased.end(), reorder);
    auto map = std::make_unique<MapOf<Ops, Keys>>();
    Fill<Ops, Keys>(*map, keys);
    const Clock::time_point start = Clock::now();
    for (const auto &key : erased) {
      Ops::Erase(*map, key);
    }
    benchmark::DoNotOptimize(map->size());
    state.SetIterationTime(SecondsSince(start));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <class Ops, class Keys> void Iterate(benchmark::State &state) {
  const std::uint32_t count = KeyCount(state);
  MapOf<Ops, Keys> map;
  Fill<Ops, Keys>(map, Keys::template Make<Ops>(Numbers(count, false, InsertOrder)));
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    long sum = 0;
    for (const auto &entry : map) {
      sum += entry.second;
    }
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(SecondsSince(start));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
  for (std::uint32_t count : {1000u, 10000u, 100000u, LargestKeyCount}) {
    benchmark->Arg(count);
  }
  benchmark->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// One operation on one kind of key, the three maps side by side.
#define QEL_SIDE_BY_SIDE(Operation, ...)                                                           \
  BENCHMARK_TEMPLATE(Operation, FastOps, __VA_ARGS__)->Apply(Sizes);                               \
  BENCHMARK_TEMPLATE(Operation, StdOps, __VA_ARGS__)->Apply(Sizes);                                \
  BENCHMARK_TEMPLATE(Operation, AbslOps, __VA_ARGS__)->Apply(Sizes)

#define QEL_HASH_MAP_BENCHMARKS(Keys)                                                              \
  QEL_SIDE_BY_SIDE(Insert, Keys, false);                                                           \
  QEL_SIDE_BY_SIDE(Insert, Keys, true);                                                            \
  QEL_SIDE_BY_SIDE(Find, Keys, true);                                                              \
  QEL_SIDE_BY_SIDE(Find, Keys, false);                                                             \
  QEL_SIDE_BY_SIDE(Erase, Keys);                                                                   \
  QEL_SIDE_BY_SIDE(Iterate, Keys)

QEL_HASH_MAP_BENCHMARKS(IntKeys);
QEL_HASH_MAP_BENCHMARKS(StringKeys);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
