#include "evaluable/GlobalEvaluableCache.h"

#include "core/runtime/HashWrap.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedFormSweeps.h"

#include <algorithm>
#include <initializer_list>
#include <typeinfo>

namespace Qelvane::Evaluable {

namespace {

using TNode = TAbstractTypedEvaluable;

// The name under which the full clear is published.
constexpr const char *ClearCallbackName = "ClearGlobalEvaluableCache";
// Mixes of the structural node hash: the child count's weight and the class tag's mask.
constexpr std::uint32_t InternChildCountWeight = 1499;
constexpr std::uint32_t InternClassMask = 0xD2BF17C1u;

std::uint32_t FoldCacheWord(std::uint64_t word) {
  return std::uint32_t(word ^ (word >> 32));
}

// The identity of a node's class: its dynamic type.
std::uint32_t InternClassTag(const TNode *node) {
  return FoldCacheWord(typeid(*node).hash_code());
}

bool GlobalCacheKeepsMarked(const TNode *node) {
  return node->HasFlag(TNode::FlagMarked);
}

// The request without its context slot.
TCacheKeySource WithoutLevel(const TCacheKeySource &request) {
  TCacheKeySource plain = request;
  plain.Level = nullptr;
  return plain;
}

// Hash of the second and first words of a node-map key: the engine's integer hash with its final
// shift step, and its pointer hash.
std::uint32_t NodeMapIntegerHash(std::uint32_t h) {
  h = HashWrap::HashInteger32(h);
  return h ^ (h >> 13);
}

std::uint32_t NodeMapPointerHash(const void *address) {
  // Nodes are 16-aligned: the four low bits carry nothing.
  constexpr std::uint32_t AlignmentBits = 4;
  constexpr std::uint32_t PointerSeed = 0xDEADBEEFu;
  const std::uint32_t w = FoldCacheWord(reinterpret_cast<std::uintptr_t>(address));
  std::uint32_t p = (std::uint32_t(std::int32_t(w) >> AlignmentBits) ^ PointerSeed) +
                    (w & ~((1u << AlignmentBits) - 1));
  p ^= p >> 10;
  p *= 129;
  p ^= p >> 13;
  return p;
}

} // namespace

std::uint32_t TInternedNodeHash::operator()(const TAbstractTypedEvaluable *node) const {
  std::uint32_t h = node->GetChildCount() * InternChildCountWeight + (InternClassTag(node) ^ InternClassMask);
  for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
    h = (h / 4 + h * 2) ^ FoldCacheWord(reinterpret_cast<std::uintptr_t>(node->GetChild(i)));
  }
  return h;
}

bool TInternedNodeEqual::operator()(const TAbstractTypedEvaluable *a,
                                    const TAbstractTypedEvaluable *b) const {
  if (a == b) {
    return true;
  }
  if (typeid(*a) != typeid(*b) || a->GetChildCount() != b->GetChildCount()) {
    return false;
  }
  for (std::uint32_t i = 0; i < a->GetChildCount(); ++i) {
    if (a->GetChild(i) != b->GetChild(i)) {
      return false;
    }
  }
  return true;
}

std::uint32_t TNodeMapKeyHash::operator()(const TNodeMapKey &key) const {
  constexpr std::uint32_t WordWeight = 173;
  constexpr std::uint32_t PointerWeight = 53;
  return ((NodeMapIntegerHash(std::uint32_t(key.Second)) * WordWeight) ^
          (NodeMapPointerHash(key.Address) * PointerWeight)) *
             PointerWeight ^
         (NodeMapIntegerHash(std::uint32_t(key.First)) * WordWeight);
}

TGlobalEvaluableCache::TGlobalEvaluableCache()
    : TSingleton<TGlobalEvaluableCache, 0>(this), TFxMapLoaderListener(ListenerPriority) {
  OldForms.Build();
  YoungForms.Build();
  Generation.fetch_add(1, std::memory_order_acq_rel);
  ClearCallback = new TNamedCallbackItem<TGlobalEvaluableCache,
                                         &TGlobalEvaluableCache::ClearEverything>(
      ClearCallbackName, this);
}

