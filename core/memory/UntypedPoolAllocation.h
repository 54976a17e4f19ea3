// The untyped pool kinds behind the per-class pools: a block pool plus a count of blocks handed
// out and not yet returned, reported to the debugger output when the pool dies with blocks still
// alive (the memory is released anyway). TUntypedPoolAllocation serves every thread through the
// lock-free engine; TUntypedPoolAllocationMonoThread serves one thread at a time.
// TUntypedPoolAllocationThreadLocal (UntypedPoolAllocationThreadLocal.h) gives each thread its own.
#pragma once

#include "core/memory/BlockPool.h"
#include "core/memory/LockFreeBlockPool.h"
#include "core/memory/MemoryDomain.h"

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace Qelvane {

namespace Detail {
// Writes "le pool %S contient encore %d blocs lors de sa destruction!\n" with the run-time name of
// the pool kind to the debugger output.
void ReportPoolLeak(const std::type_info &poolKind, std::int32_t liveCount);
} // namespace Detail

template <class D = Domain::TMemoryDomainTag> class TUntypedPoolAllocation {
public:
  // Blocks of blockSize bytes from the default domain; the name is accepted and ignored.
  explicit TUntypedPoolAllocation(std::uint32_t blockSize, const char *name = "")
      : Pool(blockSize, Domain::DefaultDomain(), name) {}
  // Reports blocks still alive, then frees every chunk.
  ~TUntypedPoolAllocation() {
    const std::int32_t live = LiveCount.load(std::memory_order_acquire);
    if (live != 0) {
      Detail::ReportPoolLeak(typeid(TUntypedPoolAllocation), live);
    }
  }
  TUntypedPoolAllocation(const TUntypedPoolAllocation &) = delete;
  TUntypedPoolAllocation &operator=(const TUntypedPoolAllocation &) = delete;

  // A block; never null (throws std::bad_alloc). Any thread.
  void *Allocate() {
    void *block = Pool.Allocate();
    LiveCount.fetch_add(1, std::memory_order_relaxed);
    return block;
  }
  // Gives a block back. Any thread.
  void Free(void *block) {
    Pool.Free(block);
    LiveCount.fetch_sub(1, std::memory_order_relaxed);
  }

  // Blocks handed out and not yet returned.
  std::int32_t GetLiveCount() const { return LiveCount.load(std::memory_order_relaxed); }
  // Frees the chunks without live blocks; returns the bytes given back. No concurrent use.
  std::uint32_t ReleaseFreeChunks() { return Pool.ReleaseFreeChunks(); }
  // Frees every chunk; only when no block is alive.
  void ReleaseAllChunks() { Pool.ReleaseAllChunks(); }
  // The engine underneath.
  TLockFreeBlockPool &GetBlockPool() { return Pool; }

private:
  std::atomic<std::int32_t> LiveCount{0};
  TLockFreeBlockPool Pool;
};

template <class D = Domain::TMemoryDomainTag> class TUntypedPoolAllocationMonoThread {
public:
  // Blocks of blockSize bytes from the default domain; the name is accepted and ignored.
  explicit TUntypedPoolAllocationMonoThread(std::uint32_t blockSize, const char *name = "")
      : Pool(blockSize, Domain::DefaultDomain(), name) {}
  // Reports blocks still alive, then frees every chunk.
  ~TUntypedPoolAllocationMonoThread() {
    if (LiveCount != 0) {
      Detail::ReportPoolLeak(typeid(TUntypedPoolAllocationMonoThread), LiveCount);
    }
  }
  TUntypedPoolAllocationMonoThread(const TUntypedPoolAllocationMonoThread &) = delete;
  TUntypedPoolAllocationMonoThread &operator=(const TUntypedPoolAllocationMonoThread &) = delete;

  // A block; never null (throws std::bad_alloc). One thread at a time.
  void *Allocate() {
    void *block = Pool.Allocate();
    ++LiveCount;
    return block;
  }
  // Gives a block back.
  void Free(void *block) {
    Pool.Free(block);
    --LiveCount;
  }

  // Blocks handed out and not yet returned.
  std::int32_t GetLiveCount() const { return LiveCount; }
  // Frees the chunks without live blocks; returns the bytes given back.
  std::uint32_t ReleaseFreeChunks() { return Pool.ReleaseFreeChunks(); }
  // Frees every chunk; only when no block is alive.
  void ReleaseAllChunks() { Pool.ReleaseAllChunks(); }
  // The engine underneath.
  TBlockPool &GetBlockPool() { return Pool; }

private:
  std::int32_t LiveCount = 0;
  TBlockPool Pool;
};

} // namespace Qelvane
