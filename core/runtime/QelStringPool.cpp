#include "core/runtime/QelStringPool.h"

#include "core/memory/Allocation.h"
#include "core/memory/LockFreeBlockPool.h"
#include "core/platform/Thread.h"
#include "core/runtime/QelString.h"

#include <atomic>
#include <exception>
#include <new>

namespace Qelvane::StringPool {

namespace {

// Blocks of the first chunk of each pool: a program starts with a few dozen strings.
constexpr std::int32_t kFirstChunkBlocks = 32;

// Life of one pool, a once-only state word.
enum EPoolState : int { PoolAbsent = 0, PoolBeingCreated = 1, PoolReady = 2, PoolEnded = 3 };

struct TWidthPool {
  std::atomic<int> State{PoolAbsent};
  std::atomic<TLockFreeBlockPool *> Pool{nullptr};
};

// Constant-initialised: strings of other files' static initialisation may create the pools.
constinit TWidthPool g_Pools[2];

TWidthPool &PoolOf(bool wide) {
  return g_Pools[wide ? 1 : 0];
}

std::uint32_t BlockSizeOf(bool wide) {
  return static_cast<std::uint32_t>(wide ? sizeof(TQelStringBlock<char16_t>)
                                         : sizeof(TQelStringBlock<char>));
}

// Brings the pool to ready unless it has ended; true when it is ready.
bool EnsureReady(TWidthPool &pool, bool wide) {
  for (;;) {
    int state = pool.State.load(std::memory_order_acquire);
    if (state == PoolReady) {
      return true;
    }
    if (state == PoolEnded) {
      return false;
    }
    if (state == PoolAbsent &&
        pool.State.compare_exchange_strong(state, PoolBeingCreated, std::memory_order_acq_rel)) {
      try {
        pool.Pool.exchange(new TLockFreeBlockPool(BlockSizeOf(wide), Domain::DefaultDomain(), "",
                                                  kFirstChunkBlocks));
      } catch (...) {
        pool.State.exchange(PoolAbsent);
        throw;
      }
      pool.State.exchange(PoolReady);
      return true;
    }
    Platform::SpinPause();
  }
}

template <class C> void DestroyText(void *block, std::uintptr_t) {
  using TText = std::basic_string<C>;
  static_cast<TQelStringBlock<C> *>(block)->Text.~TText();
}

} // namespace

void Create(bool wide) {
  TWidthPool &pool = PoolOf(wide);
  int ended = PoolEnded;
  pool.State.compare_exchange_strong(ended, PoolAbsent, std::memory_order_acq_rel);
  EnsureReady(pool, wide);
}

void Release(bool wide) {
  TWidthPool &pool = PoolOf(wide);
  int ready = PoolReady;
  if (!pool.State.compare_exchange_strong(ready, PoolEnded, std::memory_order_acq_rel)) {
    pool.State.store(PoolEnded, std::memory_order_release);
    return;
  }
  TLockFreeBlockPool *blocks = pool.Pool.exchange(nullptr);
  // Blocks still in use keep their count; only the texts' heap storage is given back. The walk
  // may need scratch memory of the thread's own heap, which the very end of the process may
  // already have destroyed: the texts then stay with the ending process rather than failing it.
  try {
    blocks->ForEachLiveBlock(wide ? &DestroyText<char16_t> : &DestroyText<char>, 0);
  } catch (const std::exception &) {
  }
  delete blocks;
}

bool Exists(bool wide) {
  return PoolOf(wide).State.load(std::memory_order_acquire) == PoolReady;
}

void *AllocateBlock(bool wide) {
  TWidthPool &pool = PoolOf(wide);
  if (!EnsureReady(pool, wide)) {
    // Built after the end of the process's strings: a block of its own, never given back.
    return Qelvane_mallocOrThrow(AllocationKindObject, BlockSizeOf(wide));
  }
  return pool.Pool.load(std::memory_order_acquire)->Allocate();
}

void FreeBlock(bool wide, void *block) noexcept {
  TLockFreeBlockPool *pool = PoolOf(wide).Pool.load(std::memory_order_acquire);
  if (pool != nullptr) {
    pool->Free(block);
  }
}

} // namespace Qelvane::StringPool
