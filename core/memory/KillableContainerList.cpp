#include "core/memory/KillableContainerList.h"

#include "core/memory/KillableContainer.h"

#include "core/runtime/CriticalSection.h"

#include <algorithm>
#include <atomic>

namespace Qelvane {

namespace {

// The slot "KillableContainerList", registered on the first kill; -1 before.
std::atomic<std::int32_t> KillableContainerListSlot{-1};
TCriticalSection SlotRegistrationLock;

} // namespace

IKillableContainer::~IKillableContainer() {
  if (TKillableContainerList *list = TKillableContainerList::FindForCurrentThread()) {
    list->Remove(this);
  }
}

TKillableContainerList *TKillableContainerList::FindForCurrentThread() {
  const std::int32_t slot = KillableContainerListSlot.load(std::memory_order_acquire);
  return slot < 0 ? nullptr : TThreadLocalObject::Get<TKillableContainerList>(std::uint32_t(slot));
}

TKillableContainerList &TKillableContainerList::GetForCurrentThread() {
  std::int32_t slot = KillableContainerListSlot.load(std::memory_order_acquire);
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  if (slot < 0) {
    TScopedLock lock(SlotRegistrationLock);
    slot = manager.FindSlot("KillableContainerList");
    if (slot < 0) {
      slot = std::int32_t(manager.RegisterSlot("KillableContainerList"));
    }
    KillableContainerListSlot.store(slot, std::memory_order_release);
  }
  if (auto *list = TThreadLocalObject::Get<TKillableContainerList>(std::uint32_t(slot))) {
    return *list;
  }
  auto *list = new TKillableContainerList();
  try {
    manager.SetThreadLocalObject(std::uint32_t(slot), list);
  } catch (...) {
    delete list;
    throw;
  }
  return *list;
}

void TKillableContainerList::Remove(IKillableContainer *container) {
  for (TQueue *queue : Queues) {
    for (std::uint32_t i = queue->Next; i < queue->Entries.size(); ++i) {
      if (queue->Entries[i] == container) {
        queue->Entries[i] = nullptr;
      }
    }
  }
}

TKillableContainerList::TQueue::TQueue(IKillableContainer *const *first, std::uint32_t count)
    : Owner(&TKillableContainerList::GetForCurrentThread()) {
  Entries.Append(first, first + count);
  Owner->Queues.push_back(this);
}

TKillableContainerList::TQueue::~TQueue() {
  auto position = std::find(Owner->Queues.begin(), Owner->Queues.end(), this);
  if (position != Owner->Queues.end()) {
    Owner->Queues.Erase(position, position + 1);
  }
}

IKillableContainer *TKillableContainerList::TQueue::Pop() {
  while (Next < Entries.size()) {
    IKillableContainer *container = Entries[Next++];
    if (container != nullptr) {
      return container;
    }
  }
  return nullptr;
}

} // namespace Qelvane
