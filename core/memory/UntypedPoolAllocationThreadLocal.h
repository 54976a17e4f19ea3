// The untyped pool kind that gives every thread its own block pool, found through a thread-local
// slot, so that objects made in bulk on several threads never share a free list or a lock; only
// the live-block count is shared (atomic).
//
// A block may be freed on another thread than the one that took it: it then joins the freeing
// thread's list. So that such a block never outlives its chunk, a thread's block pool is not
// destroyed when the thread ends: it is retired to the shared pool, which hands it to the next
// thread that needs one and frees the retired pools, chunks and all, when it dies itself.
#pragma once

#include "core/memory/BlockPool.h"
#include "core/memory/MemoryDomain.h"
#include "core/memory/UntypedPoolAllocation.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

namespace Detail {

// The per-thread pools of one thread-local pool kind; the untyped template adds the live count.
class TThreadLocalPoolSet {
public:
  // One thread's block pool, kept in that thread's slot.
  class TThreadLocalPool final : public TThreadLocalObject {
  public:
    TThreadLocalPool(TThreadLocalPoolSet *owner, TBlockPool *pool) : Owner(owner), Pool(pool) {}
    // Retires the block pool to its set, or destroys it when the set is gone.
    ~TThreadLocalPool() override;
    TThreadLocalPool(const TThreadLocalPool &) = delete;
    TThreadLocalPool &operator=(const TThreadLocalPool &) = delete;

    // The thread's block pool.
    TBlockPool &GetBlockPool() { return *Pool; }

  private:
    friend class TThreadLocalPoolSet;
    TThreadLocalPoolSet *Owner;
    TBlockPool *Pool;
  };

  // Reserves a thread-local slot (empty name). Throws when the thread-local storage is missing or
  // full.
  TThreadLocalPoolSet(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain);
  // Frees the retired block pools; the pools of threads still running are left to those threads.
  ~TThreadLocalPoolSet();
  TThreadLocalPoolSet(const TThreadLocalPoolSet &) = delete;
  TThreadLocalPoolSet &operator=(const TThreadLocalPoolSet &) = delete;

  // The calling thread's block pool, made (or taken over from a thread that ended) on first use.
  // Throws when the thread is not registered with the thread-local storage.
  TBlockPool &GetThreadPool() {
    auto *pool = TThreadLocalObject::Get<TThreadLocalPool>(Slot);
    return pool != nullptr ? pool->GetBlockPool() : CreateThreadPool();
  }

  // Bytes per block.
  std::uint32_t GetBlockSize() const { return BlockSize; }
  // The thread-local slot of this pool kind.
  std::uint32_t GetSlot() const { return Slot; }
  // Block pools left by threads that ended, waiting for a new thread.
  std::uint32_t GetRetiredPoolCount() const;

private:
  TBlockPool &CreateThreadPool();
  void Retire(TThreadLocalPool *pool);

  std::uint32_t BlockSize;
  std::uint32_t Slot;
  Domain::TMemoryDomainTag *MemoryDomain;
  mutable TCriticalSection Lock;
  // Per-thread pools alive in some thread's slot, and pools whose thread ended.
  evector<TThreadLocalPool *> Living;
  evector<TBlockPool *> Retired;
};

} // namespace Detail

template <class D = Domain::TMemoryDomainTag>
class TUntypedPoolAllocationThreadLocal : private Detail::TThreadLocalPoolSet {
public:
  using TThreadLocalPool = Detail::TThreadLocalPoolSet::TThreadLocalPool;
  using Detail::TThreadLocalPoolSet::GetBlockSize;
  using Detail::TThreadLocalPoolSet::GetRetiredPoolCount;
  using Detail::TThreadLocalPoolSet::GetSlot;
  using Detail::TThreadLocalPoolSet::GetThreadPool;

  // Blocks of blockSize bytes (rounded as the block pools do) from the default domain; reserves
  // the kind's thread-local slot. The name is accepted and ignored.
  explicit TUntypedPoolAllocationThreadLocal(std::uint32_t blockSize, const char *name = "")
      : Detail::TThreadLocalPoolSet(blockSize, Domain::DefaultDomain()) {
    (void)name;
  }
  // Reports blocks still alive.
  ~TUntypedPoolAllocationThreadLocal() {
    const std::int32_t live = LiveCount.load(std::memory_order_acquire);
    if (live != 0) {
      Detail::ReportPoolLeak(typeid(TUntypedPoolAllocationThreadLocal), live);
    }
  }

  // A block from the calling thread's pool; never null (throws std::bad_alloc).
  void *Allocate() {
    void *block = GetThreadPool().Allocate();
    LiveCount.fetch_add(1, std::memory_order_relaxed);
    return block;
  }
  // Gives a block to the calling thread's pool, whichever thread took it.
  void Free(void *block) {
    GetThreadPool().Free(block);
    LiveCount.fetch_sub(1, std::memory_order_relaxed);
  }

  // Blocks handed out and not yet returned, over all threads.
  std::int32_t GetLiveCount() const { return LiveCount.load(std::memory_order_relaxed); }
  // Frees the free chunks of the calling thread's pool; returns the bytes given back.
  std::uint32_t ReleaseFreeChunks() { return GetThreadPool().ReleaseFreeChunks(); }
  // Frees every chunk of the calling thread's pool; only when none of its blocks is alive.
  void ReleaseAllChunks() { GetThreadPool().ReleaseAllChunks(); }

private:
  std::atomic<std::int32_t> LiveCount{0};
};

} // namespace Qelvane
