// The container of a layer's tasks by one due key (the turn, compared signed, or the seconds):
// a min-heap of the distinct due keys, each with its group of tasks in insertion order, and an
// index from key to group so that a task joining an existing key touches no heap. Groups left
// empty are dropped from the heap when a pass reaches their key and kept for reuse.
#pragma once

#include "application/tasks/Task.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"

#include <algorithm>
#include <type_traits>

namespace Qelvane {

template <auto Key> class TTask::TTaskSortedContainer final : public TTaskContainer {
public:
  using TKey = std::remove_cvref_t<decltype(std::declval<TTask &>().*Key)>;

  TTaskSortedContainer() = default;
  // Leaves every task idle and in no container.
  ~TTaskSortedContainer() override {
    Clear();
    for (TTaskGroup *group : GroupPool) {
      delete group;
    }
  }
  TTaskSortedContainer(const TTaskSortedContainer &) = delete;
  TTaskSortedContainer &operator=(const TTaskSortedContainer &) = delete;

  // Appends the task to the group of its due key, making the group when the key is new.
  void Insert(TTask *task) override {
    const TKey key = IndexKey(task->*Key);
    TTaskGroup *&group = Index.FindOrInsert(key).Item->second;
    if (group == nullptr) {
      group = NewGroup();
      Heap.push_back({key, group});
      std::push_heap(Heap.begin(), Heap.end(), LaterKeyFirst);
    }
    group->PushBack(task);
    task->Container = this;
  }

  // Unlinks the task from its group; the group waits in the heap for its key.
  void Remove(TTask *task) override {
    if (task->LinkList != nullptr) {
      task->LinkList->Unlink(task);
    }
    task->Container = nullptr;
  }

  // The first task due at a key not after the limit, taken out (no container); null when none.
  // Groups found empty on the way leave the heap.
  TTask *TakeDue(TKey limit) {
    while (!Heap.empty() && !(limit < Heap.front().DueKey)) {
      TTaskGroup *group = Heap.front().Group;
      if (group->Count != 0) {
        TTask *task = group->PopFront();
        task->Container = nullptr;
        return task;
      }
      Index.Erase(Heap.front().DueKey);
      std::pop_heap(Heap.begin(), Heap.end(), LaterKeyFirst);
      Heap.pop_back();
      FreeGroups.push_back(group);
    }
    return nullptr;
  }

  // Leaves every task idle and in no container, and empties the heap.
  void Clear() {
    for (THeapEntry &entry : Heap) {
      while (entry.Group->Count != 0) {
        TTask *task = entry.Group->PopFront();
        task->Container = nullptr;
        task->State = StateIdle;
      }
      FreeGroups.push_back(entry.Group);
    }
    Heap.ClearKeepingStorage();
    Index.Clear();
  }

  // Tasks held.
  std::uint32_t GetTaskCount() const {
    std::uint32_t count = 0;
    for (const THeapEntry &entry : Heap) {
      count += entry.Group->Count;
    }
    return count;
  }
  // Distinct keys in the heap (groups not yet dropped, empty ones included).
  std::uint32_t GetKeyCount() const { return Heap.size(); }

private:
  struct THeapEntry {
    TKey DueKey;
    TTaskGroup *Group;
  };

  static bool LaterKeyFirst(const THeapEntry &a, const THeapEntry &b) {
    return b.DueKey < a.DueKey;
  }
  // -0.0 and 0.0 are one key, but their hashes differ.
  static TKey IndexKey(TKey key) {
    if constexpr (std::is_floating_point_v<TKey>) {
      return key == 0 ? TKey(0) : key;
    } else {
      return key;
    }
  }

  TTaskGroup *NewGroup() {
    if (!FreeGroups.empty()) {
      TTaskGroup *group = FreeGroups.back();
      FreeGroups.pop_back();
      return group;
    }
    auto *group = new TTaskGroup();
    try {
      GroupPool.push_back(group);
    } catch (...) {
      delete group;
      throw;
    }
    return group;
  }

  evector<THeapEntry> Heap;
  evector<TTaskGroup *> FreeGroups;
  TFastHashMap<TKey, TTaskGroup *> Index;
  // Every group made, owned here.
  evector<TTaskGroup *> GroupPool;
};

// A layer's tasks due by turn (signed 32-bit keys) and by seconds (double keys).
using TTaskTurnContainer = TTask::TTaskSortedContainer<&TTask::NextRunEnTour>;
using TTaskSecondsContainer = TTask::TTaskSortedContainer<&TTask::NextRunEnSecondes>;

} // namespace Qelvane
