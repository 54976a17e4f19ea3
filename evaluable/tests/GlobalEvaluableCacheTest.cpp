#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/StatificationException.h"
#include "evaluable/tests/EvaluableTestNodes.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "core/runtime/NamedCallBackManager.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using namespace TestSupport;
using TLevel = TVariabilities::ELevel;

// A request from a fake untyped source (never dereferenced).
TCacheKeySource GlobalCacheRequest(std::uintptr_t source, const TVariability *level = nullptr,
                                   std::vector<TAbstractTypedEvaluable *> children = {},
                                   std::int32_t type = -1) {
  TCacheKeySource request;
  request.Source = reinterpret_cast<const TEvaluable *>(source);
  request.Level = level;
  request.RequestedType = type;
  for (TAbstractTypedEvaluable *child : children) {
    request.Children[request.ChildCount++] = child;
  }
  return request;
}

class GlobalEvaluableCache : public LevelsAndResultServicesTest {
protected:
  void SetUp() override {
    LevelsAndResultServicesTest::SetUp();
    TypedTestRecord() = TTypedTestRecord();
    Manager = std::make_unique<TFxMapLoaderManager>();
    Cache = std::make_unique<TGlobalEvaluableCache>();
    Cache->GetLock().Enter();
  }
  void TearDown() override {
    Cache->GetLock().Leave();
    Cache.reset();
    Manager.reset();
    // Every node the cache was given was destroyed exactly once, and no marked one by a sweep.
    const TTypedTestRecord &record = TypedTestRecord();
    EXPECT_EQ(record.Destroyed.size(), record.Created);
    for (std::uint32_t id : record.Destroyed) {
      EXPECT_EQ(record.Destroyed.count(id), 1u) << id;
    }
    LevelsAndResultServicesTest::TearDown();
  }
  bool Destroyed(const TAbstractTypedEvaluable *node, std::uint32_t id) const {
    (void)node;
    return TypedTestRecord().Destroyed.count(id) != 0;
  }

  std::unique_ptr<TFxMapLoaderManager> Manager;
  std::unique_ptr<TGlobalEvaluableCache> Cache;
};

TEST_F(GlobalEvaluableCache, InsertedRequestIsFoundAgainAndOthersAreNot) {
  auto *node = new TTypedTestNodeA();
  const TCacheKeySource request = GlobalCacheRequest(0x1000, nullptr, {}, 5);
  EXPECT_EQ(Cache->Lookup(request, false), nullptr);
  EXPECT_EQ(Cache->Insert(request, node), node);
  EXPECT_EQ(Cache->Lookup(request, false), node);
  EXPECT_EQ(Cache->Lookup(request, true), node);
  EXPECT_TRUE(node->HasFlag(TAbstractTypedEvaluable::FlagInterned));
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x1000, nullptr, {}, 2), false), nullptr);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x2000, nullptr, {}, 5), false), nullptr);
}

TEST_F(GlobalEvaluableCache, ContextFreeNodesServeEveryLevelAndDependentOnesOnlyTheirOwn) {
  auto *steady = new TTypedTestNodeA();
  auto *random = new TTypedTestNodeA({}, true);
  const TVariability *always = Level(TLevel::Always);
  const TVariability *particle = Level(TLevel::ParticleAlways);
  Cache->Insert(GlobalCacheRequest(0x1000, always), steady);
  Cache->Insert(GlobalCacheRequest(0x2000, always), random);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x1000), false), steady);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x1000, particle), false), steady);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x2000, always), false), random);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x2000, particle), false), nullptr);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x2000), false), nullptr);
}

TEST_F(GlobalEvaluableCache, EqualNodesOfDifferentSourcesAreInternedToOne) {
  auto *leaf = new TTypedTestNodeA();
  Cache->Insert(GlobalCacheRequest(0x1000), leaf);
  auto *first = new TTypedTestNodeA({leaf});
  auto *second = new TTypedTestNodeA({leaf});
  const std::uint32_t secondId = second->Id;
  auto *otherClass = new TTypedTestNodeB({leaf});
  EXPECT_EQ(Cache->Insert(GlobalCacheRequest(0x2000, nullptr, {leaf}), first), first);
  EXPECT_EQ(Cache->Insert(GlobalCacheRequest(0x3000, nullptr, {leaf}), second), first);
  EXPECT_TRUE(Destroyed(second, secondId));
  EXPECT_EQ(Cache->Insert(GlobalCacheRequest(0x4000, nullptr, {leaf}), otherClass), otherClass);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x3000, nullptr, {leaf}), false), first);
  EXPECT_EQ(Cache->GetInternedCount(), 2u);
}

