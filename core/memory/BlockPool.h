// A pool of fixed-size blocks for one thread at a time: allocation pops the head of a free list and
// release pushes onto it, a few instructions with no lock. Blocks are carved from chunks that grow
// by a quarter from one chunk to the next; chunks go back to the heap only through the maintenance
// calls or the pool's destruction. Used directly by tables that own their lock (file-name nodes)
// and, one per thread, behind the thread-local per-class pools.
#pragma once

#include "core/memory/BlockPoolBase.h"

namespace Qelvane {

class TBlockPool : public TBlockPoolBase {
public:
  // Blocks of blockSize bytes (raised to 4, rounded up to 4); chunks from the domain. The name is
  // accepted for the callers' benefit and ignored; blocksPerChunk -1 means 32.
  TBlockPool(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain, const char *name = "",
             std::int32_t blocksPerChunk = -1);
  // Gives every chunk back.
  ~TBlockPool();

  // A free block, carving a chunk when none is left; never null (throws std::bad_alloc).
  void *Allocate() {
    unsigned char *block = FreeHead;
    if (block == nullptr) {
      return AllocateFromNewChunk();
    }
    FreeHead = LoadLink(block);
    __builtin_prefetch(FreeHead);
    return block;
  }
  // Gives a block of this pool back.
  void Free(void *block) {
    auto *bytes = static_cast<unsigned char *>(block);
    StoreLink(bytes, FreeHead);
    FreeHead = bytes;
  }

  // Frees every chunk; every block becomes invalid.
  void ReleaseAllChunks();
  // Frees the chunks that hold no live block; returns the bytes given back.
  std::uint32_t ReleaseFreeChunks();
  // Calls back once per block that is not free, chunk by chunk in address order.
  void ForEachLiveBlock(TLiveBlockCallback callback, std::uintptr_t userWord) const;
  // Blocks in use, blocks free, bytes of all chunks.
  void GetStatistics(TStatistics &statistics) const;

private:
  void *AllocateFromNewChunk();

  unsigned char *FreeHead = nullptr;
};

} // namespace Qelvane
