// The owner of every typed expression node and the lock of all typing. It remembers the typed
// form built for each typing request (untyped node, expected type, context slot, typed children)
// so a request never builds twice; interns typed nodes so that structurally equal nodes are one
// node (evaluated and cached once per frame); and frees what no finished expression uses: a sweep
// keeps the nodes marked from the roots, a full clear destroys everything and advances the
// generation, which makes every holder and every per-node typed-form cache type again.
//
// Young structures receive what was built since the last sweep, old ones what survived. Twin
// links never own: the cache cuts both links of every node before destroying any. All operations
// but the named callback, the listener notifications and the generation expect the lock held.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/VirtualNamedCallback.h"
#include "evaluable/ArityCacheSet.h"
#include "evaluable/EvaluableConstantTable.h"
#include "evaluable/FxMapLoaderManager.h"
#include "evaluable/PointerSet.h"
#include "evaluable/TypedFormCache.h"
#include "reflection/rtti/BaseClass.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

// The typed nodes compared by structure: same class, same children in order.
struct TInternedNodeHash {
  std::uint32_t operator()(const TAbstractTypedEvaluable *node) const;
};
struct TInternedNodeEqual {
  bool operator()(const TAbstractTypedEvaluable *a, const TAbstractTypedEvaluable *b) const;
};
using TInternedNodeSet =
    TFastHashSet<TAbstractTypedEvaluable *, TInternedNodeHash, TInternedNodeEqual, 0,
                 TEvaluableCountedAllocator<unsigned char>>;

// The key of the two node maps: two integers and an address.
struct TNodeMapKey {
  std::int32_t First = 0;
  std::int32_t Second = 0;
  const void *Address = nullptr;
  friend bool operator==(const TNodeMapKey &, const TNodeMapKey &) = default;
};
struct TNodeMapKeyHash {
  std::uint32_t operator()(const TNodeMapKey &key) const;
};
using TNodeMap = TFastHashMap<TNodeMapKey, TAbstractTypedEvaluable *, TNodeMapKeyHash,
                              HashWrap::default_equal<TNodeMapKey>, 0,
                              TEvaluableCountedAllocator<unsigned char>>;

