// Typing-request lookups of the global evaluable cache against what a user would key the same
// requests with: std::unordered_map and absl::flat_hash_map over the same packed key (type and
// slot word, source word, two child addresses). Hits only, keys visited in a scrambled order, the
// cache's entries promoted to its old caches by a sweep as they are between frames. Every side
// reads the found node's flags, as answering a substitute twin needs.
#include "evaluable/GlobalEvaluableCache.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane::Evaluable;

// A typed node with nothing to evaluate.
class TGlobalCacheBenchNode final : public TAbstractTypedEvaluable {
public:
  TGlobalCacheBenchNode() : TAbstractTypedEvaluable(false, false) {}
};

using TPackedKey = std::array<std::uint64_t, 4>;

// Children the requests pick their two from.
constexpr std::uint32_t GlobalCacheBenchChildCount = 64;

// Requests with two marked children each, from fake sources (never dereferenced).
struct TGlobalCacheBenchSet {
  explicit TGlobalCacheBenchSet(std::uint32_t count) {
    for (std::uint32_t i = 0; i < GlobalCacheBenchChildCount; ++i) {
      Children.push_back(std::make_unique<TGlobalCacheBenchNode>());
      Children.back()->Mark();
    }
    std::uint32_t state = 2463534242u;
    for (std::uint32_t i = 0; i < count; ++i) {
      TCacheKeySource request;
      request.Source = reinterpret_cast<const TEvaluable *>(std::uintptr_t(0x10000 + 16 * i));
      request.RequestedType = std::int32_t(i % 7) - 1;
      request.ChildCount = 2;
      request.Children[0] = Children[i % GlobalCacheBenchChildCount].get();
      request.Children[1] = Children[(i / GlobalCacheBenchChildCount) % GlobalCacheBenchChildCount].get();
      Requests.push_back(request);
      Nodes.push_back(std::make_unique<TGlobalCacheBenchNode>());
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      Order.push_back(state % count);
    }
  }
  std::vector<std::unique_ptr<TGlobalCacheBenchNode>> Children;
  std::vector<TCacheKeySource> Requests;
  std::vector<std::unique_ptr<TGlobalCacheBenchNode>> Nodes;
  std::vector<std::uint32_t> Order;
};

TPackedKey PackRequest(const TCacheKeySource &request) {
  return MakeArityCacheKey<2>(request);
}

struct TPackedKeyBytesHash {
  std::size_t operator()(const TPackedKey &key) const {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char *>(key.data()), sizeof(key)));
  }
};

void BM_GlobalEvaluableCacheLookup(benchmark::State &state) {
  TGlobalCacheBenchSet set(std::uint32_t(state.range(0)));
  auto cache = std::make_unique<TGlobalEvaluableCache>();
  {
    Qelvane::TScopedLock lock(cache->GetLock());
    for (std::size_t i = 0; i < set.Requests.size(); ++i) {
      cache->Insert(set.Requests[i], set.Nodes[i].get());
      set.Nodes[i]->Mark();
    }
    cache->Sweep();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache->Lookup(set.Requests[set.Order[i]], false));
    i = i + 1 == set.Order.size() ? 0 : i + 1;
  }
  // The cache owns the nodes now.
  for (auto &node : set.Nodes) {
    node.release();
  }
}

template <class Map> void BM_MapLookup(benchmark::State &state) {
  TGlobalCacheBenchSet set(std::uint32_t(state.range(0)));
  Map map;
  for (std::size_t i = 0; i < set.Requests.size(); ++i) {
    map.emplace(PackRequest(set.Requests[i]), set.Nodes[i].get());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto found = map.find(PackRequest(set.Requests[set.Order[i]]));
    // The cache reads the node's flags to answer a twin: so does the user of a plain map.
    benchmark::DoNotOptimize(found->second->GetReplaced());
    i = i + 1 == set.Order.size() ? 0 : i + 1;
  }
}

using TStdRequestMap = std::unordered_map<TPackedKey, TAbstractTypedEvaluable *, TPackedKeyBytesHash>;
using TAbslRequestMap = absl::flat_hash_map<TPackedKey, TAbstractTypedEvaluable *>;

BENCHMARK(BM_GlobalEvaluableCacheLookup)->Arg(1000)->Arg(100000);
BENCHMARK(BM_MapLookup<TStdRequestMap>)->Arg(1000)->Arg(100000);
BENCHMARK(BM_MapLookup<TAbslRequestMap>)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
