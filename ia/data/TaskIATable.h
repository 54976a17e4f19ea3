// The timed task tables of the simulation world: objects ask to be called back at a later tick
// (deterministic tasks, which may change game state and so run identically on every peer) or at
// a later real-time second (presentation tasks). Tasks due at one key share a group, a circular
// list run in scheduling order; a min-heap holds one entry per key that has a group and a hash
// index finds a key's group. Emptied groups are recycled, so steady timers never allocate.
//
// Tasks are intrusive: the link lives in the task, and a task unlinks itself when destroyed.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace Qelvane::IA {

template <class Key> class TTaskIATable;
template <class Key> struct TTaskIAGroup;

// A link of a group's circular list; the group's sentinel has no task.
struct TTaskIALink {
  TTaskIALink *Next = nullptr;
  TTaskIALink *Previous = nullptr;
  void *Task = nullptr;
};

// A task of a table keyed by Key (int32 ticks or float seconds).
template <class Key> class TTaskIAScheduled {
public:
  TTaskIAScheduled() { Link.Task = this; }
  TTaskIAScheduled(const TTaskIAScheduled &) = delete;
  TTaskIAScheduled &operator=(const TTaskIAScheduled &) = delete;
  // A destroyed task never runs: it leaves its group (which stays for the table to recycle).
  virtual ~TTaskIAScheduled() { Unschedule(); }

  // Called once when the task comes due; it is unscheduled by then and may reschedule itself or
  // even delete itself.
  virtual void Run() = 0;

  // True while the task waits in a table.
  bool IsScheduled() const { return Scheduled; }
  // The key the task is (or was last) due at.
  Key GetDue() const { return Due; }
  // Leaves the group; nothing when not scheduled.
  void Unschedule() {
    if (!Scheduled) {
      return;
    }
    Link.Previous->Next = Link.Next;
    Link.Next->Previous = Link.Previous;
    --Group->Count;
    Link.Next = Link.Previous = nullptr;
    Group = nullptr;
    Scheduled = false;
  }

private:
  friend class TTaskIATable<Key>;

  bool Scheduled = false;
  Key Due{};
  TTaskIAGroup<Key> *Group = nullptr;
  TTaskIALink Link;
};

// Tasks due at one key, in scheduling order.
template <class Key> struct TTaskIAGroup {
  TTaskIAGroup() { Head.Next = Head.Previous = &Head; }
  TTaskIALink Head;
  std::uint32_t Count = 0;
};

template <class Key> class TTaskIATable {
  static_assert(std::is_same_v<Key, std::int32_t> || std::is_same_v<Key, float>,
                "tables are keyed by ticks or by seconds");

public:
  TTaskIATable() = default;
  TTaskIATable(const TTaskIATable &) = delete;
  TTaskIATable &operator=(const TTaskIATable &) = delete;
  // Unlinks the tasks still scheduled (their owners outlive nothing of the table) and frees the
  // groups.
  ~TTaskIATable() {
    for (const THeapEntry &entry : Heap) {
      while (entry.Group->Count != 0) {
        TaskOf(entry.Group->Head.Next)->Unschedule();
      }
      delete entry.Group;
    }
    for (TTaskIAGroup<Key> *group : FreeGroups) {
      delete group;
    }
  }

  // The table's clock: the tick or the second that tasks are scheduled from.
  Key GetNow() const { return Now; }
  void SetNow(Key now) { Now = now; }

  // Schedules the task at now + delay; a task already due there keeps its place, a task due
  // elsewhere moves to the tail of the new key's group.
  void Schedule(TTaskIAScheduled<Key> &task, Key delay) {
    const Key due = static_cast<Key>(Now + delay);
    if (task.Scheduled && task.Due == due) {
      return;
    }
    task.Unschedule();
    TTaskIAGroup<Key> *group = GroupOf(due);
    task.Scheduled = true;
    task.Due = due;
    task.Group = group;
    task.Link.Previous = group->Head.Previous;
    task.Link.Next = &group->Head;
    group->Head.Previous->Next = &task.Link;
    group->Head.Previous = &task.Link;
    ++group->Count;
  }

  // Runs every task due at or before the limit: earliest key first, scheduling order within a
  // key; tasks scheduled meanwhile at or before the limit run in the same pass. A task is never
  // touched after its Run.
  void RunUntil(Key limit) {
    while (!Heap.empty()) {
      const THeapEntry top = Heap.front();
      if (top.Due > limit) {
        return;
      }
      TTaskIAGroup<Key> *group = top.Group;
      if (group->Count != 0) {
        TTaskIAScheduled<Key> *task = TaskOf(group->Head.Next);
        task->Unschedule();
        task->Run();
        continue;
      }
      FreeGroups.push_back(group);
      std::pop_heap(Heap.begin(), Heap.end(), Later);
      Heap.pop_back();
      Index.Erase(IndexKey(top.Due));
    }
  }

  // Distinct keys that have a group (the heap's size).
  std::uint32_t GetKeyCount() const { return Heap.size(); }
  // Emptied groups waiting for reuse.
  std::uint32_t GetFreeGroupCount() const { return FreeGroups.size(); }
  // Groups ever allocated.
  std::uint32_t GetAllocatedGroupCount() const { return AllocatedGroups; }
  // Calls visit(key, count) for every key with a group, in increasing key order.
  template <class Visit> void ForEachDue(Visit &&visit) const {
    evector<THeapEntry> sorted;
    for (const THeapEntry &entry : Heap) {
      sorted.push_back(entry);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const THeapEntry &a, const THeapEntry &b) { return a.Due < b.Due; });
    for (const THeapEntry &entry : sorted) {
      visit(entry.Due, entry.Group->Count);
    }
  }

private:
  struct THeapEntry {
    Key Due;
    TTaskIAGroup<Key> *Group;
  };
  // Heap order: the smallest key on top.
  static bool Later(const THeapEntry &a, const THeapEntry &b) { return a.Due > b.Due; }

  // The index key: the tick, or the bits of the seconds with -0 read as +0, so that floats that
  // compare equal share a group.
  static std::uint32_t IndexKey(Key key) {
    if constexpr (std::is_same_v<Key, float>) {
      return key == 0.0f ? 0u : std::bit_cast<std::uint32_t>(key);
    } else {
      return static_cast<std::uint32_t>(key);
    }
  }

  static TTaskIAScheduled<Key> *TaskOf(TTaskIALink *link) {
    return static_cast<TTaskIAScheduled<Key> *>(link->Task);
  }

  TTaskIAGroup<Key> *GroupOf(Key due) {
    auto found = Index.FindOrInsert(IndexKey(due));
    if (!found.Inserted) {
      return found.Item->second;
    }
    TTaskIAGroup<Key> *group;
    if (!FreeGroups.empty()) {
      group = FreeGroups.back();
      FreeGroups.pop_back();
    } else {
      group = new TTaskIAGroup<Key>();
      ++AllocatedGroups;
    }
    found.Item->second = group;
    Heap.push_back(THeapEntry{due, group});
    std::push_heap(Heap.begin(), Heap.end(), Later);
    return group;
  }

  evector<THeapEntry> Heap;
  evector<TTaskIAGroup<Key> *> FreeGroups;
  TFastHashMap<std::uint32_t, TTaskIAGroup<Key> *> Index;
  std::uint32_t AllocatedGroups = 0;
  Key Now{};
};

} // namespace Qelvane::IA
