#include "evaluable/CacheForOneArity.h"
#include "evaluable/ArityCacheSet.h"
#include "evaluable/tests/EvaluableTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TLevel = TVariabilities::ELevel;

// The word-sequence hash written out step by step from its definition, words folded to 32 bits.
std::uint32_t ArityCacheReferenceHash(const std::vector<std::uint64_t> &words) {
  std::uint32_t h = 68543541u;
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    const std::uint32_t w = std::uint32_t(words[i]) ^ std::uint32_t(words[i] >> 32);
    const std::uint32_t k = (h * 3u) ^ (w + (h >> 15)) ^ i;
    std::uint32_t x = (k ^ 0xDEADBEEFu) + (k << 4);
    x = x ^ (x >> 10);
    x = x + (x >> 24);
    x = x * 129u;
    h = x ^ (x >> 13);
  }
  return h;
}

// Counts the hashes computed, to show which operations skip hashing.
std::atomic<int> ArityCacheHashCalls{0};
struct TArityCacheCountingHash {
  template <std::size_t K> std::uint32_t operator()(const std::array<std::uint64_t, K> &key) const {
    ArityCacheHashCalls.fetch_add(1);
    return TArityCacheKeyHash()(key);
  }
};

// Every key hashes to 0: the stored tags must still be non-zero.
struct TArityCacheZeroHash {
  template <std::size_t K> std::uint32_t operator()(const std::array<std::uint64_t, K> &) const {
    return 0;
  }
};

// A plain typed node with no type, level or child.
class TArityCacheLeaf final : public TAbstractTypedEvaluable {
public:
  TArityCacheLeaf() : TAbstractTypedEvaluable(false, false) {}
};

// A cached float leaf counting its evaluations.
class TArityCacheCountingLeaf final : public TAparametricTypedEvaluable<float> {
public:
  explicit TArityCacheCountingLeaf(const TVariability *level)
      : TAparametricTypedEvaluable<float>(level, false, false) {}
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    ++Calls;
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<float *>(values)[i] = 1.0f;
    }
  }
  mutable int Calls = 0;
};

const TEvaluable *ArityCacheSource(std::uint64_t address) {
  return reinterpret_cast<const TEvaluable *>(std::uintptr_t(address));
}
TAbstractTypedEvaluable *ArityCacheNodeAt(std::uint64_t address) {
  return reinterpret_cast<TAbstractTypedEvaluable *>(std::uintptr_t(address));
}

// A request for any type, without level, from a source at a fake address (never dereferenced).
TCacheKeySource ArityCacheRequest(std::uint64_t source, std::int32_t type = -1,
                                  std::vector<TAbstractTypedEvaluable *> children = {}) {
  TCacheKeySource request;
  request.Source = ArityCacheSource(source);
  request.RequestedType = type;
  for (TAbstractTypedEvaluable *child : children) {
    request.Children[request.ChildCount++] = child;
  }
  return request;
}

class ArityCache : public TestSupport::LevelsAndResultServicesTest {};

TEST_F(ArityCache, HashFollowsTheWordFormulaWithWideWordsFolded) {
  EXPECT_EQ(HashCacheKeyWords(std::array<std::uint64_t, 2>{0, 0}.data(), 2), 2049683741u);
  EXPECT_EQ(HashCacheKeyWords(std::array<std::uint64_t, 2>{0x3FFFFFFF, 0}.data(), 2), 87457781u);
  const std::vector<std::vector<std::uint64_t>> keys = {
      {0x40000005, 0x1234567},
      {0xFFFFFFFF, 0xFFFFFFFF, 0xDEADBEEF},
      {5, 0x7F0012345678, 0x7F00ABCDEF00, 0x10},
      {0x3FFFFFFF, 0x800000000ull, 0, 0, 0, 0, 0, 0, 0, 0, 0x1},
  };
  for (const auto &key : keys) {
    EXPECT_EQ(HashCacheKeyWords(key.data(), std::uint32_t(key.size())),
              ArityCacheReferenceHash(key))
        << key.size() << " words";
  }
}

