// Process-wide pools of small fixed-size blocks, one per block size, each behind its own lock and
// created on first use. The ordered sets and maps of the 2D geometry (edge sets, sweep queues and
// status maps, decomposition sets) take their tree nodes from them through
// small_block_allocator, so that building and tearing down a graph does not go through the general
// heap for every node. Pools are keyed by the block size rounded up to 8 bytes, so containers whose
// nodes have the same size share one pool.
#pragma once

#include "core/memory/BlockPool.h"
#include "core/memory/SmallBlockAllocator.h"
#include "core/runtime/CriticalSection.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Qelvane {

class TSmallBlockPool {
public:
  // Chunks start at this many blocks, as the tree-node pools always have.
  static constexpr std::int32_t BlocksPerFirstChunk = 32;

  explicit TSmallBlockPool(std::uint32_t blockSize);
  TSmallBlockPool(const TSmallBlockPool &) = delete;
  TSmallBlockPool &operator=(const TSmallBlockPool &) = delete;

  // A block under the pool's lock; throws std::bad_alloc when the pool cannot grow.
  void *Allocate();
  // Gives a block back under the pool's lock; null is ignored.
  void Free(void *block);

  TCriticalSection &GetLock() { return Lock; }
  std::uint32_t GetBlockSize() const { return BlockSize; }
  // Blocks currently handed out (for leak checks in tests).
  std::uint32_t GetLiveBlockCount();

private:
  TCriticalSection Lock;
  TBlockPool Pool;
  std::uint32_t BlockSize;
};

// The pool serving blocks of at least blockSize bytes (1 to SmallBlockLargest), created on first
// use; the same pool for every size that rounds up to the same multiple of 8.
TSmallBlockPool &GetSmallBlockPool(std::uint32_t blockSize);

// The lock of the pool of pointer-sized blocks (the values of the ordered sets of pointers),
// created on first use together with its pool.
TCriticalSection &GetSmallBlockPoolLock4();
// The lock of the pool of the tree nodes of the ordered sets of pointers, created on first use.
TCriticalSection &GetSmallBlockPoolLock20();
// The lock of the pool of the sweep's status values (a segment of four doubles and an edge
// pointer), created on first use.
TCriticalSection &GetSmallBlockPoolLock40();

} // namespace Qelvane