TGlobalEvaluableCache::~TGlobalEvaluableCache() {
  delete ClearCallback;
  TScopedLock lock(Lock);
  RefreshQueued();
  ReleaseEverything();
  // Entries of per-node caches stored under this cache refer to destroyed nodes.
  Generation.fetch_add(1, std::memory_order_acq_rel);
}

TAbstractTypedEvaluable **TGlobalEvaluableCache::FindInForms(const TCacheKeySource &request) {
  if (request.ChildCount > MaxCachedArity) {
    throw EStatificationException();
  }
  if (TNode **found = OldForms[request.ChildCount]->Find(request)) {
    return found;
  }
  return YoungForms[request.ChildCount]->Find(request);
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::Lookup(const TCacheKeySource &request,
                                                       bool statify) {
  TNode **found = FindInForms(request);
  TNode *node = found != nullptr ? *found : nullptr;
  if (node == nullptr && request.Level != nullptr) {
    found = FindInForms(WithoutLevel(request));
    node = found != nullptr ? *found : nullptr;
    if (node != nullptr && node->HasFlag(TNode::FlagContextDependent)) {
      node = nullptr;
    }
  }
  if (node == nullptr) {
    return nullptr;
  }
  const bool substitute = node->HasFlag(TNode::FlagSubstitute);
  if (!statify) {
    return substitute && node->GetTwin() != nullptr ? node->GetTwin() : node;
  }
  return substitute || node->GetTwin() == nullptr ? node : node->GetTwin();
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::Insert(const TCacheKeySource &request,
                                                       TAbstractTypedEvaluable *node,
                                                       TTypedFormCache *refreshCache,
                                                       std::int32_t refreshKey) {
  if (request.ChildCount > MaxCachedArity) {
    throw EStatificationException();
  }
  const TCacheKeySource key =
      request.Level != nullptr && !node->HasFlag(TNode::FlagContextDependent)
          ? WithoutLevel(request)
          : request;
  node = Intern(node);
  TBaseCacheForOneArity &old = *OldForms[key.ChildCount];
  if (TNode **held = old.Find(key)) {
    TNode *previous = *held;
    if (node->GetTwin() == nullptr && previous != nullptr && previous != node &&
        previous->GetTwin() == nullptr) {
      TNode::LinkTwins(*node, *previous);
      previous->AddFlags(TNode::FlagSubstitute | TNode::FlagSubstitutionTried);
    }
    old.Remove(key);
    if (previous != nullptr && previous->GetTwin() != node && previous != node) {
      // Owned by no structure any more: the next sweep decides.
      PendingKeptNodes.push_back(previous);
    }
  }
  YoungForms[key.ChildCount]->Insert(key, node);
  if (refreshCache != nullptr) {
    RefreshQueue.push_back(TRefreshEntry{refreshCache, refreshKey});
    QueuedRefreshCount.store(RefreshQueue.size(), std::memory_order_release);
  }
  return node;
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::Intern(TAbstractTypedEvaluable *node) {
  if (node->HasFlag(TNode::FlagInterned)) {
    return node;
  }
  if (!node->IsShareable()) {
    node->AddFlags(TNode::FlagInterned);
    return node;
  }
  if (TNode *const *equal = OldInterned.Find(node)) {
    TNode *kept = *equal;
    DestroyNodes(&node, 1);
    return kept;
  }
  const auto inserted = YoungInterned.FindOrInsert(node);
  if (!inserted.Inserted) {
    TNode *kept = *inserted.Item;
    DestroyNodes(&node, 1);
    return kept;
  }
  node->AddFlags(TNode::FlagInterned);
  return node;
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::FindConstant(std::int32_t type,
                                                             const void *value) const {
  if (!TEvaluableConstantKey::IsFoldableType(type)) {
    return nullptr;
  }
  const TEvaluableConstantKey key(type, value);
  if (const auto *entry = OldConstants.Find(key)) {
    return entry->second;
  }
  const auto *entry = YoungConstants.Find(key);
  return entry != nullptr ? entry->second : nullptr;
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::AddConstant(std::int32_t type, const void *value,
                                                            TAbstractTypedEvaluable *constant) {
  if (!TEvaluableConstantKey::IsFoldableType(type)) {
    PendingKeptNodes.push_back(constant);
    return constant;
  }
  if (TNode *held = FindConstant(type, value); held != nullptr && held != constant) {
    PendingKeptNodes.push_back(constant);
    return held;
  }
  YoungConstants.FindOrInsert(TEvaluableConstantKey(type, value)).Item->second = constant;
  return constant;
}

void TGlobalEvaluableCache::KeepNode(TAbstractTypedEvaluable *node) {
  PendingKeptNodes.push_back(node);
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::FindInNodeMap(std::uint32_t map,
                                                              const TNodeMapKey &key) const {
  if (const auto *entry = YoungNodeMaps[map].Find(key)) {
    return entry->second;
  }
  const auto *entry = OldNodeMaps[map].Find(key);
  return entry != nullptr ? entry->second : nullptr;
}

void TGlobalEvaluableCache::InsertInNodeMap(std::uint32_t map, const TNodeMapKey &key,
                                            TAbstractTypedEvaluable *node) {
  TNode *&slot = YoungNodeMaps[map].FindOrInsert(key).Item->second;
  if (slot != nullptr && slot != node) {
    PendingKeptNodes.push_back(slot);
  }
  slot = node;
}

TAbstractTypedEvaluable *TGlobalEvaluableCache::GetPinnableNode(const void *owner) const {
  const auto *entry = PinnableNodes.Find(owner);
  return entry != nullptr ? entry->second : nullptr;
}

void TGlobalEvaluableCache::SetPinnableNode(const void *owner, TAbstractTypedEvaluable *node) {
  TNode *&slot = PinnableNodes.FindOrInsert(owner).Item->second;
  if (slot != nullptr && slot != node) {
    PendingKeptNodes.push_back(slot);
  }
  slot = node;
}

void TGlobalEvaluableCache::RefreshQueued() {
  const std::uint32_t generation = GetGeneration();
  for (const TRefreshEntry &entry : RefreshQueue) {
    entry.Cache->Refresh(entry.Key, generation);
  }
  RefreshQueue.Clear();
  QueuedRefreshCount.store(0, std::memory_order_release);
}

void TGlobalEvaluableCache::OnEvaluableDestroyed() {
  DestroyedCount.fetch_add(1, std::memory_order_relaxed);
  if (QueuedRefreshCount.load(std::memory_order_acquire) != 0) {
    TScopedLock lock(Lock);
    RefreshQueued();
  }
}

void TGlobalEvaluableCache::Sweep() {
  TScopedLock lock(Lock);
  RefreshQueued();
  TEvaluableReleaseList released;
  for (std::uint32_t arity = 0; arity < ArityCacheCount; ++arity) {
    YoungForms[arity]->TransferSweeping(*OldForms[arity], released);
  }
  // A dropped entry releases its node and twin even when marked: those are kept without a key.
  TTypedFormList doomed;
  for (TNode *node : released) {
    if (node->HasFlag(TNode::FlagMarked)) {
      PendingKeptNodes.push_back(node);
    } else {
      doomed.push_back(node);
    }
  }
  for (const auto &entry : YoungConstants) {
    if (entry.second->HasFlag(TNode::FlagMarked)) {
      OldConstants.FindOrInsert(entry.first).Item->second = entry.second;
    } else {
      doomed.push_back(entry.second);
    }
  }
  YoungConstants.Clear();
  for (std::uint32_t map = 0; map < NodeMapCount; ++map) {
    FilterKeyedTypedForms(OldNodeMaps[map], YoungNodeMaps[map], &GlobalCacheKeepsMarked, nullptr,
                          doomed);
  }
  for (TNode *node : YoungInterned) {
    if (node->HasFlag(TNode::FlagMarked)) {
      OldInterned.FindOrInsert(node);
    } else {
      doomed.push_back(node);
    }
  }
  YoungInterned.Clear();
  FilterTypedForms(KeptNodes, PendingKeptNodes, &GlobalCacheKeepsMarked, nullptr, doomed, true);
  // One node may be released by several structures: destroyed once. A pinned node stays owned
  // by the pinnable map.
  SortAndMakeUnique(doomed);
  for (const auto &entry : PinnableNodes) {
    TNode **end = std::remove(doomed.begin(), doomed.end(), entry.second);
    doomed.Erase(end, doomed.end());
  }
  DestroyNodes(doomed.data(), doomed.size());
}

void TGlobalEvaluableCache::SweepAndResetStamps() {
  TScopedLock lock(Lock);
  Sweep();
  for (std::uint32_t arity = 0; arity < ArityCacheCount; ++arity) {
    OldForms[arity]->ResetValueStamps();
  }
  for (const TNodeMap &map : OldNodeMaps) {
    for (const auto &entry : map) {
      entry.second->ResetValueStamp();
    }
  }
  for (TNode *node : KeptNodes) {
    node->ResetValueStamp();
  }
}

void TGlobalEvaluableCache::Clear() {
  TScopedLock lock(Lock);
  DestroyedCount.store(0, std::memory_order_relaxed);
  Sweep();
  Generation.fetch_add(1, std::memory_order_acq_rel);
  ReleaseEverything();
}

void TGlobalEvaluableCache::ClearEverything() {
  SweepAndResetStamps();
  Clear();
}

void TGlobalEvaluableCache::CollectOwnedNodes(TPointerSet &nodes) const {
  for (std::uint32_t arity = 0; arity < ArityCacheCount; ++arity) {
    OldForms[arity]->CollectNodes(nodes);
    YoungForms[arity]->CollectNodes(nodes);
  }
  for (const TEvaluableConstantMap *constants : {&OldConstants, &YoungConstants}) {
    for (const auto &entry : *constants) {
      nodes.FindOrInsert(entry.second);
    }
  }
  for (std::uint32_t map = 0; map < NodeMapCount; ++map) {
    for (const auto &entry : OldNodeMaps[map]) {
      nodes.FindOrInsert(entry.second);
    }
    for (const auto &entry : YoungNodeMaps[map]) {
      nodes.FindOrInsert(entry.second);
    }
  }
  for (TNode *node : KeptNodes) {
    nodes.FindOrInsert(node);
  }
  for (TNode *node : PendingKeptNodes) {
    nodes.FindOrInsert(node);
  }
  for (TNode *node : OldInterned) {
    nodes.FindOrInsert(node);
  }
  for (TNode *node : YoungInterned) {
    nodes.FindOrInsert(node);
  }
  for (const auto &entry : PinnableNodes) {
    nodes.FindOrInsert(entry.second);
  }
  // Twins found while walking the set are appended and walked in turn.
  for (std::uint32_t i = 0; i < nodes.size(); ++i) {
    TNode *twin = nodes.begin()[i]->GetTwin();
    if (twin != nullptr) {
      nodes.FindOrInsert(twin);
    }
  }
}

void TGlobalEvaluableCache::ReleaseEverything() {
  TPointerSet nodes;
  nodes.Reserve(ClearCollectionReserve);
  CollectOwnedNodes(nodes);
  nodes.Erase(nullptr);
  for (std::uint32_t arity = 0; arity < ArityCacheCount; ++arity) {
    OldForms[arity]->ClearAndRelease();
    YoungForms[arity]->ClearAndRelease();
  }
  PinnableNodes.FreeStorage();
  OldConstants.FreeStorage();
  YoungConstants.FreeStorage();
  for (std::uint32_t map = 0; map < NodeMapCount; ++map) {
    OldNodeMaps[map].FreeStorage();
    YoungNodeMaps[map].FreeStorage();
  }
  OldInterned.FreeStorage();
  YoungInterned.FreeStorage();
  KeptNodes.Clear();
  PendingKeptNodes.Clear();
  DestroyNodes(nodes.begin(), nodes.size());
}

void TGlobalEvaluableCache::DestroyNodes(TAbstractTypedEvaluable *const *nodes,
                                         std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    nodes[i]->CutTwinLinks();
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    delete nodes[i];
  }
}

} // namespace Qelvane::Evaluable
