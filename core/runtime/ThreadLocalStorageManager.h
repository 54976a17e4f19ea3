// Per-thread objects of the engine (the thread's heap, its scratch allocator, its per-class pool
// caches, its killable-container queue, ...) live in numbered slots of a table that each
// registered thread owns. The manager hands out slot numbers once per process, registers the
// threads that use the engine, gives each its table and destroys a thread's objects when the
// thread leaves. A lookup is one thread-local read, one comparison and one indexed load.
//
// Every thread that touches a per-thread object runs between RegisterCurrentThread and
// UnregisterCurrentThread (the thread start and end hooks call them). A thread that ends without
// the second call is cleaned up by an end-of-thread hook; a thread that is not registered gets no
// objects: asking it to create one throws.
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <memory>

namespace Qelvane {

class TCriticalSection;
class TThreadSlotTable;

// Base of every per-thread object: the table destroys its entries through this destructor.
class TThreadLocalObject {
public:
  virtual ~TThreadLocalObject() = default;

  // The calling thread's object of type T in the slot, or null when the thread has none yet (or
  // is not registered). Grows the thread's table to the registered slot count first. Each kind's
  // own getter creates the object when this answers null.
  template <class T> static T *Get(std::uint32_t slot);
};

// A per-thread object that owns one T and deletes it with itself (the thread's heap and its
// stack-based allocator are held this way).
template <class T> class TThreadLocalObjectHolder final : public TThreadLocalObject {
public:
  // Takes ownership of the object.
  explicit TThreadLocalObjectHolder(T *object) : Object(object) {}
  ~TThreadLocalObjectHolder() override { delete Object; }
  TThreadLocalObjectHolder(const TThreadLocalObjectHolder &) = delete;
  TThreadLocalObjectHolder &operator=(const TThreadLocalObjectHolder &) = delete;

  // The held object.
  T *GetObject() const { return Object; }

private:
  T *Object;
};

// One registered thread's slots.
class TThreadSlotTable {
public:
  // Room of every table: the engine's named slots plus one per thread-local pool kind fit.
  static constexpr std::uint32_t MaxSlots = 64;

  // Entry i holds the thread's object for slot i, or null; entries at or above the initialised
  // count are not yet initialised.
  TThreadLocalObject *Objects[MaxSlots];
  std::uint32_t InitialisedCount;
};

namespace Detail {
// The calling thread's table; null while the thread is not registered.
extern thread_local constinit TThreadSlotTable *CurrentThreadSlotTable;
} // namespace Detail

class TThreadLocalStorageManager : public Meta::TSingleton<TThreadLocalStorageManager, 0> {
public:
  // Most threads registered at once: the engine runs a few dozen.
  static constexpr std::uint32_t MaxThreads = 128;
  static constexpr std::uint32_t MaxSlots = TThreadSlotTable::MaxSlots;

  // Registers the singleton and the calling thread.
  TThreadLocalStorageManager();
  // Forgets the slots and threads; the threads' tables are not visited.
  ~TThreadLocalStorageManager();
  TThreadLocalStorageManager(const TThreadLocalStorageManager &) = delete;
  TThreadLocalStorageManager &operator=(const TThreadLocalStorageManager &) = delete;

  // Gives the calling thread its table: true when it registers it, false when it already was.
  // Throws "Too many threads!" when MaxThreads threads are registered.
  bool RegisterCurrentThread();
  // Destroys the calling thread's objects, highest slot first, and forgets the thread; its table
  // pointer is cleared. A thread that is not registered only gets a debugger message.
  void UnregisterCurrentThread();

  // A new slot index (0, 1, 2, ...) recorded under the name (names are not unique: per-class pools
  // register under ""). Throws when MaxSlots slots exist.
  std::uint32_t RegisterSlot(const char *name);
  // The index first recorded under the name, compared ignoring case; -1 when none.
  std::int32_t FindSlot(const char *name) const;
  // Number of slots handed out.
  std::uint32_t GetSlotCount() const;
  // Number of threads registered now.
  std::uint32_t GetRegisteredThreadCount() const;

  // Brings the table's initialised count up to the slot count (new entries null).
  void EnsureThreadLocalSlots(TThreadSlotTable *table);
  // Stores the calling thread's object for a slot (ownership passes to the table). Throws when the
  // thread is not registered.
  void SetThreadLocalObject(std::uint32_t slot, TThreadLocalObject *object);
  // The calling thread's object for a slot, or null (also for a thread that is not registered).
  TThreadLocalObject *GetThreadLocalObject(std::uint32_t slot) {
    TThreadSlotTable *table = Detail::CurrentThreadSlotTable;
    if (table == nullptr) {
      return nullptr;
    }
    if (slot >= table->InitialisedCount) {
      EnsureThreadLocalSlots(table);
      if (slot >= table->InitialisedCount) {
        return nullptr;
      }
    }
    return table->Objects[slot];
  }

  // The calling thread's table, or null when it is not registered.
  static TThreadSlotTable *GetCurrentSlotTable() { return Detail::CurrentThreadSlotTable; }
  // The manager; throws when it does not exist.
  static TThreadLocalStorageManager &Get();

private:
  struct TState;
  // Destroys a table's objects and frees it.
  static void DestroyTable(TThreadSlotTable *table);
  // The end-of-thread hook of threads that skipped UnregisterCurrentThread.
  static void OnThreadEnd(void *table);

  std::unique_ptr<TState> State;
};

template <class T> T *TThreadLocalObject::Get(std::uint32_t slot) {
  TThreadLocalStorageManager *manager = TThreadLocalStorageManager::GetInstance();
  if (manager == nullptr) {
    return nullptr;
  }
  return static_cast<T *>(manager->GetThreadLocalObject(slot));
}

} // namespace Qelvane