TEST_F(GlobalEvaluableCache, SweepKeepsMarkedNodesDestroysTheRestAndDropsEntriesOfUnmarkedKeys) {
  auto *child = new TTypedTestNodeA();
  auto *kept = new TTypedTestNodeA();
  auto *dropped = new TTypedTestNodeA();
  auto *keyedByUnmarked = new TTypedTestNodeA();
  const std::uint32_t droppedId = dropped->Id;
  Cache->Insert(GlobalCacheRequest(0x1000), child);
  Cache->Insert(GlobalCacheRequest(0x2000), kept);
  Cache->Insert(GlobalCacheRequest(0x3000), dropped);
  Cache->Insert(GlobalCacheRequest(0x4000, nullptr, {child}), keyedByUnmarked);
  kept->Mark();
  keyedByUnmarked->Mark();
  Cache->Sweep();
  EXPECT_TRUE(Destroyed(dropped, droppedId));
  EXPECT_EQ(TypedTestRecord().MarkedDestroyed, 0u);
  EXPECT_EQ(Cache->Lookup(GlobalCacheRequest(0x2000), false), kept);
  EXPECT_EQ(Cache->GetOldCache(0)->GetCount(), 1u);
  EXPECT_EQ(Cache->GetYoungCache(0)->GetCount(), 0u);
  // The entry keyed by the unmarked child is gone; its marked node lives on, kept without a key.
  EXPECT_EQ(Cache->GetOldCache(1)->GetCount(), 0u);
  EXPECT_EQ(Cache->GetKeptNodeCount(), 1u);
}

TEST_F(GlobalEvaluableCache, InsertingAKeyTheOldCacheHoldsLinksTwins) {
  auto *old = new TTypedTestNodeA();
  const TCacheKeySource request = GlobalCacheRequest(0x1000, nullptr, {}, 5);
  Cache->Insert(request, old);
  old->Mark();
  Cache->Sweep();
  auto *fresh = new TTypedTestNodeA();
  EXPECT_EQ(Cache->Insert(request, fresh), fresh);
  EXPECT_EQ(fresh->GetTwin(), old);
  EXPECT_EQ(old->GetTwin(), fresh);
  EXPECT_EQ(old->GetFlags() & 0x48, 0x48);
  EXPECT_EQ(Cache->GetOldCache(0)->GetCount(), 0u);
  EXPECT_EQ(Cache->GetYoungCache(0)->GetCount(), 1u);
  // The old node is the substitute: a statifying lookup gets it, a plain one the new node.
  EXPECT_EQ(Cache->Lookup(request, false), fresh);
  EXPECT_EQ(Cache->Lookup(request, true), old);
}

TEST_F(GlobalEvaluableCache, NamedClearEmptiesEverythingAndAdvancesTheGeneration) {
  auto *node = new TTypedTestNodeA();
  const TCacheKeySource request = GlobalCacheRequest(0x1000);
  Cache->Insert(request, node);
  node->Mark();
  Cache->Sweep();
  const std::uint32_t generation = TGlobalEvaluableCache::GetGeneration();
  ASSERT_TRUE(TNamedCallBackManager::GetInstance()->Invoke("ClearGlobalEvaluableCache"));
  EXPECT_NE(TGlobalEvaluableCache::GetGeneration(), generation);
  EXPECT_EQ(Cache->Lookup(request, false), nullptr);
  EXPECT_EQ(TypedTestRecord().Destroyed.size(), TypedTestRecord().Created);
  EXPECT_EQ(Cache->GetDestroyedCount(), 0);
}

TEST_F(GlobalEvaluableCache, MapUnloadClearsLikeTheNamedCallback) {
  Cache->Insert(GlobalCacheRequest(0x1000), new TTypedTestNodeA());
  const std::uint32_t generation = TGlobalEvaluableCache::GetGeneration();
  Manager->NotifyMapUnloaded();
  EXPECT_NE(TGlobalEvaluableCache::GetGeneration(), generation);
  EXPECT_EQ(TypedTestRecord().Destroyed.size(), TypedTestRecord().Created);
}

TEST_F(GlobalEvaluableCache, RequestsOfMoreThanNineChildrenCannotBeKeyed) {
  TCacheKeySource request = GlobalCacheRequest(0x1000);
  request.ChildCount = MaxCachedArity + 1;
  EXPECT_THROW(Cache->Lookup(request, false), EStatificationException);
  auto node = std::make_unique<TTypedTestNodeA>();
  EXPECT_THROW(Cache->Insert(request, node.get()), EStatificationException);
}

