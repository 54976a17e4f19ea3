// Batch storage of the long-lived (pooled) function results: blocks in 48 size classes whose
// capacities alternate one and a half times and twice a power of two, kept on lock-free free lists
// once released. Blocks are never given back to the heap while the allocator lives, so after
// warm-up a batch result never reaches the heap, and a resize within its class keeps its block.
// Made by the cluster start-up before any expression is typed and destroyed by its clean-up, when
// no result may be alive any more.
#pragma once

#include "core/memory/Singleton.h"
#include "evaluable/EvaluableMemory.h"

#include <atomic>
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

  // One block of a size class and the result it serves.
  struct TEntry {
    TEntry *Next = nullptr;
    TAbstractFunctionResult *Owner = nullptr;
    std::uint32_t SizeClass = 0;
    std::uint32_t Capacity = 0;
    void *Block = nullptr;

    QEL_EVALUABLE_POOL_ALLOCATION(sizeof(TEntry), ::Qelvane::TPoolAllocation<TEntry>)
  };

  // The size class and capacity of a request.
  struct TSizeClass {
    std::uint32_t Index;
    std::uint64_t Capacity;
  };
  // The smallest class that holds bytes; an index of SizeClassCount or more when none does.
  static TSizeClass ComputeSizeClass(std::uint64_t bytes);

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
  // Puts the entry back on the free list of its class. Any thread.
  void Release(TAbstractFunctionResult *owner, TEntry *entry);

  // Sum of the capacities of the entries given to results.
  std::int64_t GetBytesInUse() const { return BytesInUse.load(std::memory_order_relaxed); }
  // Sum of the capacities of the entries on the free lists.
  std::int64_t GetBytesFree() const { return BytesFree.load(std::memory_order_relaxed); }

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

  TEntry *Pop(std::uint32_t sizeClass);
  void Push(TEntry *entry);
  static TEntry *NewEntry(const TSizeClass &sizeClass);

  TPaddedHead Heads[SizeClassCount] = {};
  std::atomic<std::int64_t> BytesInUse{0};
  std::atomic<std::int64_t> BytesFree{0};
};

} // namespace Qelvane::Evaluable