class TGlobalEvaluableCache final : public Meta::TSingleton<TGlobalEvaluableCache, 0>,
                                    public TFxMapLoaderListener {
public:
  // Last to hear of an unload: the effects that hold its nodes go first.
  static constexpr std::int32_t ListenerPriority = -100;
  // Room the collection set of a full clear starts with.
  static constexpr std::uint32_t ClearCollectionReserve = 2048;
  // The node maps.
  static constexpr std::uint32_t NodeMapCount = 2;

  // Builds the twenty per-arity caches, advances the generation (so entries of an earlier cache
  // are stale), listens to the effects-map loader and publishes "ClearGlobalEvaluableCache".
  TGlobalEvaluableCache();
  // Destroys every node it still owns.
  ~TGlobalEvaluableCache() override;

  // The current generation; read without the lock.
  // Process-wide, so that a cache made after another never revives the entries of the first.
  static std::uint32_t GetGeneration() { return Generation.load(std::memory_order_acquire); }
  // The lock of all typing (recursive: a destroyed untyped node takes it while typing holds it).
  TCriticalSection &GetLock() { return Lock; }

  // The node of a typing request, or null. Throws EStatificationException for more than nine
  // typed children.
  TAbstractTypedEvaluable *Lookup(const TCacheKeySource &request, bool statify);
  // Stores the node for the request and answers the node to use (an equal interned one may
  // replace it); a key the old cache held links the old node as the new one's substitute twin.
  // The refresh entry (a node's typed-form cache and key), when given, is refreshed at the next
  // sweep or untyped-node destruction.
  TAbstractTypedEvaluable *Insert(const TCacheKeySource &request, TAbstractTypedEvaluable *node,
                                  TTypedFormCache *refreshCache = nullptr,
                                  std::int32_t refreshKey = -1);
  // The node to use for the node: an equal interned node (the given one destroyed) or the node
  // itself, flagged interned.
  TAbstractTypedEvaluable *Intern(TAbstractTypedEvaluable *node);
  // The typed constant of the value type and value (the value read as that type), or null.
  TAbstractTypedEvaluable *FindConstant(std::int32_t type, const void *value) const;
  // Keeps a new typed constant under its value and answers the node to use: the constant, or one
  // already kept for an equal value (the new one is then left to the next sweep). A value type
  // constants are not kept for is only owned.
  TAbstractTypedEvaluable *AddConstant(std::int32_t type, const void *value,
                                       TAbstractTypedEvaluable *constant);
  // Keeps a node without a key (one replaced by its folded constant) until the next sweep decides.
  void KeepNode(TAbstractTypedEvaluable *node);
  // The node map entries (young first, then old); null when absent.
  TAbstractTypedEvaluable *FindInNodeMap(std::uint32_t map, const TNodeMapKey &key) const;
  void InsertInNodeMap(std::uint32_t map, const TNodeMapKey &key, TAbstractTypedEvaluable *node);
  // The node pinned for an owner, or null; pinning another node hands the previous one to the
  // next sweep.
  TAbstractTypedEvaluable *GetPinnableNode(const void *owner) const;
  void SetPinnableNode(const void *owner, TAbstractTypedEvaluable *node);

  // Refreshes every queued typed-form entry and empties the queue.
  void RefreshQueued();
  // Promotes what is marked from the young structures and destroys the rest.
  void Sweep();
  // Sweep, then makes every kept node recompute its cached value at its next evaluation.
  void SweepAndResetStamps();
  // Sweep, advance the generation, then destroy every node the cache owns.
  void Clear();
  // SweepAndResetStamps then Clear: the named callback and the map unload.
  void ClearEverything();

  // The intrinsics the division rewrite uses ("GoodPrecisionRcp", "IntrinsicOperatorMul"),
  // fetched once by the typing and kept here; null until then and after ForgetIntrinsics.
  // Both are held counted, so data unloaded meanwhile cannot leave them dangling.
  RTTI::TBaseClass *GetReciprocalIntrinsic() const { return ReciprocalIntrinsic.Get(); }
  RTTI::TBaseClass *GetMultiplicationIntrinsic() const { return MultiplicationIntrinsic.Get(); }
  void SetIntrinsics(RTTI::TBaseClass *reciprocal, RTTI::TBaseClass *multiplication) {
    ReciprocalIntrinsic = refptr<RTTI::TBaseClass>(reciprocal);
    MultiplicationIntrinsic = refptr<RTTI::TBaseClass>(multiplication);
  }
  void ForgetIntrinsics() { SetIntrinsics(nullptr, nullptr); }

  // Counts an untyped node's destruction and refreshes the queued entries (under the lock).
  void OnEvaluableDestroyed();
  // Untyped nodes destroyed since the last full clear.
  std::int32_t GetDestroyedCount() const { return DestroyedCount.load(std::memory_order_relaxed); }

  // Nothing to do when a map's effects arrive.
  void OnFxMapLoaded() override {}
  // A map's effects go: everything typed for them goes too.
  void OnFxMapUnloaded() override { ClearEverything(); }

  // For inspection: the caches of a child count and the sizes of the other structures.
  TBaseCacheForOneArity *GetOldCache(std::uint32_t arity) const { return OldForms[arity]; }
  TBaseCacheForOneArity *GetYoungCache(std::uint32_t arity) const { return YoungForms[arity]; }
  std::uint32_t GetKeptNodeCount() const { return KeptNodes.size(); }
  std::uint32_t GetInternedCount() const { return OldInterned.size() + YoungInterned.size(); }
  std::uint32_t GetOldConstantCount() const { return OldConstants.size(); }

private:
  struct TRefreshEntry {
    TTypedFormCache *Cache;
    std::int32_t Key;
  };

  TAbstractTypedEvaluable **FindInForms(const TCacheKeySource &request);
  // Every node of the old structures, the kept and pinned nodes and their twins, into the set.
  void CollectOwnedNodes(TPointerSet &nodes) const;
  // Cuts the twin links of every node, then destroys them all.
  static void DestroyNodes(TAbstractTypedEvaluable *const *nodes, std::uint32_t count);
  void ReleaseEverything();

  static inline std::atomic<std::uint32_t> Generation{0};

  TCriticalSection Lock;
  refptr<RTTI::TBaseClass> ReciprocalIntrinsic;
  refptr<RTTI::TBaseClass> MultiplicationIntrinsic;
  std::atomic<std::int32_t> DestroyedCount{0};
  TArityCacheSet OldForms;
  TEvaluableConstantMap OldConstants;
  TNodeMap OldNodeMaps[NodeMapCount];
  evector<TAbstractTypedEvaluable *> KeptNodes;
  TInternedNodeSet OldInterned;
  TArityCacheSet YoungForms;
  TEvaluableConstantMap YoungConstants;
  TNodeMap YoungNodeMaps[NodeMapCount];
  evector<TAbstractTypedEvaluable *> PendingKeptNodes;
  TInternedNodeSet YoungInterned;
  evector<TRefreshEntry> RefreshQueue;
  std::atomic<std::uint32_t> QueuedRefreshCount{0};
  TFastHashMap<const void *, TAbstractTypedEvaluable *> PinnableNodes;
  TVirtualNamedCallback *ClearCallback = nullptr;
};

} // namespace Qelvane::Evaluable