TEST_F(ArityCache, KeyWordsCarryTypeSlotSourceAndWholeChildAddresses) {
  struct Case {
    std::int32_t Type;
    int Level; // -1: none
    std::uint64_t Word0;
  };
  const Case cases[] = {
      {-1, -1, 0x3FFFFFFF},
      {5, -1, 5},
      {5, TVariabilities::Always, 0x40000005},
      {-1, TVariabilities::ParticleAlways, 0xBFFFFFFF},
      {7, TVariabilities::Frame, 0xC0000007},
  };
  const std::uint64_t child = 0x7F1234567890ull;
  for (const Case &c : cases) {
    TCacheKeySource request =
        ArityCacheRequest(0x7F00ABCDEF10ull, c.Type, {ArityCacheNodeAt(child)});
    request.Level = c.Level >= 0 ? Level(TLevel(c.Level)) : nullptr;
    const TArityCacheKey<1> key = MakeArityCacheKey<1>(request);
    EXPECT_EQ(key[0], c.Word0) << c.Type << " " << c.Level;
    EXPECT_EQ(key[1], 0x7F00ABCDEF1ull);
    EXPECT_EQ(key[2], child);
  }
}

TEST_F(ArityCache, RequestsDifferingInTypeLevelOrHighAddressBitsAreDistinct) {
  TCacheForOneArity<1> cache;
  const std::uint64_t source = 0x100010;
  const std::uint64_t child = 0x200020;
  std::vector<TCacheKeySource> requests;
  requests.push_back(ArityCacheRequest(source, -1, {ArityCacheNodeAt(child)}));
  requests.push_back(ArityCacheRequest(source, 5, {ArityCacheNodeAt(child)}));
  for (TLevel level : {TVariabilities::Always, TVariabilities::ParticleAlways}) {
    requests.push_back(requests[0]);
    requests.back().Level = Level(level);
  }
  // Only bits above 35 of the source, then of the child, differ.
  requests.push_back(ArityCacheRequest(source | (1ull << 36), -1, {ArityCacheNodeAt(child)}));
  requests.push_back(ArityCacheRequest(source, -1, {ArityCacheNodeAt(child | (1ull << 40))}));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    cache.Insert(requests[i], ArityCacheNodeAt(0x1000 * (i + 1)));
  }
  ASSERT_EQ(cache.GetCount(), requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    TAbstractTypedEvaluable **found = cache.Find(requests[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, ArityCacheNodeAt(0x1000 * (i + 1))) << i;
  }
}

TEST_F(ArityCache, GrowsByPowersOfTwoAndCountsItsStorage) {
  const std::int64_t before = GetEvaluableMemoryBytes();
  {
    TCacheForOneArity<2> cache;
    EXPECT_EQ(cache.GetMap().HeaderWord(), 0u);
    const std::uint32_t expectedCapacity[] = {1, 2, 4, 4, 8};
    for (std::uint32_t i = 0; i < 5; ++i) {
      cache.Insert(
          ArityCacheRequest(0x1000 + 0x10 * i, 1, {ArityCacheNodeAt(0x10), ArityCacheNodeAt(0x20)}),
          ArityCacheNodeAt(0x100 * (i + 1)));
      EXPECT_EQ(cache.GetCapacity(), expectedCapacity[i]) << i + 1 << " entries";
      EXPECT_EQ(std::uint32_t(1) << (cache.GetMap().HeaderWord() >> 27), 2 * expectedCapacity[i]);
      EXPECT_EQ(cache.GetMap().HeaderWord() & 0x7FFFFFF, i + 1);
    }
    // Eight entries of five 64-bit words (key and node), then sixteen 32-bit slots.
    EXPECT_EQ(GetEvaluableMemoryBytes() - before, 8 * 5 * 8 + 16 * 4);
  }
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);
}

