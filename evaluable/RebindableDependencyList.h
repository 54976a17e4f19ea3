// The dependency list of an untyped expression node: the rebindable nodes (aliases and action
// parameters, whose meaning is bound after loading) that the node's subtree reads. Typing caches a
// node with an empty list in the node itself and one with dependencies in the global evaluable
// cache, keyed by the typed forms of its dependencies. Lists are shared by counted references and
// never changed once stored: a leaf shares the one empty list, a parent with one dependent child
// shares that child's list. Items are distinct and in ascending address order.
#pragma once

#include "core/memory/Singleton.h"
#include "evaluable/EvaluableMemory.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace Qelvane::Evaluable {

class TEvaluable;

class TRebindableDependencyList {
public:
  // Items kept inside the list before it needs a heap block.
  static constexpr std::uint32_t InPlaceCapacity = 2;

  // Empty, count 0 (the first counted reference takes it to 1).
  TRebindableDependencyList() = default;
  // Frees the heap block of the items.
  ~TRebindableDependencyList();
  TRebindableDependencyList(const TRebindableDependencyList &) = delete;
  TRebindableDependencyList &operator=(const TRebindableDependencyList &) = delete;

  // Makes room for n items; keeps the items held. Throws std::bad_alloc.
  void Reserve(std::uint32_t n);
  // Appends an item (room reserved or not).
  void Append(TEvaluable *node);
  // Orders the items by ascending address.
  void SortByAddress();

  TEvaluable *const *GetItems() const { return Items; }
  std::uint32_t GetCount() const { return Count; }
  bool IsEmpty() const { return Count == 0; }
  // Counted references, changed atomically; the last release gives the list back to its pool.
  void AddReference() { References.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  std::int32_t GetReferenceCount() const { return References.load(std::memory_order_relaxed); }

  QEL_EVALUABLE_POOL_ALLOCATION(PoolBlockSizeFor(sizeof(TRebindableDependencyList)),
                                TPoolAllocation<TRebindableDependencyList>)

private:
  std::atomic<std::int32_t> References{0};
  TEvaluable **Items = InPlace;
  std::uint32_t Count = 0;
  // 0 while the in-place storage is used.
  std::uint32_t HeapCapacity = 0;
  TEvaluable *InPlace[InPlaceCapacity] = {};
};

// A counted reference to a dependency list.
class TDependencyListRef {
public:
  TDependencyListRef() = default;
  explicit TDependencyListRef(TRebindableDependencyList *list) : List(list) { Acquire(); }
  TDependencyListRef(const TDependencyListRef &other) : List(other.List) { Acquire(); }
  TDependencyListRef &operator=(const TDependencyListRef &other) {
    TDependencyListRef copy(other);
    std::swap(List, copy.List);
    return *this;
  }
  ~TDependencyListRef() { Reset(); }

  // Drops the reference held.
  void Reset() {
    if (List != nullptr) {
      std::exchange(List, nullptr)->Release();
    }
  }
  TRebindableDependencyList *Get() const { return List; }
  TRebindableDependencyList *operator->() const { return List; }
  explicit operator bool() const { return List != nullptr; }

private:
  void Acquire() {
    if (List != nullptr) {
      List->AddReference();
    }
  }

  TRebindableDependencyList *List = nullptr;
};

// Owns the one empty dependency list that every node without dependencies shares. Made on first
// use, destroyed with the other singletons at shutdown.
class TEmptyDependencyContainer final
    : public Meta::TSingleton<TEmptyDependencyContainer, 1> {
public:
  // Holds the first reference of its list, which never goes back to a pool: the list lives in
  // the container, so it outlasts the pools destroyed before the container at shutdown.
  TEmptyDependencyContainer();
  ~TEmptyDependencyContainer() override = default;

  // The shared empty list.
  TRebindableDependencyList *GetList() { return &Empty; }
  // The list of the one container, made on first use.
  static TRebindableDependencyList *GetEmptyList();

private:
  TRebindableDependencyList Empty;
};

} // namespace Qelvane::Evaluable
