#include "core/memory/AllocatorPool.h"

#include "core/memory/AllocatorArena.h"
#include "core/memory/AllocatorParameters.h"
#include "core/memory/AllocatorPoolTestHooks.h"
#include "core/memory/PageHeap.h"
#include "core/memory/PoolAllocator.h"
#include "core/memory/ThreadCache.h"
#include "core/platform/Process.h"
#include "core/platform/Thread.h"
#include "core/platform/ThreadLocalSlot.h"
#include "core/platform/VirtualMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Qelvane {
namespace {

// Room for a T at its alignment in arena (records of a pool live in its arena 0 and go with it),
// the block taken in storage; null when the arena has none.
template <class T> void *AlignedRecordIn(AllocatorArena &arena, void *&storage) {
  arena.Acquire();
  storage = arena.Allocate(sizeof(T) + alignof(T));
  arena.Release();
  if (storage == nullptr) {
    return nullptr;
  }
  const std::uintptr_t address =
      (reinterpret_cast<std::uintptr_t>(storage) + alignof(T)) & ~std::uintptr_t(alignof(T) - 1);
  return reinterpret_cast<void *>(address);
}

static_assert(sizeof(Platform::ThreadLocalSlot) <= 16 && alignof(Platform::ThreadLocalSlot) <= 8,
              "AllocatorPool::slot_ is too small");
static_assert(sizeof(CachedBlock) <= 16 && sizeof(ReturnedBlock) <= 16,
              "a cached or returned block must fit the smallest block");

// Every request is at least this large, so that a freed block can hold its cache record.
constexpr std::size_t SmallestRequest = 16;

// Set once a thread has cleaned up its caches at its end: allocations made after that (by other
// end-of-thread clean-ups) run without a cache, which nothing would release any more.
thread_local bool tThreadCachesReleased = false;

// The calling thread's cache in the default pool once it has one. Every global allocation asks
// for it; this spares the system's thread-slot look-up (a call into the platform layer and the
// system library) on each of them. The thread slot stays the record that ends the cache.
thread_local ThreadCache *tDefaultCache = nullptr;

// Thread values: 0 undecided, a cache pointer, or -(n + 1) for no cache and preferred arena n.
void *NoCacheValue(std::uint32_t arena) {
  return reinterpret_cast<void *>(-std::intptr_t(arena) - 1);
}

} // namespace

constinit AllocatorPool AllocatorPool::defaultPool_{};

// ---------------------------------------------------------------------------------------------
// Set-up and release

void AllocatorPool::InitialiseDefault() {
  if (!defaultPool_.Initialise(0, PoolMaximumArenas)) {
    std::abort(); // nothing of the program can run without it
  }
}

void AllocatorPool::RegisterForkHandlersOnce() {
  static std::atomic<bool> registered{false};
  if (!registered.exchange(true)) {
    Platform::RegisterForkHandlers(&AllocatorPool::LockAllForFork,
                                   &AllocatorPool::UnlockAllAfterFork,
                                   &AllocatorPool::UnlockAllAfterFork);
  }
}

void AllocatorPool::LockAllForFork() {
  AllocatorParameters::GlobalLock().Lock();
  for (AllocatorPool *pool = initialisedPools_; pool != nullptr; pool = pool->nextInitialised_) {
    pool->lock_.Lock();
    for (std::atomic<AllocatorArena *> &position : pool->arenas_) {
      if (AllocatorArena *arena = position.load(std::memory_order_acquire)) {
        arena->Lock().Lock();
      }
    }
  }
  // Page heaps take the page stock's lock with an arena's lock held (ageing) and map regions
  // under it.
  PageHeap::LockForFork();
  // Last: arenas are created and destroyed outside every lock above (AddArena), so a thread may
  // hold the region registry's lock while the others are all free.
  Platform::VirtualMemoryLockForFork();
}

void AllocatorPool::UnlockAllAfterFork() {
  Platform::VirtualMemoryUnlockAfterFork();
  PageHeap::UnlockAfterFork();
  for (AllocatorPool *pool = initialisedPools_; pool != nullptr; pool = pool->nextInitialised_) {
    for (std::atomic<AllocatorArena *> &position : pool->arenas_) {
      if (AllocatorArena *arena = position.load(std::memory_order_relaxed)) {
        arena->Lock().Unlock();
      }
    }
    pool->lock_.Unlock();
  }
  AllocatorParameters::GlobalLock().Unlock();
}