TEST_F(GlobalEvaluableCache, ConstantsAreSharedByTypeAndValue) {
  const float half = 1.5f, other = 2.5f;
  const std::int32_t one = 1;
  const std::uint32_t unsignedOne = 1;
  auto *floatNode = new TTypedTestNodeA();
  auto *intNode = new TTypedTestNodeA();
  auto *textNode = new TTypedTestNodeA();
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Float, &half), nullptr);
  EXPECT_EQ(Cache->AddConstant(RTTI::TypeCode::Float, &half, floatNode), floatNode);
  EXPECT_EQ(Cache->AddConstant(RTTI::TypeCode::Int, &one, intNode), intNode);
  const TQelString<char> text("Fx"), sameText("Fx");
  EXPECT_EQ(Cache->AddConstant(RTTI::TypeCode::String, &text, textNode), textNode);
  const float halfAgain = 1.5f;
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Float, &halfAgain), floatNode);
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Float, &other), nullptr);
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Unsigned, &unsignedOne), nullptr);
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::String, &sameText), textNode);
  // An equal value added again answers the kept node; the new one is left to the sweep.
  auto *duplicate = new TTypedTestNodeA();
  const std::uint32_t duplicateId = duplicate->Id;
  EXPECT_EQ(Cache->AddConstant(RTTI::TypeCode::Float, &halfAgain, duplicate), floatNode);
  floatNode->Mark();
  Cache->Sweep();
  EXPECT_TRUE(Destroyed(duplicate, duplicateId));
  EXPECT_EQ(Cache->GetOldConstantCount(), 1u);
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Float, &half), floatNode);
  EXPECT_EQ(Cache->FindConstant(RTTI::TypeCode::Int, &one), nullptr);
}

TEST_F(GlobalEvaluableCache, NodeMapsAndPinnedNodesAreSweptAndCleared) {
  auto *kept = new TTypedTestNodeA();
  auto *dropped = new TTypedTestNodeA();
  auto *pinned = new TTypedTestNodeA();
  auto *repinned = new TTypedTestNodeA();
  const std::uint32_t droppedId = dropped->Id, pinnedId = pinned->Id;
  const TNodeMapKey a{1, 2, kept}, b{1, 3, kept};
  Cache->InsertInNodeMap(0, a, kept);
  Cache->InsertInNodeMap(1, b, dropped);
  EXPECT_EQ(Cache->FindInNodeMap(0, a), kept);
  EXPECT_EQ(Cache->FindInNodeMap(1, a), nullptr);
  Cache->SetPinnableNode(this, pinned);
  Cache->SetPinnableNode(this, repinned);
  EXPECT_EQ(Cache->GetPinnableNode(this), repinned);
  kept->Mark();
  Cache->Sweep();
  EXPECT_EQ(Cache->FindInNodeMap(0, a), kept);
  EXPECT_EQ(Cache->FindInNodeMap(1, b), nullptr);
  EXPECT_TRUE(Destroyed(dropped, droppedId));
  // The replaced pin went to the sweep; the current one, unmarked, stays pinned.
  EXPECT_TRUE(Destroyed(pinned, pinnedId));
  EXPECT_EQ(Cache->GetPinnableNode(this), repinned);
  Cache->Clear();
  EXPECT_EQ(Cache->GetPinnableNode(this), nullptr);
  EXPECT_EQ(Cache->FindInNodeMap(0, a), nullptr);
  EXPECT_EQ(TypedTestRecord().Destroyed.size(), TypedTestRecord().Created);
}

TEST_F(GlobalEvaluableCache, ReservingRoundsToAPowerOfTwoWithTwiceAsManySlots) {
  TCacheForOneArity<2>::TMap map;
  map.Reserve(5);
  EXPECT_EQ(map.Capacity(), 8u);
  EXPECT_EQ(map.HeaderWord() >> 27, 4u); // log2 of 16 index slots
  const std::uint32_t *slots = map.SlotWords();
  map.Reserve(8);
  EXPECT_EQ(map.Capacity(), 8u);
  EXPECT_EQ(map.SlotWords(), slots);
}

