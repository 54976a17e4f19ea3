#include "core/memory/WeakContainer.h"

#include "core/memory/Allocator.h"

#include <functional>
#include <map>

namespace Qelvane {

namespace {

struct TWatcherEntry {
  TAbstractWeakContainer *Watcher;
  std::int32_t Index;
};

// Ordered by object; the registrations of one object in the order they were made.
using TWatcherTable = std::multimap<std::uintptr_t *, TWatcherEntry, std::less<std::uintptr_t *>,
                                    allocator<std::pair<std::uintptr_t *const, TWatcherEntry>>>;

TWatcherTable *WatcherTable = nullptr;

TWatcherTable &Table() {
  if (WatcherTable == nullptr) {
    CreateWatcherTable();
  }
  return *WatcherTable;
}

// The registration of a watcher for an object, with a given index when index >= 0.
TWatcherTable::iterator FindEntry(std::uintptr_t *word, const TAbstractWeakContainer *watcher,
                                  std::int32_t index) {
  auto [first, last] = WatcherTable->equal_range(word);
  for (auto it = first; it != last; ++it) {
    if (it->second.Watcher == watcher && (index < 0 || it->second.Index == index)) {
      return it;
    }
  }
  return WatcherTable->end();
}

// Changes the slot index recorded for an object that moved inside a container.
void MoveEntryIndex(std::uintptr_t *word, const TAbstractWeakContainer *watcher, std::int32_t from,
                    std::int32_t to) {
  if (WatcherTable == nullptr) {
    return;
  }
  auto it = FindEntry(word, watcher, from);
  if (it != WatcherTable->end()) {
    it->second.Index = to;
  }
}

} // namespace

void CreateWatcherTable() {
  if (WatcherTable == nullptr) {
    WatcherTable = new TWatcherTable();
  }
}

void DestroyWatcherTable() {
  delete WatcherTable;
  WatcherTable = nullptr;
}

void RegisterWatcher(TAbstractWeakContainer *watcher, std::uintptr_t *word, std::int32_t index) {
  TWatcherTable &table = Table();
  TAdditionalRefAndWeakCount *block = AcquireWeakCountBlock(word);
  block->SetCountWord(word);
  block->Link |= TAdditionalRefAndWeakCount::WatchedFlag;
  try {
    table.emplace(word, TWatcherEntry{watcher, index});
  } catch (...) {
    ReleaseWeakCountBlock(word);
    throw;
  }
  ++watcher->RegisteredCount;
}

void UnregisterWatcher(TAbstractWeakContainer *watcher, std::uintptr_t *word) {
  ReleaseWeakCountBlock(word);
  if (WatcherTable != nullptr) {
    auto it = FindEntry(word, watcher, -1);
    if (it != WatcherTable->end()) {
      WatcherTable->erase(it);
    }
  }
  --watcher->RegisteredCount;
}

void NotifyDestructionWatchers(std::uintptr_t *word) {
  if ((*word & 1) != 0) {
    return;
  }
  auto *block = reinterpret_cast<TAdditionalRefAndWeakCount *>(*word);
  if ((block->Link & TAdditionalRefAndWeakCount::WatchedFlag) == 0) {
    return;
  }
  block->Link &= ~TAdditionalRefAndWeakCount::WatchedFlag;
  while (WatcherTable != nullptr) {
    auto it = WatcherTable->find(word);
    if (it == WatcherTable->end()) {
      break;
    }
    const TWatcherEntry entry = it->second;
    entry.Watcher->OnWatchedDestroyed(word, entry.Index);
  }
}

std::uint32_t CountWatcherRegistrations(std::uintptr_t *word) {
  return WatcherTable != nullptr ? std::uint32_t(WatcherTable->count(word)) : 0;
}

TAbstractWeakContainer::~TAbstractWeakContainer() {
  for (std::uint32_t i = Slots.size(); i > 0; --i) {
    if (std::uintptr_t *word = Slots[i - 1]) {
      UnregisterWatcher(this, word);
    }
  }
}

std::int32_t TAbstractWeakContainer::AddSlot(std::uintptr_t *word) {
  const std::int32_t index = std::int32_t(Slots.size());
  Slots.push_back(word);
  try {
    RegisterWatcher(this, word, index);
  } catch (...) {
    Slots.pop_back();
    throw;
  }
  return index;
}

void TAbstractWeakContainer::RemoveAt(std::int32_t index) {
  Slots[std::uint32_t(index)] = nullptr;
  if (IterationDepth > 0) {
    CompactionPending.store(true, std::memory_order_relaxed);
    return;
  }
  const std::int32_t last = std::int32_t(Slots.size()) - 1;
  if (index != last) {
    std::uintptr_t *moved = Slots[std::uint32_t(last)];
    Slots[std::uint32_t(index)] = moved;
    if (moved != nullptr) {
      MoveEntryIndex(moved, this, last, index);
    }
  }
  Slots.pop_back();
}

void TAbstractWeakContainer::EndIteration() {
  if (--IterationDepth == 0) {
    Compact();
  }
}

void TAbstractWeakContainer::Compact() {
  if (!CompactionPending.load(std::memory_order_relaxed)) {
    return;
  }
  std::int32_t j = 0;
  std::int32_t i = std::int32_t(Slots.size()) - 1;
  for (;;) {
    while (j <= i && Slots[std::uint32_t(j)] != nullptr) {
      ++j;
    }
    while (i > j && Slots[std::uint32_t(i)] == nullptr) {
      --i;
    }
    if (j >= i) {
      break;
    }
    Slots[std::uint32_t(j)] = Slots[std::uint32_t(i)];
    Slots[std::uint32_t(i)] = nullptr;
    MoveEntryIndex(Slots[std::uint32_t(j)], this, i, j);
    ++j;
    --i;
  }
  // Every live slot now lies below the first null one.
  std::uint32_t live = 0;
  while (live < Slots.size() && Slots[live] != nullptr) {
    ++live;
  }
  Slots.Resize(live);
  CompactionPending.store(false, std::memory_order_release);
}

std::int32_t TAbstractWeakContainer::FindIndex(std::uintptr_t *word) const {
  if (WatcherTable == nullptr) {
    return -1;
  }
  auto it = FindEntry(word, this, -1);
  return it != WatcherTable->end() ? it->second.Index : -1;
}

} // namespace Qelvane
