// The caches that make identical typing requests share one typed node. A request names the
// untyped source node, the result type asked for, the volatile level of the creation context and
// the typed children; since the children are themselves shared nodes, equal requests compare
// equal by the children's addresses alone and whole typed trees are shared bottom-up. There is
// one cache class per child count (0 to 9), so each has a fixed key length and entry size; the
// global evaluable cache owns two sets of them, owns the nodes, and calls them under its lock.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/HashWrap.h"
#include "core/runtime/Vector.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/EvaluableCountedAllocator.h"
#include "evaluable/PointerSet.h"

#include <array>
#include <cstdint>

namespace Qelvane::Evaluable {

class TEvaluable;

// Most typed children a request can be keyed by: one cache per count from 0.
constexpr std::uint32_t MaxCachedArity = 9;
// Number of caches in a set: one per child count.
constexpr std::uint32_t ArityCacheCount = MaxCachedArity + 1;

// What a typing request is known by; filled by the typing procedure.
struct TCacheKeySource {
  // The volatile level of the creation context ("Always" or "ParticleAlways"), or null.
  const TVariability *Level = nullptr;
  const TEvaluable *Source = nullptr;
  // The result type asked for; -1 for any type.
  std::int32_t RequestedType = -1;
  TAbstractTypedEvaluable *Children[MaxCachedArity] = {};
  std::uint32_t ChildCount = 0;
};

// The nodes a sweep gives up, in the order met; the owner destroys them.
using TEvaluableReleaseList = evector<TAbstractTypedEvaluable *>;

// The hash of a key of count words: each word folded to 32 bits (w XOR w >> 32) and mixed in turn
// with its position by the integer hash, so words below 2^32 hash as 32-bit keys would.
std::uint32_t HashCacheKeyWords(const std::uint64_t *words, std::uint32_t count);

// The key of a request with N children: word 0 the type (30 bits) with the level's cache slot in
// bits 30-31, word 1 the source address over 16, then the child addresses. Addresses are kept
// whole, so two distinct nodes never share a key.
template <std::uint32_t N> using TArityCacheKey = std::array<std::uint64_t, N + 2>;

// Builds the key of a request; its child count must be N.
template <std::uint32_t N> TArityCacheKey<N> MakeArityCacheKey(const TCacheKeySource &request);

struct TArityCacheKeyHash {
  template <std::size_t K> std::uint32_t operator()(const std::array<std::uint64_t, K> &key) const {
    return HashCacheKeyWords(key.data(), K);
  }
};

// The interface the global evaluable cache drives each per-arity cache through.
class TBaseCacheForOneArity {
public:
  virtual ~TBaseCacheForOneArity() = default;
  // The address of the node stored for the request, or null.
  virtual TAbstractTypedEvaluable **Find(const TCacheKeySource &request) = 0;
  // Erases the request's entry; an absent key changes nothing.
  virtual void Remove(const TCacheKeySource &request) = 0;
  // Appends (request, node) without looking for an equal key: the caller checks first.
  virtual void Insert(const TCacheKeySource &request, TAbstractTypedEvaluable *node) = 0;
  // Adds every stored node to the set, each once.
  virtual void CollectNodes(TPointerSet &nodes) const = 0;
  virtual std::uint32_t GetCount() const = 0;
  // Forgets every entry, keeping the storage.
  virtual void Clear() = 0;
  // Forgets every entry and releases the storage.
  virtual void ClearAndRelease() = 0;
  // Makes every stored node's next cached evaluation recompute its value.
  virtual void ResetValueStamps() = 0;
  // Marks every node (or its substitute twin) and moves the entries into the target, a cache of
  // the same child count; this cache is left empty.
  virtual void TransferMarking(TBaseCacheForOneArity &target) = 0;
  // Moves the entries whose children are all marked into the target (same child count), with
  // their marked node or marked twin, a marked substitute preferred; the other nodes and twins go
  // to the release list. This cache is left empty.
  virtual void TransferSweeping(TBaseCacheForOneArity &target, TEvaluableReleaseList &releaseList) = 0;
};

// The cache of requests with N typed children. Hash is the key hash (replaceable by tests).
template <std::uint32_t N, class Hash = TArityCacheKeyHash>
class TCacheForOneArity final : public TBaseCacheForOneArity {
  static_assert(N <= MaxCachedArity, "requests have at most nine typed children");

public:
  using TKey = TArityCacheKey<N>;
  using TMap = TFastHashMap<TKey, TAbstractTypedEvaluable *, Hash, HashWrap::default_equal<TKey>, 0,
                            TEvaluableCountedAllocator<unsigned char>>;

  TAbstractTypedEvaluable **Find(const TCacheKeySource &request) override {
    if (Map.empty()) {
      return nullptr;
    }
    auto *entry = Map.Find(MakeArityCacheKey<N>(request));
    return entry != nullptr ? &entry->second : nullptr;
  }

  void Remove(const TCacheKeySource &request) override { Map.Erase(MakeArityCacheKey<N>(request)); }