TEST_F(ArityCache, ErasureShrinksOnceAQuarterUsedAndKeepsTheRestFindable) {
  TCacheForOneArity<0> cache;
  std::vector<TCacheKeySource> requests;
  for (std::uint32_t i = 0; i < 8; ++i) {
    requests.push_back(ArityCacheRequest(0x5000 + 0x10 * i));
    cache.Insert(requests.back(), ArityCacheNodeAt(0x100 * (i + 1)));
  }
  ASSERT_EQ(cache.GetCapacity(), 8u);
  // Capacity after each erasure, the count before it running 8 down to 1: the map halves when an
  // erasure leaves at most a quarter of it used.
  const std::uint32_t expected[] = {8, 8, 8, 8, 8, 4, 2, 1};
  for (std::uint32_t i = 0; i < 8; ++i) {
    cache.Remove(requests[i]);
    EXPECT_EQ(cache.GetCapacity(), expected[i]) << "count before " << 8 - i;
    EXPECT_EQ(cache.Find(requests[i]), nullptr);
    for (std::uint32_t j = i + 1; j < 8; ++j) {
      ASSERT_NE(cache.Find(requests[j]), nullptr) << j;
      EXPECT_EQ(*cache.Find(requests[j]), ArityCacheNodeAt(0x100 * (j + 1)));
    }
  }
  cache.Remove(requests[0]);
  EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(ArityCache, ErasingAMiddleEntryMovesTheLastIntoItsPlace) {
  TCacheForOneArity<0> cache;
  const TCacheKeySource a = ArityCacheRequest(0x1000), b = ArityCacheRequest(0x2000),
                        c = ArityCacheRequest(0x3000), d = ArityCacheRequest(0x4000);
  cache.Insert(a, ArityCacheNodeAt(0xA0));
  cache.Insert(b, ArityCacheNodeAt(0xB0));
  cache.Insert(c, ArityCacheNodeAt(0xC0));
  cache.Insert(d, ArityCacheNodeAt(0xD0));
  cache.Remove(b);
  ASSERT_EQ(cache.GetCount(), 3u);
  EXPECT_EQ(cache.GetMap().begin()[1].second, ArityCacheNodeAt(0xD0));
  ASSERT_NE(cache.Find(d), nullptr);
  EXPECT_EQ(*cache.Find(d), ArityCacheNodeAt(0xD0));
  EXPECT_EQ(*cache.Find(c), ArityCacheNodeAt(0xC0));
  cache.Remove(ArityCacheRequest(0x9000));
  EXPECT_EQ(cache.GetCount(), 3u);
}

TEST_F(ArityCache, AKeyInsertedTwiceGivesTwoEntriesAndFindsTheFirst) {
  TCacheForOneArity<1> cache;
  const TCacheKeySource request = ArityCacheRequest(0x1000, 3, {ArityCacheNodeAt(0x40)});
  cache.Insert(request, ArityCacheNodeAt(0xA0));
  cache.Insert(request, ArityCacheNodeAt(0xB0));
  EXPECT_EQ(cache.GetCount(), 2u);
  EXPECT_EQ(*cache.Find(request), ArityCacheNodeAt(0xA0));
  cache.Remove(request);
  EXPECT_EQ(*cache.Find(request), ArityCacheNodeAt(0xB0));
}

TEST_F(ArityCache, EmptyCacheAnswersWithoutHashing) {
  TCacheForOneArity<1, TArityCacheCountingHash> cache;
  const TCacheKeySource request = ArityCacheRequest(0x1000, 3, {ArityCacheNodeAt(0x40)});
  ArityCacheHashCalls = 0;
  EXPECT_EQ(cache.Find(request), nullptr);
  cache.Remove(request);
  EXPECT_EQ(ArityCacheHashCalls.load(), 0);
  cache.Insert(request, nullptr);
  ASSERT_NE(cache.Find(request), nullptr);
  EXPECT_EQ(*cache.Find(request), nullptr); // a stored null is told from a miss
  EXPECT_GT(ArityCacheHashCalls.load(), 0);
}

TEST_F(ArityCache, ZeroHashStillGivesNonZeroSlots) {
  TCacheForOneArity<0, TArityCacheZeroHash> cache;
  for (std::uint32_t i = 0; i < 3; ++i) {
    cache.Insert(ArityCacheRequest(0x1000 * (i + 1)), ArityCacheNodeAt(0x100 * (i + 1)));
  }
  std::uint32_t used = 0;
  for (std::uint32_t s = 0; s < 2 * cache.GetCapacity(); ++s) {
    used += cache.GetMap().SlotWords()[s] != 0;
  }
  EXPECT_EQ(used, 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(*cache.Find(ArityCacheRequest(0x1000 * (i + 1))), ArityCacheNodeAt(0x100 * (i + 1)));
  }
}

TEST_F(ArityCache, CollectNodesAddsANodeHeldTwiceOnce) {
  TCacheForOneArity<0> first;
  TCacheForOneArity<1> second;
  first.Insert(ArityCacheRequest(0x1000), ArityCacheNodeAt(0xA0));
  first.Insert(ArityCacheRequest(0x2000), ArityCacheNodeAt(0xB0));
  second.Insert(ArityCacheRequest(0x3000, -1, {ArityCacheNodeAt(0x40)}), ArityCacheNodeAt(0xA0));
  TPointerSet nodes;
  first.CollectNodes(nodes);
  second.CollectNodes(nodes);
  EXPECT_EQ(nodes.size(), 2u);
  EXPECT_TRUE(nodes.Contains(ArityCacheNodeAt(0xA0)));
  EXPECT_TRUE(nodes.Contains(ArityCacheNodeAt(0xB0)));
  first.ClearAndRelease();
  EXPECT_EQ(first.GetCapacity(), 0u);
  second.Clear();
  EXPECT_EQ(second.GetCount(), 0u);
  EXPECT_EQ(second.GetCapacity(), 1u);
}

TEST_F(ArityCache, TransferMarkingMovesAndMarksTheNodeOrItsSubstitute) {
  TArityCacheLeaf plain;
  auto original = std::make_unique<TArityCacheLeaf>();
  auto substituteOwner = std::make_unique<TArityCacheLeaf>();
  TArityCacheLeaf *substitute = substituteOwner.get();
  TAbstractTypedEvaluable::LinkTwins(*original, *substitute);
  TCacheForOneArity<0> young, old;
  const TCacheKeySource a = ArityCacheRequest(0x1000), b = ArityCacheRequest(0x2000);
  young.Insert(a, &plain);
  young.Insert(b, original.get());
  young.TransferMarking(old);
  EXPECT_EQ(young.GetCount(), 0u);
  EXPECT_EQ(young.GetCapacity(), 2u);
  ASSERT_EQ(old.GetCount(), 2u);
  EXPECT_EQ(*old.Find(a), &plain);
  EXPECT_EQ(*old.Find(b), substitute);
  EXPECT_TRUE(plain.HasFlag(TAbstractTypedEvaluable::FlagMarked));
  EXPECT_TRUE(substitute->HasFlag(TAbstractTypedEvaluable::FlagMarked));
  EXPECT_FALSE(original->HasFlag(TAbstractTypedEvaluable::FlagMarked));
}

// One entry of arity 1 for the sweep: which of node, twin and key child are marked, and whether
// the entry's node is the substitute of the pair.
TEST_F(ArityCache, TransferSweepingKeepsMarkedNodesAndReleasesTheRest) {
  enum Kept { None, Node, Twin };
  struct Case {
    const char *Name;
    bool HasTwin, NodeIsSubstitute, NodeMarked, TwinMarked, ChildMarked;
    Kept Expected;
    std::vector<Kept> Released;
  };
  const Case cases[] = {
      {"marked node", false, false, true, false, true, Node, {}},
      {"unmarked node", false, false, false, false, true, None, {Node}},
      {"marked substitute twin preferred", true, false, true, true, true, Twin, {}},
      {"marked original twin not preferred", true, true, true, true, true, Node, {}},
      {"only the twin marked", true, true, false, true, true, Twin, {Node}},
      {"unmarked twin released", true, false, true, false, true, Node, {Twin}},
      {"both unmarked", true, false, false, false, true, None, {Node, Twin}},
      {"unmarked key child drops the entry", true, false, true, true, false, None, {Node, Twin}},
  };
  for (const Case &c : cases) {
    TArityCacheLeaf child;
    auto node = std::make_unique<TArityCacheLeaf>();
    std::unique_ptr<TArityCacheLeaf> twinOwner;
    TArityCacheLeaf *twin = nullptr;
    if (c.HasTwin) {
      twinOwner = std::make_unique<TArityCacheLeaf>();
      twin = twinOwner.get();
      if (c.NodeIsSubstitute) {
        TAbstractTypedEvaluable::LinkTwins(*twin, *node);
      } else {
        TAbstractTypedEvaluable::LinkTwins(*node, *twin);
      }
    }
    TAbstractTypedEvaluable *entryNode = node.get();
    if (c.NodeMarked) {
      entryNode->Mark();
    }
    if (c.TwinMarked) {
      twin->Mark();
    }
    if (c.ChildMarked) {
      child.Mark();
    }
    TCacheForOneArity<1> young, old;
    const TCacheKeySource request = ArityCacheRequest(0x1000, -1, {&child});
    young.Insert(request, entryNode);
    TEvaluableReleaseList released;
    young.TransferSweeping(old, released);
    EXPECT_EQ(young.GetCount(), 0u) << c.Name;
    EXPECT_EQ(young.GetCapacity(), 1u) << c.Name;
    TAbstractTypedEvaluable *expected = c.Expected == Node   ? entryNode
                                        : c.Expected == Twin ? twin
                                                             : nullptr;
    if (expected == nullptr) {
      EXPECT_EQ(old.GetCount(), 0u) << c.Name;
    } else {
      ASSERT_EQ(old.GetCount(), 1u) << c.Name;
      EXPECT_EQ(*old.Find(request), expected) << c.Name;
    }
    std::vector<TAbstractTypedEvaluable *> expectedReleased;
    for (Kept k : c.Released) {
      expectedReleased.push_back(k == Node ? entryNode : twin);
    }
    EXPECT_EQ(std::vector<TAbstractTypedEvaluable *>(released.begin(), released.end()),
              expectedReleased)
        << c.Name;
  }
}

TEST_F(ArityCache, ResetValueStampsMakesCachedNodesRecompute) {
  TEvaluationContext context;
  TArityCacheCountingLeaf leaf(Level(TVariabilities::Frame));
  leaf.EnableCache();
  float out = 0;
  leaf.EvaluateInto(out, context);
  leaf.EvaluateInto(out, context);
  ASSERT_EQ(leaf.Calls, 1);
  TCacheForOneArity<0> cache;
  cache.Insert(ArityCacheRequest(0x1000), &leaf);
  cache.ResetValueStamps();
  leaf.EvaluateInto(out, context);
  EXPECT_EQ(leaf.Calls, 2);
  EXPECT_EQ(out, 1.0f);
}

TEST_F(ArityCache, SetBuildsOneCacheOfEachChildCount) {
  TArityCacheSet set;
  EXPECT_EQ(set[0], nullptr);
  set.Build();
  std::vector<TAbstractTypedEvaluable *> children;
  for (std::uint32_t n = 0; n < ArityCacheCount; ++n) {
    ASSERT_NE(set[n], nullptr);
    const TCacheKeySource request = ArityCacheRequest(0x1000, 2, children);
    set[n]->Insert(request, ArityCacheNodeAt(0x100 * (n + 1)));
    ASSERT_NE(set[n]->Find(request), nullptr) << n;
    EXPECT_EQ(*set[n]->Find(request), ArityCacheNodeAt(0x100 * (n + 1)));
    children.push_back(ArityCacheNodeAt(0x40 * (n + 1)));
  }
  // The widest cache keys all nine children: a request differing in the last one misses.
  TCacheKeySource other = ArityCacheRequest(0x1000, 2, {children.begin(), children.begin() + 9});
  other.Children[8] = ArityCacheNodeAt(0x4000);
  EXPECT_EQ(set[9]->Find(other), nullptr);
  set.Build();
  for (std::uint32_t n = 0; n < ArityCacheCount; ++n) {
    EXPECT_EQ(set[n]->GetCount(), 0u);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
