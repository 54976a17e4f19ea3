// Weak containers: lists of counted objects that empty themselves when an object dies. They are
// destruction watchers: a process-wide table maps each watched object (by its count word) to the
// containers watching it and the object's slot in each; an object's death calls every watcher,
// which drops the object. While a container is being iterated, dead entries show as null slots
// and nothing moves; the slots are compacted when the outermost iteration ends.
//
// The watcher table is unlocked: watchers are registered, unregistered and notified on one thread
// at a time (the simulation and presentation objects that use them).
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TAbstractWeakContainer;

// Start-up and clean-up of the watcher table (it is also made on first registration). Destroying
// it forgets every registration it still holds.
void CreateWatcherTable();
void DestroyWatcherTable();

// Registers a watcher of the object (by count word) at a slot index: the object gets a count block
// (one weak count) flagged as watched.
void RegisterWatcher(TAbstractWeakContainer *watcher, std::uintptr_t *word, std::int32_t index);
// Forgets one registration of the watcher for the object and releases its weak count.
void UnregisterWatcher(TAbstractWeakContainer *watcher, std::uintptr_t *word);
// Tells every watcher of an object that it is being destroyed, when its block is flagged as
// watched; each watcher removes its registration (the flag is cleared first). Nothing for an
// inline count.
void NotifyDestructionWatchers(std::uintptr_t *word);
// Number of registrations for an object (tests and diagnostics).
std::uint32_t CountWatcherRegistrations(std::uintptr_t *word);

class TAbstractWeakContainer {
public:
  TAbstractWeakContainer() = default;
  // Unregisters from every object still held.
  virtual ~TAbstractWeakContainer();
  TAbstractWeakContainer(const TAbstractWeakContainer &) = delete;
  TAbstractWeakContainer &operator=(const TAbstractWeakContainer &) = delete;

  // Called when a watched object dies, with its slot index; must remove the registration.
  virtual void OnWatchedDestroyed(std::uintptr_t *word, std::int32_t index) = 0;

  // Number of slots (null slots included while an iteration runs).
  std::uint32_t GetCount() const { return Slots.size(); }
  // Registrations held.
  std::int32_t GetRegisteredCount() const { return RegisteredCount; }
  // Empties a slot; outside an iteration the last slot moves into the hole.
  void RemoveAt(std::int32_t index);
  // An iteration begins: slots stop moving, dead entries show as null.
  void BeginIteration() { ++IterationDepth; }
  // An iteration ends; the outermost one compacts the slots.
  void EndIteration();
  // Moves the live slots down over the null ones and cuts the count, when removals are pending.
  void Compact();
  // Slot index of an object in this container through the watcher table, or -1.
  std::int32_t FindIndex(std::uintptr_t *word) const;

  // Keeps an iteration open for a scope (also when an exception passes).
  class TIterationScope {
  public:
    explicit TIterationScope(TAbstractWeakContainer &container) : Container(container) {
      Container.BeginIteration();
    }
    ~TIterationScope() { Container.EndIteration(); }
    TIterationScope(const TIterationScope &) = delete;
    TIterationScope &operator=(const TIterationScope &) = delete;

  private:
    TAbstractWeakContainer &Container;
  };

protected:
  // Appends an object and registers as its watcher; returns its slot index.
  std::int32_t AddSlot(std::uintptr_t *word);
  // The count word in a slot, null when emptied during an iteration.
  std::uintptr_t *GetSlot(std::uint32_t index) const { return Slots[index]; }

private:
  friend void RegisterWatcher(TAbstractWeakContainer *, std::uintptr_t *, std::int32_t);
  friend void UnregisterWatcher(TAbstractWeakContainer *, std::uintptr_t *);

  std::int32_t RegisteredCount = 0;
  evector<std::uintptr_t *> Slots;
  std::int32_t IterationDepth = 0;
  // Cleared with a release store, so that a reader that sees it clear sees the compacted slots.
  std::atomic<bool> CompactionPending{false};
};

// A weak container of T (derived from TWeakAndRefCountable).
template <class T> class TWeakContainer : public TAbstractWeakContainer {
public:
  // Adds an object (null ignored); the add hook follows.
  void Add(T *object) {
    if (object != nullptr) {
      AddSlot(&object->GetCountWord());
      OnAdded(object);
    }
  }
  // Removes an object's first entry; the remove hook follows. False when absent.
  bool Remove(T *object) {
    std::int32_t index = object != nullptr ? FindIndex(&object->GetCountWord()) : -1;
    if (index < 0) {
      return false;
    }
    RemoveAt(index);
    UnregisterWatcher(this, &object->GetCountWord());
    OnRemoved(object);
    return true;
  }
  // The object in a slot, or null (a slot emptied during an iteration).
  T *Get(std::uint32_t index) const {
    std::uintptr_t *word = GetSlot(index);
    return word != nullptr ? static_cast<T *>(TWeakAndRefCountable::FromCountWord(word)) : nullptr;
  }

  // Drops the dying object, unregisters, then calls the remove hook.
  void OnWatchedDestroyed(std::uintptr_t *word, std::int32_t index) override {
    T *object = static_cast<T *>(TWeakAndRefCountable::FromCountWord(word));
    RemoveAt(index);
    UnregisterWatcher(this, word);
    OnRemoved(object);
  }

protected:
  // Called after an object was added.
  virtual void OnAdded(T *) {}
  // Called after an object was removed (also when it died: only its counted part is intact).
  virtual void OnRemoved(T *) {}
};

} // namespace Qelvane
