#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"

#include "core/memory/Allocation.h"
#include "core/memory/AllocatorLock.h"
#include "core/platform/Thread.h"

#include <array>
#include <cstring>
#include <new>

#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "The chunk allocator needs a 16-byte compare-and-swap (build with -mcx16)"
#endif

namespace Qelvane::Evaluable {

using TChunkAllocator = TChunkAllocatorForEvaluableFunctionResult;

// The class lists a thread keeps, its share of the bytes in use and its place in the registry.
// Only its thread touches the lists and writes the share, except the registry-locked detach
// (thread end, allocator destruction, where no other call may run on the allocator any more).
struct TChunkAllocator::TThreadCache {
  // A stack of free entries of one class, linked through their next fields.
  struct TClassCache {
    TEntry *First = nullptr;
    std::uint32_t Count = 0;
  };

  // Runs at the end of its thread: gives the thread's entries back and stops its caching.
  struct TThreadEnd {
    ~TThreadEnd();
  };

  // The allocator whose entries the cache holds, null when unbound; changed under the registry
  // lock, read by the cache's thread on every call.
  std::atomic<TChunkAllocator *> Allocator{nullptr};
  // Links of the allocator's cache list; under the registry lock.
  TThreadCache *Previous = nullptr;
  TThreadCache *Next = nullptr;
  // Change to the bytes in use made through this cache, not yet folded into the allocator's
  // total; written by the thread alone (plain load and store), read by the queries.
  std::atomic<std::int64_t> BytesInUseShare{0};
  // Set once the thread has given its entries back: later calls (other end-of-thread clean-ups)
  // work on the shared lists, as nothing would hand a new cache back.
  bool Ended = false;
  TClassCache Classes[SizeClassCount];

