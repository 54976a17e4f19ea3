// A pool of the pooled allocator: up to 16 arenas and up to 256 thread caches, with a thread slot
// telling each thread which cache it owns (or, without a cache, which arena it prefers). A thread
// that finds its arena busy moves to the next free one, or creates a new arena while the pool has
// fewer than its maximum, instead of waiting. The entry points are in PoolAllocator.h; this is
// the record behind them.
#pragma once

#include "core/memory/AllocatorLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

namespace Platform {
class ThreadLocalSlot;
}

class AllocatorArena;
class PageHeap;
class ThreadCache;

class AllocatorPool {
public:
  // Thread caches a pool can hand out; later threads run without one.
  static constexpr unsigned CacheSlots = 256;

  // What the calling thread uses in a pool: its cache, or without one its preferred arena.
  struct ThreadState {
    ThreadCache *cache;
    std::uint32_t arena;
  };

  constexpr AllocatorPool() = default;
  AllocatorPool(const AllocatorPool &) = delete;
  AllocatorPool &operator=(const AllocatorPool &) = delete;

  // The pool for an entry-point argument: the pool itself, or the default pool (set up on its
  // first use; failing that ends the process).
  static AllocatorPool &Resolve(AllocatorPool *pool) {
    if (pool != nullptr) {
      return *pool;
    }
    if (defaultPool_.maximumArenas_.load(std::memory_order_acquire) == 0) {
      InitialiseDefault();
    }
    return defaultPool_;
  }
  static AllocatorPool &Default() { return Resolve(nullptr); }

  // Sets up a new pool: its thread slot and arena 0. False (with everything undone) on failure.
  bool Initialise(std::size_t capacity, std::uint32_t maximumArenas);
  // Releases every cache and arena of the pool and its thread slot.
  void Release();

  // The calling thread's cache or preferred arena, creating the cache on first use.
  ThreadState CallerState();
  // The calling thread's cache in the default pool when it has one already, else null: the
  // whole thread look-up of the global entry points in the common case.
  static ThreadCache *DefaultCacheOfCaller();

  // A block from an arena, starting with the thread's preferred one.
  void *ArenaAllocate(ThreadState &state, std::size_t size);
  // A block of the bin's size for a miss in the caller's cache, from its reserve, else from an
  // arena with the rest of a reserved run carved under the same lock.
  void *ArenaAllocateReserved(ThreadState &state, unsigned bin);

  // A block of a page class for a miss in the caller's cache (state has a cache with a page
  // heap), or null when no page can be had.
  void *PageAllocate(ThreadState &state, unsigned sizeClass);

  // Frees a block of any pool's page heap: into the caller's cache when it is the caller's,
  // else back to its heap.
  void FreePageBlock(ThreadState &state, void *block);

  // Frees a block to its own arena, whatever pool that arena belongs to.
  static void FreeToArena(void *block);

  // Frees a block of this pool that may be cached (usable bytes at most the cache's limit): into
  // the caller's cache when it belongs to the caller's arena, else onto its arena's return list.
  void FreeCached(ThreadCache &cache, void *block, AllocatorArena *arena, std::size_t usable);

  // Moves the blocks that other threads gave back to the caller's arena into its cache; false
  // when there were none.
  bool Reclaim(ThreadCache &cache);

  // The pool's arena with the given tag, or null.
  AllocatorArena *ArenaTagged(std::uint32_t tag) const;

  // Arena by position (null past the last one) and the number of arenas.
  AllocatorArena *Arena(std::uint32_t index) const {
    return index < MaxArenaPositions ? arenas_[index].load(std::memory_order_acquire) : nullptr;
  }
  std::uint32_t ArenaCount() const { return arenaCount_.load(std::memory_order_acquire); }
  std::uint32_t MaximumArenas() const { return maximumArenas_.load(std::memory_order_relaxed); }
  // Caches currently handed out.
  std::uint32_t CacheCount();

  // Called by the thread slot when a thread that owns a cache ends: gives back its blocks, frees
  // the cache and its slot.
  static void OnThreadExit(void *threadValue);

  // Around a fork: takes the global lock, then every initialised pool's lock and its arenas' locks
  // (the order every other path takes them in), and last the lock of the system regions'
  // registry, so that no other thread holds one at the moment of the fork and the child's only
  // thread finds them all free; releases them afterwards in the parent and in the child.
  // Registered with the system when the first pool is set up.
  static void LockAllForFork();
  static void UnlockAllAfterFork();

private:
  static constexpr std::uint32_t MaxArenaPositions = 16;

  static void InitialiseDefault();
  Platform::ThreadLocalSlot &Slot() {
    return *reinterpret_cast<Platform::ThreadLocalSlot *>(slot_);
  }
  ThreadState CreateThreadState();
  ThreadState SlotState();
  // Gives a cache without an arena the one the fewest caches prefer, or a new one of its own
  // when every arena is preferred already and the pool may grow.
  void AdoptArena(ThreadState &state);
  // The arena that the fewest caches prefer (lowest position first) and how many do. Pool lock
  // held.
  std::uint32_t LeastSharedArena(std::uint32_t &sharers) const;
  void Prefer(ThreadState &state, std::uint32_t arena);
  // Makes the arena at index (-1: none) the cache's preferred one.
  void SetCacheArena(ThreadCache &cache, std::int32_t index) const;
  AllocatorArena *LockArena(ThreadState &state, std::size_t size);
  // A new arena, locked, at the first free position (index); null when the pool has its maximum
  // or the system refuses.
  AllocatorArena *AddArena(std::size_t capacity, std::uint32_t &index);

  static AllocatorPool defaultPool_;
  // Pools set up and not yet released, linked through nextInitialised_ (global lock held).
  static constinit inline AllocatorPool *initialisedPools_ = nullptr;

  static void RegisterForkHandlersOnce();
  void Unlink();

  AllocatorLock lock_;
  std::atomic<std::uint32_t> maximumArenas_{0};
  std::atomic<std::uint32_t> arenaCount_{0};
  ThreadCache *caches_[CacheSlots] = {};
  // The page heap of each cache slot, made with the slot's first cache and kept until the pool
  // goes, so that the next thread taking the slot adopts the pages of the one before.
  PageHeap *pageHeaps_[CacheSlots] = {};
  // Storage of the Platform::ThreadLocalSlot, built when the pool is set up.
  alignas(8) unsigned char slot_[16] = {};
  std::atomic<AllocatorArena *> arenas_[MaxArenaPositions + 1] = {};
  AllocatorPool *nextInitialised_ = nullptr;
};

} // namespace Qelvane
