// Batch storage of the long-lived (pooled) function results: blocks in 48 size classes whose
// capacities alternate one and a half times and twice a power of two, kept on lock-free free lists
// once released. Blocks are never given back to the heap while the allocator lives, so after
// warm-up a batch result never reaches the heap, and a resize within its class keeps its block.
// Each thread keeps a few free entries of each class (up to a byte budget) in front of the shared
// lists and moves them in batches, so that evaluation threads working side by side rarely touch a
// shared cache line; a thread that ends gives its entries back to the shared lists.
// Made by the cluster start-up before any expression is typed and destroyed by its clean-up, when
// no result may be alive any more.
#pragma once

#include "core/memory/Singleton.h"
#include "evaluable/EvaluableMemory.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractFunctionResult;

class TChunkAllocatorForEvaluableFunctionResult final
    : public Meta::TSingleton<TChunkAllocatorForEvaluableFunctionResult, 0> {
public:
  // Classes 0 to 47: the largest, 47, holds 3 x 2^22 bytes, beyond which batches never grow.
  static constexpr std::uint32_t SizeClassCount = 48;
  // Blocks start on this boundary: results copy plain values with aligned 16-byte moves.
  static constexpr std::uint32_t BlockAlignment = 16;

  // Processor cache line: the size of an entry.
  static constexpr std::size_t EntryLineSize = 64;

  // One block of a size class and the result it serves.
  struct TEntry {
    TEntry *Next = nullptr;
    TAbstractFunctionResult *Owner = nullptr;
    std::uint32_t SizeClass = 0;
    std::uint32_t Capacity = 0;
    void *Block = nullptr;
    // Fills the entry to a cache line (the entry pool's chunks start on one): entries move between
    // threads, and neighbours written by two threads would bounce their shared line between them.
    unsigned char LinePadding[EntryLineSize - 3 * sizeof(void *) - 2 * sizeof(std::uint32_t)];

    QEL_EVALUABLE_POOL_ALLOCATION(sizeof(TEntry), ::Qelvane::TPoolAllocation<TEntry>)
  };
  static_assert(sizeof(TEntry) == EntryLineSize, "an entry fills exactly one cache line");

  // The size class and capacity of a request.
  struct TSizeClass {
    std::uint32_t Index;
    std::uint64_t Capacity;
  };
  // The smallest class that holds bytes; an index of SizeClassCount or more when none does.
  // Inline and without a data-dependent branch: it runs on every request, with mixed sizes.
  static constexpr TSizeClass ComputeSizeClass(std::uint64_t bytes) {
    if (bytes < 3) {
      return {std::uint32_t(bytes), bytes};
    }
    const std::uint32_t k = std::uint32_t(std::bit_width(bytes - 1) - 1);
    const std::uint64_t threeHalves = std::uint64_t(3) << (k - 1);
    const bool twice = bytes > threeHalves;
    // 2 << k rather than 1 << (k + 1): no shift by 64 for requests near 2^64, which have no class.
    return {2 * k + 1 + std::uint32_t(twice), twice ? std::uint64_t(2) << k : threeHalves};
  }

  TChunkAllocatorForEvaluableFunctionResult();
  // Frees every entry on the free lists with its block; entries held by results are not seen.
  ~TChunkAllocatorForEvaluableFunctionResult();

  // Makes the allocator (start-up), once; answers it.
  static TChunkAllocatorForEvaluableFunctionResult &Create();
  // Destroys the allocator (clean-up); nothing when there is none.
  static void Destroy();
  // The allocator, which must exist.
  static TChunkAllocatorForEvaluableFunctionResult &Get() { return *GetInstance(); }

  // The entry whose block now serves owner for bytes: held itself when its class fits, else a
  // free or new entry of the class, held being released then. Values are never carried over.
  // Throws std::bad_alloc above the largest class or when memory runs out; held stays held.
  TEntry *Acquire(std::uint64_t bytes, TAbstractFunctionResult *owner, TEntry *held);
  // Puts the entry back among the free entries of its class (the calling thread's first, LIFO).
  // Any thread.
  void Release(TAbstractFunctionResult *owner, TEntry *entry);

  // Sum of the capacities of the entries given to results. Exact once the Acquire and Release
  // calls that happened before the query are done; calls running meanwhile may or may not count.
  std::int64_t GetBytesInUse() const;
  // Sum of the capacities of the free entries, on the shared lists and in threads' caches; same
  // exactness as GetBytesInUse.
  std::int64_t GetBytesFree() const;

  // A thread's own free entries and its share of the bytes in use (defined with the allocator).
  struct TThreadCache;

private:
  // A free-list head and its change counter, swapped as one 16-byte unit like the lock-free block
  // pools' heads: a reused entry address never passes for the old one.
  struct alignas(16) THead {
    TEntry *First;
    std::uint64_t Tag;
  };
  // One head per cache line: threads working on different classes do not slow each other down.
  struct alignas(64) TPaddedHead {
    THead Head;
  };

  // Takes up to maxCount entries off the class's shared list as one chain ending in null; null
  // when the list is empty.
  TEntry *Pop(std::uint32_t sizeClass, std::uint32_t maxCount, std::uint32_t &count);
  // Puts the chain first..last (all of one class) on its shared list at once.
  void Push(TEntry *first, TEntry *last);
  // A new entry with a new block of the class; the block counted in the owned bytes.
  TEntry *NewEntry(const TSizeClass &sizeClass);

  // The calling thread's cache bound to this allocator (bound now when it was not); null once the
  // thread has ended its caches.
  TThreadCache *CacheOfThisThread();
  TThreadCache *AttachCache(TThreadCache &cache);
  // Moves a cache's entries to the shared lists and its shares into the totals, and unbinds it.
  // Under the cache registry lock.
  void DetachCache(TThreadCache &cache);
  // Acquire when the thread's class cache is empty or unbound: refill, shared list or new entry.
  TEntry *AcquireUncached(std::uint32_t sizeClass, std::uint64_t capacity,
                          TAbstractFunctionResult *owner);
  // Acquire for an owner that holds an entry.
  TEntry *AcquireReplacing(const TSizeClass &sizeClass, TAbstractFunctionResult *owner,
                           TEntry *held);
  // Release when the thread's cache is unbound: binds it, or uses the shared list.
  void ReleaseUncached(TEntry *entry);
  // Sends the older part of an overfull class cache to the shared list.
  void SpillCached(TThreadCache &cache, std::uint32_t sizeClass);
  // The bytes in use, under the cache registry lock.
  std::int64_t BytesInUseLocked() const;

  TPaddedHead Heads[SizeClassCount] = {};
  // Bytes in use not held as a bound cache's share: cacheless calls and detached caches' shares.
  std::atomic<std::int64_t> BytesInUse{0};
  // Sum of the capacities of every entry made and not yet destroyed: in use plus free.
  std::atomic<std::int64_t> BytesOwned{0};
  // The caches bound to this allocator, linked through their own fields; under the registry lock.
  TThreadCache *FirstCache = nullptr;
};

} // namespace Qelvane::Evaluable