void AllocatorPool::Unlink() {
  for (AllocatorPool **link = &initialisedPools_; *link != nullptr;
       link = &(*link)->nextInitialised_) {
    if (*link == this) {
      *link = nextInitialised_;
      nextInitialised_ = nullptr;
      return;
    }
  }
}

bool AllocatorPool::Initialise(std::size_t capacity, std::uint32_t maximumArenas) {
  AllocatorParameters::Ensure();
  // Outside the global lock: the system may allocate for the registration.
  RegisterForkHandlersOnce();
  AllocatorLockGuard guard(AllocatorParameters::GlobalLock());
  if (maximumArenas_.load(std::memory_order_relaxed) != 0) {
    return true;
  }
  auto *slot = new (slot_) Platform::ThreadLocalSlot(&AllocatorPool::OnThreadExit);
  if (!slot->IsValid()) {
    slot->~ThreadLocalSlot();
    return false;
  }
  AllocatorArena *first = AllocatorArena::Create(capacity, this);
  if (first == nullptr) {
    slot->~ThreadLocalSlot();
    return false;
  }
  arenas_[0].store(first, std::memory_order_release);
  arenaCount_.store(1, std::memory_order_release);
  if (maximumArenas < 1 || maximumArenas > PoolMaximumArenas) {
    maximumArenas = PoolMaximumArenas;
  }
  maximumArenas_.store(maximumArenas, std::memory_order_release);
  nextInitialised_ = initialisedPools_;
  initialisedPools_ = this;
  return true;
}

void AllocatorPool::Release() {
  {
    AllocatorLockGuard global(AllocatorParameters::GlobalLock());
    Unlink();
    AllocatorLockGuard guard(lock_);
    for (PageHeap *heap : pageHeaps_) {
      if (heap != nullptr) {
        heap->BeginRelease();
      }
    }
    for (ThreadCache *&cache : caches_) {
      if (cache != nullptr) {
        ++cache->frees;
        cache->Flush();
        SetCacheArena(*cache, -1);
        cache->threadId = 0;
        FreeToArena(cache->storage);
        cache = nullptr;
      }
    }
    // Their records lie in arena 0, released below.
    for (PageHeap *&heap : pageHeaps_) {
      if (heap != nullptr) {
        heap->ReleaseAll();
        heap = nullptr;
      }
    }
    for (std::atomic<AllocatorArena *> &position : arenas_) {
      if (AllocatorArena *arena = position.load(std::memory_order_relaxed)) {
        AllocatorArena::Destroy(arena);
        position.store(nullptr, std::memory_order_relaxed);
      }
    }
    arenaCount_.store(0, std::memory_order_relaxed);
    maximumArenas_.store(0, std::memory_order_relaxed);
  }
  Slot().~ThreadLocalSlot();
}