  void Insert(const TCacheKeySource &request, TAbstractTypedEvaluable *node) override {
    Map.InsertNew(MakeArityCacheKey<N>(request), node);
  }

  void CollectNodes(TPointerSet &nodes) const override {
    for (const auto &entry : Map) {
      nodes.FindOrInsert(entry.second);
    }
  }

  std::uint32_t GetCount() const override { return Map.size(); }
  void Clear() override { Map.Clear(); }
  void ClearAndRelease() override { Map.FreeStorage(); }

  void ResetValueStamps() override {
    for (const auto &entry : Map) {
      if (entry.second != nullptr) {
        entry.second->ResetValueStamp();
      }
    }
  }

  void TransferMarking(TBaseCacheForOneArity &target) override {
    TMap &to = SameArity(target).Map;
    for (const auto &entry : Map) {
      TAbstractTypedEvaluable *node = entry.second;
      if (node == nullptr) {
        continue;
      }
      TAbstractTypedEvaluable *twin = node->GetTwin();
      if (twin != nullptr && twin->HasFlag(TAbstractTypedEvaluable::FlagSubstitute)) {
        node = twin;
      }
      node->Mark();
      to.InsertNew(entry.first, node);
    }
    Map.Clear();
  }

  void TransferSweeping(TBaseCacheForOneArity &target, TEvaluableReleaseList &releaseList) override {
    TMap &to = SameArity(target).Map;
    for (const auto &entry : Map) {
      TAbstractTypedEvaluable *node = entry.second;
      TAbstractTypedEvaluable *twin = node != nullptr ? node->GetTwin() : nullptr;
      if (!ChildrenAreMarked(entry.first)) {
        Release(node, releaseList);
        Release(twin, releaseList);
        continue;
      }
      TAbstractTypedEvaluable *kept = nullptr;
      if (node != nullptr && node->HasFlag(TAbstractTypedEvaluable::FlagMarked)) {
        kept = node;
      } else {
        Release(node, releaseList);
      }
      if (twin != nullptr) {
        if (!twin->HasFlag(TAbstractTypedEvaluable::FlagMarked)) {
          releaseList.push_back(twin);
        } else if (kept == nullptr || twin->HasFlag(TAbstractTypedEvaluable::FlagSubstitute)) {
          kept = twin;
        }
      }
      if (kept != nullptr) {
        to.InsertNew(entry.first, kept);
      }
    }
    Map.Clear();
  }

  // Entries the storage holds (a power of two, 0 without storage).
  std::uint32_t GetCapacity() const { return Map.Capacity(); }
  // The table, for tests of its layout.
  const TMap &GetMap() const { return Map; }

private:
  static TCacheForOneArity &SameArity(TBaseCacheForOneArity &target) {
    return static_cast<TCacheForOneArity &>(target);
  }

  static bool ChildrenAreMarked(const TKey &key) {
    for (std::uint32_t i = 2; i < N + 2; ++i) {
      const auto *child = reinterpret_cast<const TAbstractTypedEvaluable *>(std::uintptr_t(key[i]));
      if (child != nullptr && !child->HasFlag(TAbstractTypedEvaluable::FlagMarked)) {
        return false;
      }
    }
    return true;
  }

  static void Release(TAbstractTypedEvaluable *node, TEvaluableReleaseList &releaseList) {
    if (node != nullptr) {
      releaseList.push_back(node);
    }
  }

  TMap Map;
};

template <std::uint32_t N> TArityCacheKey<N> MakeArityCacheKey(const TCacheKeySource &request) {
  // Only the low 30 bits of the type fit beside the slot; -1 (any type) becomes 0x3FFFFFFF.
  constexpr std::uint32_t TypeMask = 0x3FFFFFFF;
  // The slot is the level's byte shifted into the word's top two bits: 1 "Always", 2
  // "ParticleAlways", 3 for levels without a slot (byte 255).
  constexpr std::uint32_t SlotShift = 30;
  // Nodes are at least 16-aligned: the source word drops the four zero bits.
  constexpr std::uint32_t SourceShift = 4;
  const std::uint32_t slot = request.Level != nullptr ? request.Level->GetCode() : 0u;
  TArityCacheKey<N> key;
  key[0] = (std::uint32_t(request.RequestedType) & TypeMask) | (slot << SlotShift);
  key[1] = std::uint64_t(reinterpret_cast<std::uintptr_t>(request.Source)) >> SourceShift;
  for (std::uint32_t i = 0; i < N; ++i) {
    key[i + 2] = reinterpret_cast<std::uintptr_t>(request.Children[i]);
  }
  return key;
}

extern template class TCacheForOneArity<0>;
extern template class TCacheForOneArity<1>;
extern template class TCacheForOneArity<2>;
extern template class TCacheForOneArity<3>;
extern template class TCacheForOneArity<4>;
extern template class TCacheForOneArity<5>;
extern template class TCacheForOneArity<6>;
extern template class TCacheForOneArity<7>;
extern template class TCacheForOneArity<8>;
extern template class TCacheForOneArity<9>;

} // namespace Qelvane::Evaluable