  // Only this thread writes its share: no locked instruction, no shared cache line.
  void AddInUse(std::int64_t bytes) {
    BytesInUseShare.store(BytesInUseShare.load(std::memory_order_relaxed) + bytes,
                          std::memory_order_relaxed);
  }
};

namespace {

using TChunkHeadWord __attribute__((may_alias)) = unsigned __int128;

// Entries live as long as the allocator, so a link read from an entry that another thread has just
// popped is stale, never dangling: the tag makes the swap using it fail.
TChunkAllocator::TEntry *ChunkEntryNext(TChunkAllocator::TEntry *entry) {
  return __atomic_load_n(&entry->Next, __ATOMIC_RELAXED);
}

void ChunkEntrySetNext(TChunkAllocator::TEntry *entry, TChunkAllocator::TEntry *next) {
  __atomic_store_n(&entry->Next, next, __ATOMIC_RELAXED);
}

// Swaps a 16-byte list head from seen to next; false when another thread changed it first.
bool ChunkSwapHead(void *head, const void *seen, const void *next) {
  TChunkHeadWord before;
  TChunkHeadWord after;
  std::memcpy(&before, seen, sizeof(before));
  std::memcpy(&after, next, sizeof(after));
  return __sync_bool_compare_and_swap(static_cast<TChunkHeadWord *>(head), before, after);
}

// The capacity of a class, the inverse of ComputeSizeClass.
constexpr std::uint64_t ChunkClassCapacity(std::uint32_t sizeClass) {
  if (sizeClass < 3) {
    return sizeClass;
  }
  const std::uint32_t k = (sizeClass - 1) / 2;
  return sizeClass % 2 == 1 ? std::uint64_t(3) << (k - 1) : std::uint64_t(1) << (k + 1);
}

// Entries a thread keeps of a small class: a batch (half of it) then moves to or from the shared
// list about once in sixteen calls of a class, so the shared heads are rarely contended.
constexpr std::uint64_t ChunkCacheMaxEntries = 32;
// Bytes of blocks a thread keeps per class: larger classes keep fewer entries, those above 32 KiB
// none beyond the call in progress, so an idle thread never sits on much memory.
constexpr std::uint64_t ChunkCacheBytesPerClass = 32 * 1024;

constexpr std::array<std::uint32_t, TChunkAllocator::SizeClassCount> ChunkCacheLimits = [] {
  std::array<std::uint32_t, TChunkAllocator::SizeClassCount> limits{};
  for (std::uint32_t sizeClass = 0; sizeClass < limits.size(); ++sizeClass) {
    const std::uint64_t capacity = ChunkClassCapacity(sizeClass);
    const std::uint64_t fit = ChunkCacheBytesPerClass / (capacity != 0 ? capacity : 1);
    limits[sizeClass] = std::uint32_t(fit < ChunkCacheMaxEntries ? fit : ChunkCacheMaxEntries);
  }
  return limits;
}();

constinit thread_local TChunkAllocator::TThreadCache ChunkThreadCache;

// Guards the binding of caches to allocators: taken when a thread binds its cache or ends, when
// the allocator is destroyed and by the total queries, never on the common paths. Constant
// initialised, so threads ending during the program's exit still find it.
constinit AllocatorLock ChunkCacheRegistryLock;

} // namespace

TChunkAllocator::TThreadCache::TThreadEnd::~TThreadEnd() {
  AllocatorLockGuard lock(ChunkCacheRegistryLock);
  TThreadCache &cache = ChunkThreadCache;
  cache.Ended = true;
  if (TChunkAllocator *allocator = cache.Allocator.load(std::memory_order_relaxed)) {
    allocator->DetachCache(cache);
  }
}

TChunkAllocator::TChunkAllocatorForEvaluableFunctionResult()
    : Meta::TSingleton<TChunkAllocatorForEvaluableFunctionResult, 0>(this) {}

TChunkAllocator::~TChunkAllocatorForEvaluableFunctionResult() {
  {
    AllocatorLockGuard lock(ChunkCacheRegistryLock);
    while (FirstCache != nullptr) {
      DetachCache(*FirstCache);
    }
  }
  for (std::uint32_t sizeClass = 0; sizeClass < SizeClassCount; ++sizeClass) {
    std::uint32_t count = 0;
    while (TEntry *entry = Pop(sizeClass, 1, count)) {
      BytesOwned.fetch_sub(entry->Capacity, std::memory_order_relaxed);
      Qelvane_freeAligned(entry->Block);
      AddEvaluableMemoryBytes(-std::int64_t(entry->Capacity));
      delete entry;
    }
  }
}

TChunkAllocator &TChunkAllocator::Create() {
  if (GetInstance() == nullptr) {
    new TChunkAllocatorForEvaluableFunctionResult();
  }
  return *GetInstance();
}

void TChunkAllocator::Destroy() {
  delete GetInstance();
}

TChunkAllocator::TEntry *TChunkAllocator::Pop(std::uint32_t sizeClass, std::uint32_t maxCount,
                                              std::uint32_t &count) {
  THead &head = Heads[sizeClass].Head;
  for (;;) {
    THead seen;
    seen.Tag = __atomic_load_n(&head.Tag, __ATOMIC_ACQUIRE);
    seen.First = __atomic_load_n(&head.First, __ATOMIC_ACQUIRE);
    if (seen.First == nullptr) {
      count = 0;
      return nullptr;
    }
    // While the tag stays, nobody has popped any of these entries, so their links still hold.
    TEntry *last = seen.First;
    std::uint32_t taken = 1;
    for (TEntry *next; taken < maxCount && (next = ChunkEntryNext(last)) != nullptr; ++taken) {
      last = next;
    }
    const THead next{ChunkEntryNext(last), seen.Tag + 1};
    if (ChunkSwapHead(&head, &seen, &next)) {
      ChunkEntrySetNext(last, nullptr);
      count = taken;
      return seen.First;
    }
    Platform::SpinPause();
  }
}

void TChunkAllocator::Push(TEntry *first, TEntry *last) {
  THead &head = Heads[first->SizeClass].Head;
  for (;;) {
    THead seen;
    seen.Tag = __atomic_load_n(&head.Tag, __ATOMIC_ACQUIRE);
    seen.First = __atomic_load_n(&head.First, __ATOMIC_ACQUIRE);
    ChunkEntrySetNext(last, seen.First);
    const THead next{first, seen.Tag + 1};
    if (ChunkSwapHead(&head, &seen, &next)) {
      return;
    }
    Platform::SpinPause();
  }
}

TChunkAllocator::TEntry *TChunkAllocator::NewEntry(const TSizeClass &sizeClass) {
  TEntry *entry = new TEntry;
  entry->SizeClass = sizeClass.Index;
  entry->Capacity = std::uint32_t(sizeClass.Capacity);
  AddEvaluableMemoryBytes(std::int64_t(sizeClass.Capacity));
  BytesOwned.fetch_add(std::int64_t(sizeClass.Capacity), std::memory_order_relaxed);
  try {
    // An empty class still gets a real block, so a block pointer always means storage.
    entry->Block = Qelvane_mallocAligned(BlockAlignment,
                                         sizeClass.Capacity != 0 ? sizeClass.Capacity : 1);
  } catch (...) {
    BytesOwned.fetch_sub(std::int64_t(sizeClass.Capacity), std::memory_order_relaxed);
    AddEvaluableMemoryBytes(-std::int64_t(sizeClass.Capacity));
    delete entry;
    throw;
  }
  return entry;
}

TChunkAllocator::TThreadCache *TChunkAllocator::CacheOfThisThread() {
  TThreadCache &cache = ChunkThreadCache;
  if (cache.Allocator.load(std::memory_order_acquire) == this) [[likely]] {
    return &cache;
  }
  return AttachCache(cache);
}

TChunkAllocator::TThreadCache *TChunkAllocator::AttachCache(TThreadCache &cache) {
  if (cache.Ended) {
    return nullptr;
  }
  // Made on the thread's first binding; its destruction at the thread's end gives the entries back.
  [[maybe_unused]] static thread_local TThreadCache::TThreadEnd threadEnd;
  AllocatorLockGuard lock(ChunkCacheRegistryLock);
  if (TChunkAllocator *previous = cache.Allocator.load(std::memory_order_relaxed)) {
    previous->DetachCache(cache);
  }
  cache.Previous = nullptr;
  cache.Next = FirstCache;
  if (FirstCache != nullptr) {
    FirstCache->Previous = &cache;
  }
  FirstCache = &cache;
  cache.Allocator.store(this, std::memory_order_release);
  return &cache;
}

void TChunkAllocator::DetachCache(TThreadCache &cache) {
  for (TThreadCache::TClassCache &list : cache.Classes) {
    if (list.First != nullptr) {
      TEntry *last = list.First;
      while (TEntry *next = ChunkEntryNext(last)) {
        last = next;
      }
      Push(list.First, last);
      list = {};
    }
  }
  BytesInUse.fetch_add(cache.BytesInUseShare.exchange(0, std::memory_order_relaxed),
                       std::memory_order_relaxed);
  (cache.Previous != nullptr ? cache.Previous->Next : FirstCache) = cache.Next;
  if (cache.Next != nullptr) {
    cache.Next->Previous = cache.Previous;
  }
  cache.Previous = nullptr;
  cache.Next = nullptr;
  cache.Allocator.store(nullptr, std::memory_order_release);
}

void TChunkAllocator::SpillCached(TThreadCache &cache, std::uint32_t sizeClass) {
  TThreadCache::TClassCache &list = cache.Classes[sizeClass];
  // The most recently released entries stay: their blocks are the likeliest still in the
  // processor's cache.
  const std::uint32_t keep = ChunkCacheLimits[sizeClass] / 2;
  TEntry *lastKept = nullptr;
  TEntry *first = list.First;
  for (std::uint32_t kept = 0; kept < keep; ++kept) {
    lastKept = first;
    first = ChunkEntryNext(first);
  }
  TEntry *last = first;
  while (TEntry *next = ChunkEntryNext(last)) {
    last = next;
  }
  if (lastKept != nullptr) {
    ChunkEntrySetNext(lastKept, nullptr);
  } else {
    list.First = nullptr;
  }
  list.Count = keep;
  Push(first, last);
}

TChunkAllocator::TEntry *TChunkAllocator::AcquireUncached(std::uint32_t sizeClass,
                                                          std::uint64_t capacity,
                                                          TAbstractFunctionResult *owner) {
  TThreadCache *cache = CacheOfThisThread();
  std::uint32_t count = 0;
  // One entry for the caller and up to half a class cache for the calls to come, in one swap.
  TEntry *entry = Pop(sizeClass, cache != nullptr ? ChunkCacheLimits[sizeClass] / 2 + 1 : 1, count);
  if (entry == nullptr) {
    entry = NewEntry({sizeClass, capacity});
  } else if (cache != nullptr) {
    TThreadCache::TClassCache &list = cache->Classes[sizeClass];
    list.First = ChunkEntryNext(entry);
    list.Count = count - 1;
    ChunkEntrySetNext(entry, nullptr);
  }
  if (cache != nullptr) {
    cache->AddInUse(std::int64_t(capacity));
  } else {
    BytesInUse.fetch_add(std::int64_t(capacity), std::memory_order_relaxed);
  }
  entry->Owner = owner;
  return entry;
}

TChunkAllocator::TEntry *TChunkAllocator::Acquire(std::uint64_t bytes,
                                                  TAbstractFunctionResult *owner, TEntry *held) {
  const TSizeClass sizeClass = ComputeSizeClass(bytes);
  if (held != nullptr) {
    return AcquireReplacing(sizeClass, owner, held);
  }
  // Past the last list there is no class: refused before anything changes.
  if (sizeClass.Index >= SizeClassCount) [[unlikely]] {
    ThrowBadAlloc(bytes);
  }
  TThreadCache &cache = ChunkThreadCache;
  if (cache.Allocator.load(std::memory_order_acquire) == this) [[likely]] {
    TThreadCache::TClassCache &list = cache.Classes[sizeClass.Index];
    if (TEntry *entry = list.First; entry != nullptr) [[likely]] {
      list.First = ChunkEntryNext(entry);
      --list.Count;
      ChunkEntrySetNext(entry, nullptr);
      cache.AddInUse(std::int64_t(sizeClass.Capacity));
      entry->Owner = owner;
      return entry;
    }
  }
  return AcquireUncached(sizeClass.Index, sizeClass.Capacity, owner);
}

TChunkAllocator::TEntry *TChunkAllocator::AcquireReplacing(const TSizeClass &sizeClass,
                                                           TAbstractFunctionResult *owner,
                                                           TEntry *held) {
  if (held->SizeClass == sizeClass.Index) {
    return held;
  }
  if (sizeClass.Index >= SizeClassCount) {
    ThrowBadAlloc(sizeClass.Capacity);
  }
  // The held entry goes back only once the new one is there: a failed request leaves the caller
  // with what it held. The capacity asks for the same class as the request.
  TEntry *entry = Acquire(sizeClass.Capacity, owner, nullptr);
  Release(held->Owner, held);
  return entry;
}

void TChunkAllocator::ReleaseUncached(TEntry *entry) {
  if (AttachCache(ChunkThreadCache) != nullptr) {
    Release(nullptr, entry);
    return;
  }
  BytesInUse.fetch_sub(entry->Capacity, std::memory_order_relaxed);
  Push(entry, entry);
}

void TChunkAllocator::Release(TAbstractFunctionResult *, TEntry *entry) {
  entry->Owner = nullptr;
  TThreadCache &cache = ChunkThreadCache;
  if (cache.Allocator.load(std::memory_order_acquire) != this) [[unlikely]] {
    ReleaseUncached(entry);
    return;
  }
  cache.AddInUse(-std::int64_t(entry->Capacity));
  TThreadCache::TClassCache &list = cache.Classes[entry->SizeClass];
  ChunkEntrySetNext(entry, list.First);
  list.First = entry;
  if (++list.Count > ChunkCacheLimits[entry->SizeClass]) [[unlikely]] {
    SpillCached(cache, entry->SizeClass);
  }
}

std::int64_t TChunkAllocator::GetBytesInUse() const {
  AllocatorLockGuard lock(ChunkCacheRegistryLock);
  return BytesInUseLocked();
}

std::int64_t TChunkAllocator::GetBytesFree() const {
  AllocatorLockGuard lock(ChunkCacheRegistryLock);
  // Every entry the allocator made is either given to a result or free.
  return BytesOwned.load(std::memory_order_relaxed) - BytesInUseLocked();
}

std::int64_t TChunkAllocator::BytesInUseLocked() const {
  std::int64_t bytes = BytesInUse.load(std::memory_order_relaxed);
  for (const TThreadCache *cache = FirstCache; cache != nullptr; cache = cache->Next) {
    bytes += cache->BytesInUseShare.load(std::memory_order_relaxed);
  }
  return bytes;
}

} // namespace Qelvane::Evaluable