std::uint32_t AllocatorPool::CacheCount() {
  AllocatorLockGuard guard(lock_);
  std::uint32_t count = 0;
  for (ThreadCache *cache : caches_) {
    count += cache != nullptr ? 1 : 0;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Thread state

ThreadCache *AllocatorPool::DefaultCacheOfCaller() { return tDefaultCache; }

// Inline where the entry points ask: one thread-local read for the default pool's threads.
inline AllocatorPool::ThreadState AllocatorPool::CallerState() {
  if (this == &defaultPool_ && tDefaultCache != nullptr) {
    return ThreadState{tDefaultCache, 0};
  }
  return SlotState();
}

AllocatorPool::ThreadState AllocatorPool::SlotState() {
  std::intptr_t value = reinterpret_cast<std::intptr_t>(Slot().Get());
  if (value > 0) {
    if (this == &defaultPool_) {
      tDefaultCache = reinterpret_cast<ThreadCache *>(value);
    }
    return ThreadState{reinterpret_cast<ThreadCache *>(value), 0};
  }
  if (value < 0) {
    return ThreadState{nullptr, std::uint32_t(-value - 1)};
  }
  return CreateThreadState();
}

AllocatorPool::ThreadState AllocatorPool::CreateThreadState() {
  if (tThreadCachesReleased) {
    return ThreadState{nullptr, 0};
  }
  ThreadCache *cache = nullptr;
  {
    AllocatorLockGuard guard(lock_);
    for (std::uint32_t slot = 0; slot < CacheSlots; ++slot) {
      if (caches_[slot] != nullptr) {
        continue;
      }
      AllocatorArena &first = *Arena(0);
      void *storage = nullptr;
      if (void *room = AlignedRecordIn<ThreadCache>(first, storage)) {
        cache = new (room) ThreadCache();
        cache->storage = storage;
        cache->threadId = Platform::CurrentThreadId();
        cache->pool = this;
        cache->slot = slot;
        // No arena until the thread's first request reaches one (AdoptArena).
        SetCacheArena(*cache, -1);
        caches_[slot] = cache;
        if (pageHeaps_[slot] == nullptr) {
          void *heapStorage = nullptr;
          if (void *room = AlignedRecordIn<PageHeap>(first, heapStorage)) {
            pageHeaps_[slot] = new (room) PageHeap(this);
          }
        }
        cache->pages = pageHeaps_[slot];
      }
      break;
    }
  }
  // A thread that cannot keep its value would lose track of its cache: nothing sane is left.
  if (!Slot().Set(cache != nullptr ? static_cast<void *>(cache) : NoCacheValue(0))) {
    std::abort();
  }
  return ThreadState{cache, 0};
}

void AllocatorPool::AdoptArena(ThreadState &state) {
  std::uint32_t sharers = 0;
  bool wantsOwnArena;
  {
    AllocatorLockGuard guard(lock_);
    SetCacheArena(*state.cache, std::int32_t(LeastSharedArena(sharers)));
    wantsOwnArena = sharers != 0 && ArenaCount() < MaximumArenas();
  }
  if (wantsOwnArena) {
    // Threads that share an arena interleave their blocks, and the cache lines they share then
    // travel between processors on every write; a thread whose blocks are freed elsewhere also
    // reclaims them only from an arena of its own. So while the pool may grow, a thread that
    // would share gets an arena of its own rather than waiting until every arena is busy.
    std::uint32_t index;
    if (AllocatorArena *own = AddArena(0, index)) {
      own->Release();
      SetCacheArena(*state.cache, std::int32_t(index));
    }
  }
}

std::uint32_t AllocatorPool::LeastSharedArena(std::uint32_t &sharers) const {
  std::uint32_t users[MaxArenaPositions] = {};
  for (const ThreadCache *cache : caches_) {
    if (cache != nullptr) {
      std::int32_t arena = cache->arena.load(std::memory_order_relaxed);
      if (arena >= 0 && std::uint32_t(arena) < MaxArenaPositions) {
        ++users[arena];
      }
    }
  }
  std::uint32_t best = 0;
  for (std::uint32_t index = 1; index < MaxArenaPositions; ++index) {
    if (Arena(index) != nullptr && users[index] < users[best]) {
      best = index;
    }
  }
  sharers = users[best];
  return best;
}

void AllocatorPool::OnThreadExit(void *threadValue) {
  if (reinterpret_cast<std::intptr_t>(threadValue) <= 0) {
    return;
  }
  tThreadCachesReleased = true;
  ThreadCache *cache = static_cast<ThreadCache *>(threadValue);
  AllocatorPool *pool = cache->pool;
  if (pool == &defaultPool_) {
    tDefaultCache = nullptr;
  }
  cache->Flush();
  {
    AllocatorLockGuard guard(pool->lock_);
    pool->SetCacheArena(*cache, -1);
    pool->caches_[cache->slot] = nullptr;
  }
  FreeToArena(cache->storage);
}

void AllocatorPool::SetCacheArena(ThreadCache &cache, std::int32_t index) const {
  if (cache.arenaTag != 0) {
    Arena(std::uint32_t(cache.arena.load(std::memory_order_relaxed)))->CountPreference(-1);
  }
  cache.arena.store(index, std::memory_order_relaxed);
  AllocatorArena *arena = index >= 0 ? Arena(std::uint32_t(index)) : nullptr;
  cache.arenaTag = arena != nullptr ? arena->Tag() : 0;
  if (arena != nullptr) {
    arena->CountPreference(1);
  }
}

void AllocatorPool::Prefer(ThreadState &state, std::uint32_t arena) {
  if (state.cache != nullptr) {
    SetCacheArena(*state.cache, std::int32_t(arena));
  } else if (!tThreadCachesReleased) {
    if (!Slot().Set(NoCacheValue(arena))) {
      std::abort();
    }
  }
  state.arena = arena;
}

// ---------------------------------------------------------------------------------------------
// Arenas

AllocatorArena *AllocatorPool::LockArena(ThreadState &state, std::size_t size) {
  std::uint32_t preferred = state.cache != nullptr
                                ? std::uint32_t(state.cache->arena.load(std::memory_order_relaxed))
                                : state.arena;
  AllocatorArena *arena = Arena(preferred);
  if (arena == nullptr) {
    preferred = 0;
    arena = Arena(0);
  }
  if (arena->TryAcquire()) {
    return arena;
  }
  // Busy: the first free arena after it, then before it. A thread that moves into an arena
  // another thread prefers makes the two share it for good: their frees and resizes then wait
  // for each other and push more threads to move. So arenas no thread prefers come first, then
  // a new arena while the pool may grow, and only then any free one.
  for (int shared = 0; shared < 2; ++shared) {
    for (std::uint32_t step = 1; step < MaxArenaPositions; ++step) {
      std::uint32_t index = (preferred + step) % MaxArenaPositions;
      AllocatorArena *other = Arena(index);
      if (other != nullptr && (shared != 0 || other->Preferences() == 0) &&
          other->TryAcquire()) {
        Prefer(state, index);
        return other;
      }
    }
    std::uint32_t index;
    if (shared == 0) {
      if (AllocatorArena *fresh = AddArena(size, index)) {
        Prefer(state, index);
        return fresh;
      }
    }
  }
  // All busy and the pool at its maximum: wait for the preferred one.
  arena->Acquire();
  return arena;
}

AllocatorArena *AllocatorPool::AddArena(std::size_t capacity, std::uint32_t &index) {
  if (ArenaCount() >= MaximumArenas()) {
    return nullptr;
  }
  // Created outside the pool's lock: it takes a system call.
  AllocatorArena *fresh = AllocatorArena::Create(capacity, this);
  if (fresh == nullptr) {
    return nullptr;
  }
  {
    AllocatorLockGuard guard(lock_);
    std::uint32_t maximum = MaximumArenas();
    for (index = 0; index < maximum; ++index) {
      if (arenas_[index].load(std::memory_order_relaxed) == nullptr) {
        // Locked before it is published, so that its creator gets the first use.
        fresh->Acquire();
        arenas_[index].store(fresh, std::memory_order_release);
        arenaCount_.fetch_add(1, std::memory_order_release);
        return fresh;
      }
    }
  }
  // The maximum was reached meanwhile.
  AllocatorArena::Destroy(fresh);
  return nullptr;
}

void *AllocatorPool::ArenaAllocate(ThreadState &state, std::size_t size) {
  // A thread takes an arena only once it needs one: a thread that only frees (a consumer) then
  // holds no arena whose blocks it would keep in its cache, away from the thread that made them;
  // every block it frees goes back to its maker through the return lists.
  if (state.cache != nullptr && state.cache->arenaTag == 0) [[unlikely]] {
    AdoptArena(state);
  }
  AllocatorArena *arena = LockArena(state, size);
  // Blocks given back to an arena that no cache reclaims are reused here instead.
  arena->FreeReturned();
  void *block = arena->Allocate(size);
  arena->Release();
  return block;
}

void *AllocatorPool::ArenaAllocateReserved(ThreadState &state, unsigned bin) {
  if (void *block = state.cache->TakeReserved(bin)) {
    return block;
  }
  if (state.cache->arenaTag == 0) [[unlikely]] {
    AdoptArena(state);
  }
  std::size_t size = ThreadCache::BinSize(bin);
  AllocatorArena *arena = LockArena(state, size);
  arena->FreeReturned();
  void *block = arena->Allocate(size);
  if (block != nullptr) {
    for (unsigned extra = ThreadCache::ReservedRun(bin); extra > 1; --extra) {
      void *reserved = arena->Allocate(size);
      if (reserved == nullptr) {
        break;
      }
      state.cache->Reserve(reserved, bin);
    }
  }
  arena->Release();
  return block;
}

void AllocatorPool::FreeCached(ThreadCache &cache, void *block, AllocatorArena *arena,
                               std::size_t usable) {
  // A thread caching blocks of another thread's arena keeps them from that thread, which then
  // takes the locked path for every request (producers whose blocks are freed by consumers):
  // such blocks go back to their arena's return list, which its threads reclaim without a lock.
  std::int32_t preferred = cache.arena.load(std::memory_order_relaxed);
  if (arena == Arena(std::uint32_t(preferred))) {
    cache.Put(block, usable);
  } else {
    cache.SendLater(block, arena, usable);
  }
}

AllocatorArena *AllocatorPool::ArenaTagged(std::uint32_t tag) const {
  for (std::uint32_t index = 0; index < MaxArenaPositions; ++index) {
    AllocatorArena *arena = arenas_[index].load(std::memory_order_acquire);
    if (arena != nullptr && arena->Tag() == tag) {
      return arena;
    }
  }
  return nullptr;
}

bool AllocatorPool::Reclaim(ThreadCache &cache) {
  AllocatorArena *arena = Arena(std::uint32_t(cache.arena.load(std::memory_order_relaxed)));
  void *block = arena != nullptr ? arena->TakeReturned() : nullptr;
  // Both lists use the same links: the page heap's list goes after the arena's.
  void *pageBlocks = cache.pages != nullptr ? cache.pages->TakeReturned() : nullptr;
  if (block == nullptr) {
    block = pageBlocks;
    pageBlocks = nullptr;
  }
  if (block == nullptr) {
    return false;
  }
  while (block != nullptr) {
    auto *returned = static_cast<ReturnedBlock *>(block);
    __builtin_prefetch(returned->ahead, 1);
    void *next = AllocatorArena::NextReturned(block);
    unsigned bin = unsigned(returned->link & AllocatorArena::ReturnedLinkBits);
    if (bin >= ThreadCache::BinCount) [[unlikely]] {
      std::abort(); // a damaged link: stop before it spreads
    }
    cache.PutInBin(block, bin);
    block = next;
    if (block == nullptr) {
      block = pageBlocks;
      pageBlocks = nullptr;
    }
  }
  return true;
}

void *AllocatorPool::PageAllocate(ThreadState &state, unsigned sizeClass) {
  // The thread still takes its arena at its first miss: its larger requests and its statistics
  // name it, as when arenas served every miss.
  if (state.cache->arenaTag == 0) [[unlikely]] {
    AdoptArena(state);
  }
  return state.cache->pages->Allocate(sizeClass);
}

void AllocatorPool::FreePageBlock(ThreadState &state, void *block) {
  SmallPage *page = PageHeap::PageOf(block);
  PageHeap *heap = page->owner;
  if (state.cache != nullptr && heap->Pool() == this) {
    if (heap == state.cache->pages) {
      state.cache->PutInBin(block, page->cacheBin);
    } else {
      state.cache->SendPageLater(block, heap, page->cacheBin);
    }
    return;
  }
  // Without a cache of the block's pool: straight back to its heap, alone.
  auto *returned = static_cast<ReturnedBlock *>(block);
  returned->link = page->cacheBin;
  returned->ahead = nullptr;
  heap->PushReturned(block, block);
}

void AllocatorPool::FreeToArena(void *block) {
  AllocatorArena *arena = AllocatorArena::OwnerOf(block);
  arena->Acquire();
  arena->Free(block);
  arena->Release();
}

// ---------------------------------------------------------------------------------------------
// Entry points

AllocatorPool *PoolCreate(std::size_t capacity, std::uint32_t maximumArenas) noexcept {
  void *record = PoolCalloc(nullptr, 1, sizeof(AllocatorPool));
  if (record == nullptr) {
    return nullptr;
  }
  AllocatorPool *pool = new (record) AllocatorPool();
  if (!pool->Initialise(capacity, maximumArenas)) {
    pool->~AllocatorPool();
    PoolFree(nullptr, record);
    return nullptr;
  }
  return pool;
}

void PoolDestroy(AllocatorPool *pool) noexcept {
  if (pool == nullptr) {
    return; // the default pool lives as long as the process
  }
  pool->Release();
  pool->~AllocatorPool();
  PoolFree(nullptr, pool);
}

namespace {

// A request of 16 to LargestRequest bytes whose look-up in the caller's cache (bin) missed:
// from the blocks other threads gave back, then from an arena.
void *AllocateAfterMiss(AllocatorPool &owner, AllocatorPool::ThreadState &state, std::size_t size,
                        unsigned bin) {
  if (owner.Reclaim(*state.cache)) {
    if (void *block = state.cache->Retake(bin)) {
      return block;
    }
  }
  // The thread's own pages, without a lock: a block of the bin's size while rounding, else the
  // smallest page class that holds the request.
  if (state.cache->pages != nullptr) {
    std::size_t request = state.cache->RoundsRequests() ? ThreadCache::BinSize(bin) : size;
    if (void *block = owner.PageAllocate(state, PageHeap::ClassForSize(request))) {
      return block;
    }
  }
  // Round up so that the block fits its bin when it comes back (while the cache keeps what
  // comes back).
  if (state.cache->RoundsRequests()) {
    return owner.ArenaAllocateReserved(state, bin);
  }
  return owner.ArenaAllocate(state, size);
}

// A request of 16 to LargestRequest bytes from the caller's cache, then as after a miss.
void *AllocateCached(AllocatorPool &owner, AllocatorPool::ThreadState &state, std::size_t size) {
  unsigned bin = ThreadCache::BinForRequest(size);
  if (void *block = state.cache->Take(bin)) {
    return block;
  }
  return AllocateAfterMiss(owner, state, size, bin);
}

// Everything PoolMalloc does not serve from the default pool's cache; out of line so that the
// hit (most requests of the program) saves no registers and sets up no frame. The slow paths are
// noexcept like the entry points: a call that might throw out of a noexcept function cannot be
// a jump, and its caller would keep a frame for it on every path.
[[gnu::noinline]] void *MallocUncached(AllocatorPool *pool, std::size_t size) noexcept {
  if (size >= PoolLargestRequest) {
    return nullptr;
  }
  AllocatorPool &owner = AllocatorPool::Resolve(pool);
  AllocatorPool::ThreadState state = owner.CallerState();
  if (state.cache != nullptr && size <= ThreadCache::LargestRequest) {
    return AllocateCached(owner, state, size);
  }
  return owner.ArenaAllocate(state, size);
}

// A miss in the default pool's cache of the caller, whose look-up is counted already.
[[gnu::noinline]] void *MallocAfterDefaultMiss(ThreadCache *cache, std::size_t size,
                                               unsigned bin) noexcept {
  AllocatorPool::ThreadState state{cache, 0};
  return AllocateAfterMiss(AllocatorPool::Default(), state, size, bin);
}

} // namespace

void *PoolMalloc(AllocatorPool *pool, std::size_t size) noexcept {
  if (size < SmallestRequest) {
    size = SmallestRequest;
  }
  // A thread of the default pool with a cache: one thread-local read, no pool look-up (a cache
  // exists only once the default pool is set up).
  if (pool == nullptr && size <= ThreadCache::LargestRequest) {
    if (ThreadCache *cache = tDefaultCache) {
      unsigned bin = ThreadCache::BinForRequest(size);
      if (void *block = cache->Take(bin)) {
        return block;
      }
      return MallocAfterDefaultMiss(cache, size, bin);
    }
  }
  return MallocUncached(pool, size);
}

void *PoolCalloc(AllocatorPool *pool, std::size_t count, std::size_t size) noexcept {
  std::size_t total;
  if (__builtin_mul_overflow(count, size, &total)) {
    return nullptr;
  }
  void *block = PoolMalloc(pool, total);
  // A region of its own comes zero-filled from the system.
  if (block != nullptr && (PageHeap::Contains(block) || !AllocatorArena::HasOwnRegion(block))) {
    std::memset(block, 0, total);
  }
  return block;
}

namespace {

// Out of line: knowing the size to be at most a cache bin, the compiler would copy with a string
// instruction inline, at half the speed of the C library's copy for blocks of a few kibibytes.
// GCC would still pass the size's range on to an out-of-line copy; clang (the fuzz build) has no
// such pass and no noipa attribute.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void CopyBlock(void *to, const void *from, std::size_t bytes) {
  std::memcpy(to, from, bytes);
}

// A page block has no size word: it stays when it holds the new size and wastes less than half of
// itself (as an arena block does), else it moves through the entry points.
void *ResizePageBlock(AllocatorPool *pool, void *block, std::size_t size) {
  std::size_t usable = PageHeap::PageOf(block)->blockSize;
  if (usable >= size && usable / 2 < size) {
    return block;
  }
  void *fresh = PoolMalloc(pool, size);
  if (fresh != nullptr) {
    CopyBlock(fresh, block, usable < size ? usable : size);
    PoolFree(pool, block);
  }
  return fresh;
}

} // namespace

void *PoolRealloc(AllocatorPool *pool, void *block, std::size_t size) noexcept {
  if (block == nullptr) {
    return PoolMalloc(pool, size);
  }
  if (size >= PoolLargestRequest) {
    return nullptr;
  }
  AllocatorPool &owner = AllocatorPool::Resolve(pool);
  if (size < SmallestRequest) {
    size = SmallestRequest;
  }
  if (PageHeap::Contains(block)) {
    return ResizePageBlock(pool, block, size);
  }
  std::size_t head = AllocatorArena::HeadWord(block);
  std::size_t usable = AllocatorArena::UsableFromHead(head);
  // A block that holds the new size and wastes less than half of itself stays: no copy, no
  // look-up, no lock (a cached block would have been up to twice the request as well). At most
  // two granularity units stay unused, the bound under which a block with a region of its own
  // stays in place anyway, so that a large shrink still gives its memory back.
  if (usable >= size && usable / 2 < size &&
      usable - size <= 2 * AllocatorParameters::Granularity()) {
    return block;
  }
  AllocatorPool::ThreadState state = owner.CallerState();
  if (state.cache != nullptr && size <= ThreadCache::LargestRequest) {
    if (void *fresh = state.cache->Take(ThreadCache::BinForRequest(size))) {
      CopyBlock(fresh, block, usable < size ? usable : size);
      // The old block's arena from the tag in its size word, as on free: its footer stays unread.
      std::uint32_t tag = AllocatorArena::TagFromHead(head);
      AllocatorArena *arena = usable != 0 && usable <= ThreadCache::LargestResizedBlock
                                  ? owner.ArenaTagged(tag)
                                  : nullptr;
      if (arena != nullptr) {
        owner.FreeCached(*state.cache, block, arena, usable);
      } else {
        AllocatorPool::FreeToArena(block);
      }
      return fresh;
    }
  }
  AllocatorArena *arena = AllocatorArena::OwnerOf(block);
  arena->Acquire();
  void *resized = arena->Reallocate(block, size);
  arena->Release();
  return resized;
}

namespace {

// Everything PoolFree does not put straight into the default pool's cache; out of line so that
// the common free saves no registers and sets up no frame.
[[gnu::noinline]] void FreeUncached(AllocatorPool *pool, void *block) noexcept {
  if (PageHeap::Contains(block)) {
    AllocatorPool &owner = AllocatorPool::Resolve(pool);
    AllocatorPool::ThreadState state = owner.CallerState();
    owner.FreePageBlock(state, block);
    return;
  }
  // A consumer freeing one producer's blocks in a row: no look-up of the arena by its tag.
  if (pool == nullptr) {
    if (ThreadCache *cache = tDefaultCache) {
      std::size_t head = AllocatorArena::HeadWord(block);
      std::size_t usable = AllocatorArena::UsableFromHead(head);
      if (usable != 0 && usable <= ThreadCache::LargestFreedBlock &&
          cache->SendLaterToSameArena(block, AllocatorArena::TagFromHead(head), usable)) {
        return;
      }
    }
  }
  AllocatorPool &owner = AllocatorPool::Resolve(pool);
  AllocatorPool::ThreadState state = owner.CallerState();
  std::size_t head = AllocatorArena::HeadWord(block);
  std::size_t usable = AllocatorArena::UsableFromHead(head);
  // Only blocks of this pool's own arenas may wait in its caches: another pool may be destroyed
  // (a thread heap ends with its thread) while its block sits here.
  if (state.cache != nullptr && usable != 0 && usable <= ThreadCache::LargestFreedBlock) {
    // A block of the thread's own arena is known by its size word: no footer read. The footer of
    // the first block of each run that ageing gives back to an arena is checked then.
    std::uint32_t tag = AllocatorArena::TagFromHead(head);
    if (tag == state.cache->arenaTag) {
      state.cache->Put(block, usable);
      return;
    }
    // A block of another arena of this pool (freed by a consumer, mostly) is known by its tag
    // among the pool's few arenas: its footer, on a line another processor last wrote, is left.
    if (AllocatorArena *arena = owner.ArenaTagged(tag)) {
      owner.FreeCached(*state.cache, block, arena, usable);
      return;
    }
  }
  AllocatorPool::FreeToArena(block);
}

} // namespace

void PoolFree(AllocatorPool *pool, void *block) noexcept {
  if (block == nullptr) {
    return;
  }
  // A thread of the default pool with a cache, freeing a block of its own arena: one size word
  // read, one thread-local read, no pool look-up.
  if (pool == nullptr) {
    if (ThreadCache *cache = tDefaultCache) {
      // A block of the thread's own pages: its bin from the page's header, a line the thread
      // uses all the time; the block's own line is only written.
      if (PageHeap::Contains(block)) {
        SmallPage *page = PageHeap::PageOf(block);
        if (page->owner == cache->pages) {
          cache->PutInBin(block, page->cacheBin);
          return;
        }
      } else {
        std::size_t head = AllocatorArena::HeadWord(block);
        std::size_t usable = AllocatorArena::UsableFromHead(head);
        if (usable != 0 && usable <= ThreadCache::LargestFreedBlock &&
            AllocatorArena::TagFromHead(head) == cache->arenaTag) {
          cache->Put(block, usable);
          return;
        }
      }
    }
  }
  FreeUncached(pool, block);
}

// ---------------------------------------------------------------------------------------------
// Test hooks

std::uint32_t PoolArenaCount(AllocatorPool *pool) {
  return AllocatorPool::Resolve(pool).ArenaCount();
}

bool PoolHoldArena(AllocatorPool *pool, std::uint32_t index) {
  AllocatorArena *arena = AllocatorPool::Resolve(pool).Arena(index);
  if (arena == nullptr) {
    return false;
  }
  arena->Lock().Lock();
  return true;
}

void PoolReleaseArena(AllocatorPool *pool, std::uint32_t index) {
  if (AllocatorArena *arena = AllocatorPool::Resolve(pool).Arena(index)) {
    arena->Lock().Unlock();
  }
}

PoolThreadCacheStatistics PoolGetThreadCacheStatistics(AllocatorPool *pool) {
  AllocatorPool::ThreadState state = AllocatorPool::Resolve(pool).CallerState();
  PoolThreadCacheStatistics statistics{};
  if (const ThreadCache *cache = state.cache) {
    statistics.hasCache = true;
    statistics.arena = cache->arena.load(std::memory_order_relaxed);
    statistics.threadId = cache->threadId;
    statistics.allocations = cache->allocations;
    statistics.frees = cache->frees;
    statistics.hits = cache->hits;
    statistics.bytesCached = cache->bytesCached;
  } else {
    statistics.arena = std::int32_t(state.arena);
  }
  return statistics;
}

std::size_t PoolCachedBlocks(AllocatorPool *pool, unsigned bin, void **blocks,
                             std::size_t capacity) {
  AllocatorPool::ThreadState state = AllocatorPool::Resolve(pool).CallerState();
  std::size_t count = 0;
  if (state.cache != nullptr && bin < ThreadCache::BinCount) {
    for (CachedBlock *block = state.cache->bins[bin]; block != nullptr; block = block->older) {
      if (count < capacity) {
        blocks[count] = block;
      }
      ++count;
    }
  }
  return count;
}

std::uint64_t PoolArenaLockCount(AllocatorPool *pool) {
  AllocatorPool &owner = AllocatorPool::Resolve(pool);
  std::uint64_t count = 0;
  for (std::uint32_t index = 0; AllocatorArena *arena = owner.Arena(index); ++index) {
    count += arena->Acquisitions();
  }
  return count;
}

std::uint32_t PoolCacheCount(AllocatorPool *pool) {
  return AllocatorPool::Resolve(pool).CacheCount();
}

std::size_t PoolUsableSize(const void *block) {
  if (PageHeap::Contains(block)) {
    return PageHeap::PageOf(block)->blockSize;
  }
  return AllocatorArena::UsableSize(block);
}

} // namespace Qelvane