// Random rounds of building trees over the survivors, marking some roots and sweeping; a clear at
// the end. Shared sources make keys the old cache holds (twins); equal shapes are interned.
TEST_F(GlobalEvaluableCache, RandomBuildMarkAndSweepRoundsDestroyNoMarkedNodeAndNoneTwice) {
  std::mt19937 random(20261217);
  std::vector<TAbstractTypedEvaluable *> survivors;
  for (int round = 0; round < 40; ++round) {
    std::vector<TAbstractTypedEvaluable *> built;
    for (int i = 0; i < 30; ++i) {
      std::vector<TAbstractTypedEvaluable *> pool(survivors);
      pool.insert(pool.end(), built.begin(), built.end());
      const std::uint32_t childCount = pool.empty() ? 0 : random() % 3;
      std::vector<TAbstractTypedEvaluable *> children;
      for (std::uint32_t c = 0; c < childCount; ++c) {
        children.push_back(pool[random() % pool.size()]);
      }
      TAbstractTypedEvaluable *node = nullptr;
      const bool classB = random() % 2 != 0;
      if (children.size() == 2) {
        node = classB ? static_cast<TAbstractTypedEvaluable *>(
                            new TTypedTestNodeB({children[0], children[1]}))
                      : new TTypedTestNodeA({children[0], children[1]});
      } else if (children.size() == 1) {
        node = classB ? static_cast<TAbstractTypedEvaluable *>(new TTypedTestNodeB({children[0]}))
                      : new TTypedTestNodeA({children[0]});
      } else {
        node = new TTypedTestNodeA({}, random() % 4 == 0);
      }
      const std::uintptr_t source = 0x1000 * (1 + random() % 64);
      const TVariability *level = random() % 3 == 0 ? Level(TLevel::Always) : nullptr;
      built.push_back(Cache->Insert(GlobalCacheRequest(source, level, children), node));
    }
    for (TAbstractTypedEvaluable *node : built) {
      if (random() % 3 == 0) {
        node->Mark();
      }
    }
    // Marked nodes (the marked roots' subtrees included) must outlive every sweep.
    for (TAbstractTypedEvaluable *node : built) {
      if (node->HasFlag(TAbstractTypedEvaluable::FlagMarked)) {
        survivors.push_back(node);
      }
    }
    if (round % 5 == 4) {
      Cache->SweepAndResetStamps();
    } else {
      Cache->Sweep();
    }
    ASSERT_EQ(TypedTestRecord().MarkedDestroyed, 0u) << round;
    std::sort(survivors.begin(), survivors.end());
    survivors.erase(std::unique(survivors.begin(), survivors.end()), survivors.end());
  }
  Cache->Clear();
  EXPECT_EQ(TypedTestRecord().Destroyed.size(), TypedTestRecord().Created);
}

} // namespace
} // namespace Qelvane::Evaluable

namespace Qelvane::Evaluable {
namespace {

using namespace TestSupport;

// Threads typing under the cache's lock, destroying their untyped nodes without it (which
// refreshes the queued entries under the lock) and sweeping, while the generation is read freely.
class GlobalEvaluableCacheThreads : public LevelsAndResultServicesTest {};

TEST_F(GlobalEvaluableCacheThreads, TypingDestroyingAndSweepingFromSeveralThreads) {
  TypedTestRecord() = TTypedTestRecord();
  auto cache = std::make_unique<TGlobalEvaluableCache>();
  constexpr int ThreadCount = 4;
  constexpr int RoundCount = 200;
  std::vector<std::thread> threads;
  std::atomic<std::uint32_t> generationsSeen{0};
  for (int t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([&, t] {
      Qelvane::TestSupport::RunOnRegisteredThread([&] {
        std::vector<std::unique_ptr<TEvaluableTestLeaf>> sources;
        for (int round = 0; round < RoundCount; ++round) {
          sources.push_back(std::make_unique<TEvaluableTestLeaf>());
          TEvaluableTestLeaf *source = sources.back().get();
          const std::int32_t key = round % 5;
          TCacheKeySource request;
          request.Source = source;
          request.RequestedType = key;
          {
            TScopedLock lock(cache->GetLock());
            // As the typing driver does: a lookup first, a new node only on a miss.
            TAbstractTypedEvaluable *node = cache->Lookup(request, false);
            if (node == nullptr) {
              node = cache->Insert(request, new TTypedTestNodeA(), &source->GetTypedFormCache(),
                                   key);
              source->StoreTypedForm(key, 0, node);
            }
            if (round % 3 == 0) {
              node->Mark();
            }
            EXPECT_EQ(cache->Lookup(request, false), node);
          }
          generationsSeen.fetch_add(TGlobalEvaluableCache::GetGeneration() != 0 ? 1 : 0);
          if (t == 0 && round % 20 == 19) {
            cache->Sweep();
          }
        }
        sources.clear();
      });
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(generationsSeen.load(), std::uint32_t(ThreadCount * RoundCount));
  EXPECT_EQ(cache->GetDestroyedCount(), ThreadCount * RoundCount);
  EXPECT_EQ(TypedTestRecord().MarkedDestroyed, 0u);
  cache->Clear();
  EXPECT_EQ(TypedTestRecord().Destroyed.size(), TypedTestRecord().Created);
}

} // namespace
} // namespace Qelvane::Evaluable
