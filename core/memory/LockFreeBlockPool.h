// A pool of fixed-size blocks that any number of threads allocate from and release to at once
// without a lock: the free-list head is a {block, tag} pair changed only by a 16-byte
// compare-and-swap, and every change bumps the tag, so a block taken and given back between
// another thread's read and its swap makes that swap fail instead of corrupting the list. Only
// carving a new chunk takes a lock. Shared per-class pools and the string pools sit on it.
#pragma once

#include "core/memory/BlockPoolBase.h"
#include "core/runtime/CriticalSection.h"

namespace Qelvane {

class TLockFreeBlockPool : public TBlockPoolBase {
public:
  // Blocks of blockSize bytes (raised to 4, rounded up to 4); chunks from the domain. The name is
  // accepted and ignored; blocksPerChunk -1 means 32.
  TLockFreeBlockPool(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain,
                     const char *name = "", std::int32_t blocksPerChunk = -1);
  // Gives every chunk back.
  ~TLockFreeBlockPool();

  // A free block, carving a chunk when none is left; never null (throws std::bad_alloc). Any
  // thread.
  void *Allocate();
  // Gives a block of this pool back. Any thread.
  void Free(void *block);

  // The maintenance calls below must not run while other threads allocate or free.
  // Frees every chunk; every block becomes invalid.
  void ReleaseAllChunks();
  // Frees the chunks that hold no live block; returns the bytes given back.
  std::uint32_t ReleaseFreeChunks();
  // Calls back once per block that is not free, chunk by chunk in address order.
  void ForEachLiveBlock(TLiveBlockCallback callback, std::uintptr_t userWord) const;
  // Blocks in use, blocks free, bytes of all chunks.
  void GetStatistics(TStatistics &statistics) const;

private:
  // The list head and its change counter, swapped as one 16-byte unit.
  struct alignas(16) THead {
    unsigned char *Block;
    std::uint64_t Tag;
  };

  THead LoadHead() const;
  bool CompareAndSwapHead(const THead &expected, const THead &desired);
  // Puts a linked chain of free blocks in front of the list.
  void PushChain(unsigned char *first, unsigned char *last);
  // Sets the head outside concurrent use (maintenance).
  void ReplaceHead(unsigned char *block);
  // 4-byte blocks: their links decode through the chunk table, which a carve may move, so every
  // operation runs under the chunk lock.
  void *AllocateNarrow();
  void FreeNarrow(void *block);

  THead Head;
  mutable TCriticalSection ChunkLock;
};

} // namespace Qelvane
