#include "core/runtime/ThreadLocalStorageManager.h"

#include "core/memory/Allocation.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/Thread.h"
#include "core/platform/ThreadLocalSlot.h"
#include "core/runtime/AsciiCase.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/StringHash.h"

#include <cstring>

namespace Qelvane {

namespace Detail {
thread_local constinit TThreadSlotTable *CurrentThreadSlotTable = nullptr;
} // namespace Detail

namespace {

// Slot names are compared ignoring case and hashed with djb2 over the lower-cased characters.
struct TSlotNameHash {
  std::uint32_t operator()(const char *name) const {
    return HashDjb2NoCase(name, name + std::strlen(name)) & 0x7FFFFFFFu;
  }
};
struct TSlotNameEqual {
  bool operator()(const char *a, const char *b) const { return AsciiCompareNoCase(a, b) == 0; }
};

} // namespace

struct TThreadLocalStorageManager::TState {
  TState() : Slot(&TThreadLocalStorageManager::OnThreadEnd) {}
  ~TState() {
    for (auto &entry : SlotNames) {
      Qelvane_free(AllocationKindStandard, const_cast<char *>(entry.first));
    }
  }

  TCriticalSection Lock;
  TFastHashSet<Platform::ThreadId> RegisteredThreads;
  std::uint32_t SlotCount = 0;
  // Names own their text (copied at registration).
  TFastHashMap<const char *, std::uint32_t, TSlotNameHash, TSlotNameEqual> SlotNames;
  // Holds the calling thread's table too, so that a thread ending without its clean-up call is
  // cleaned up all the same.
  Platform::ThreadLocalSlot Slot;
};

TThreadLocalStorageManager::TThreadLocalStorageManager()
    : TSingleton<TThreadLocalStorageManager, 0>(this), State(new TState()) {
  RegisterCurrentThread();
}

TThreadLocalStorageManager::~TThreadLocalStorageManager() = default;

TThreadLocalStorageManager &TThreadLocalStorageManager::Get() {
  TThreadLocalStorageManager *manager = GetInstance();
  if (manager == nullptr) {
    throw EException("The thread-local storage manager does not exist!");
  }
  return *manager;
}

bool TThreadLocalStorageManager::RegisterCurrentThread() {
  const Platform::ThreadId id = Platform::CurrentThreadId();
  {
    TScopedLock lock(State->Lock);
    if (State->RegisteredThreads.Contains(id)) {
      return false;
    }
    if (State->RegisteredThreads.size() >= MaxThreads) {
      throw EException("Too many threads!");
    }
  }
  // Made before the thread is recorded, so that a failure leaves no half-registered thread. Only
  // this thread can register itself, so nothing changes for it meanwhile.
  auto *table = static_cast<TThreadSlotTable *>(
      Qelvane_mallocOrThrow(AllocationKindObject, sizeof(TThreadSlotTable)));
  table->InitialisedCount = 0;
  try {
    TScopedLock lock(State->Lock);
    if (State->RegisteredThreads.size() >= MaxThreads) {
      throw EException("Too many threads!");
    }
    State->RegisteredThreads.FindOrInsert(id);
  } catch (...) {
    Qelvane_free(AllocationKindObject, table);
    throw;
  }
  Detail::CurrentThreadSlotTable = table;
  State->Slot.Set(table);
  return true;
}

void TThreadLocalStorageManager::UnregisterCurrentThread() {
  const Platform::ThreadId id = Platform::CurrentThreadId();
  {
    TScopedLock lock(State->Lock);
    if (!State->RegisteredThreads.Erase(id)) {
      Platform::WriteDebugOutput(
          "TThreadLocalStorageManager::UnregisterCurrentThread sur une thread non enregistrée\n");
      return;
    }
  }
  TThreadSlotTable *table = Detail::CurrentThreadSlotTable;
  State->Slot.Set(nullptr);
  DestroyTable(table);
}

void TThreadLocalStorageManager::DestroyTable(TThreadSlotTable *table) {
  if (table == nullptr) {
    return;
  }
  // The objects are destroyed without the lock (only this thread touches its table), highest slot
  // first, while the table is still the thread's: a destructor may use a lower slot's object (the
  // scratch allocator gives its chunks back to the thread's heap). A destructor that makes an
  // object again gets it destroyed by the next pass.
  bool destroyed = true;
  while (destroyed) {
    destroyed = false;
    for (std::uint32_t i = table->InitialisedCount; i > 0; --i) {
      TThreadLocalObject *object = table->Objects[i - 1];
      if (object != nullptr) {
        table->Objects[i - 1] = nullptr;
        delete object;
        destroyed = true;
      }
    }
  }
  table->InitialisedCount = 0;
  if (Detail::CurrentThreadSlotTable == table) {
    Detail::CurrentThreadSlotTable = nullptr;
  }
  Qelvane_free(AllocationKindObject, table);
}

void TThreadLocalStorageManager::OnThreadEnd(void *table) {
  // A registered thread ended without UnregisterCurrentThread.
  TThreadLocalStorageManager *manager = GetInstance();
  if (manager != nullptr) {
    TScopedLock lock(manager->State->Lock);
    manager->State->RegisteredThreads.Erase(Platform::CurrentThreadId());
  }
  DestroyTable(static_cast<TThreadSlotTable *>(table));
}

std::uint32_t TThreadLocalStorageManager::RegisterSlot(const char *name) {
  TScopedLock lock(State->Lock);
  if (State->SlotCount >= MaxSlots) {
    throw EException("Too many thread-local slots!");
  }
  const char *key = name != nullptr ? name : "";
  const std::uint32_t index = State->SlotCount;
  auto inserted = State->SlotNames.FindOrInsert(key);
  if (inserted.Inserted) {
    char *copy = Qelvane_strdup(key);
    if (copy == nullptr) {
      State->SlotNames.Erase(key);
      ThrowBadAlloc(std::strlen(key) + 1);
    }
    inserted.Item->first = copy;
    inserted.Item->second = index;
  }
  State->SlotCount = index + 1;
  return index;
}

std::int32_t TThreadLocalStorageManager::FindSlot(const char *name) const {
  TScopedLock lock(State->Lock);
  const auto *entry = State->SlotNames.Find(name != nullptr ? name : "");
  return entry != nullptr ? std::int32_t(entry->second) : -1;
}

std::uint32_t TThreadLocalStorageManager::GetSlotCount() const {
  TScopedLock lock(State->Lock);
  return State->SlotCount;
}

std::uint32_t TThreadLocalStorageManager::GetRegisteredThreadCount() const {
  TScopedLock lock(State->Lock);
  return State->RegisteredThreads.size();
}

void TThreadLocalStorageManager::EnsureThreadLocalSlots(TThreadSlotTable *table) {
  TScopedLock lock(State->Lock);
  for (std::uint32_t i = table->InitialisedCount; i < State->SlotCount; ++i) {
    table->Objects[i] = nullptr;
  }
  if (table->InitialisedCount < State->SlotCount) {
    table->InitialisedCount = State->SlotCount;
  }
}

void TThreadLocalStorageManager::SetThreadLocalObject(std::uint32_t slot,
                                                      TThreadLocalObject *object) {
  TThreadSlotTable *table = Detail::CurrentThreadSlotTable;
  if (table == nullptr) {
    throw EException("Thread-local object set on a thread that is not registered!");
  }
  if (slot >= table->InitialisedCount) {
    EnsureThreadLocalSlots(table);
  }
  if (slot >= table->InitialisedCount) {
    throw EException("Thread-local object set in a slot that was never registered!");
  }
  table->Objects[slot] = object;
}

} // namespace Qelvane
