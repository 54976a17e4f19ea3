// What the two fixed-size block pools (TBlockPool, TLockFreeBlockPool) share: the sizing rules,
// the table of chunks that blocks are carved from, the links that chain free blocks, and the
// maintenance walks over a free list (giving empty chunks back, visiting live blocks, statistics).
// The pools differ only in how they guard their free-list head.
//
// A free block holds the link to the next free block in its first bytes. Blocks of 8 bytes or more
// hold a full pointer; the 4-byte blocks that the sizing rule allows cannot, so their links are
// 32-bit codes naming a chunk of the table and a block inside it (a free of such a block searches
// the chunk table; no engine pool uses blocks that small).
#pragma once

#include "core/memory/MemoryDomain.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TBlockPoolBase {
public:
  // Smallest block: room for a 32-bit link.
  static constexpr std::uint32_t MinimumBlockSize = 4;
  // Blocks per chunk when the caller passes -1.
  static constexpr std::uint32_t DefaultBlocksPerChunk = 32;
  // A first chunk stays below 16 KiB unless a single block is larger, so that rarely used pools
  // stay small.
  static constexpr std::uint32_t FirstChunkByteLimit = 16384;
  // Chunks stop growing once they hold this many blocks...
  static constexpr std::uint32_t GrowthBlockLimit = 512;
  // ...or once the next one would reach 128 KiB.
  static constexpr std::uint32_t GrowthByteLimit = 131072;
  // Chunks start on a cache-line pair so that blocks of neighbouring chunks never share a line.
  static constexpr std::uint32_t ChunkAlignment = 128;

  // One chunk: its memory and the number of blocks carved from it.
  struct TChunkEntry {
    unsigned char *Chunk;
    std::uint32_t BlockCount;
  };

  // Filled by GetStatistics: blocks in use, blocks free, bytes of all chunks, and 0.
  struct TStatistics {
    std::uint32_t BlocksInUse;
    std::uint32_t BlocksFree;
    std::uint32_t TotalBytes;
    std::uint32_t Reserved;
  };

  // Called by ForEachLiveBlock once per block that is not free.
  using TLiveBlockCallback = void (*)(void *block, std::uintptr_t userWord);

  // The requested size raised to 4 and rounded up to a multiple of 4.
  static std::uint32_t ComputeBlockSize(std::uint32_t requestedSize);
  // Blocks of the first chunk: the request (32 when it is not positive), cut so that the chunk
  // stays below FirstChunkByteLimit, at least 1.
  static std::uint32_t ComputeFirstBlocksPerChunk(std::uint32_t blockSize, std::int32_t requested);
  // Blocks of the chunk after one of `current` blocks (grows by a quarter within the limits).
  static std::uint32_t ComputeNextBlocksPerChunk(std::uint32_t blockSize, std::uint32_t current);

  // Bytes per block.
  std::uint32_t GetBlockSize() const { return BlockSize; }
  // Block count of the next chunk to be carved.
  std::uint32_t GetBlocksPerChunk() const { return BlocksPerChunk; }
  // Number of chunks held.
  std::uint32_t GetChunkCount() const { return Chunks.size(); }
  // The chunk at a position of the table (creation order, compacted by ReleaseFreeChunks).
  const TChunkEntry &GetChunk(std::uint32_t index) const { return Chunks[index]; }
  // The domain every chunk is taken from.
  Domain::TMemoryDomainTag *GetDomain() const { return MemoryDomain; }

  TBlockPoolBase(const TBlockPoolBase &) = delete;
  TBlockPoolBase &operator=(const TBlockPoolBase &) = delete;

protected:
  TBlockPoolBase(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain,
                 std::int32_t blocksPerChunk);
  // The engines free the chunks first; the table's storage goes with it.
  ~TBlockPoolBase() = default;

  // True when links are 32-bit codes (4-byte blocks).
  bool HasNarrowLinks() const { return BlockSize < sizeof(void *); }

  // Carves a chunk of BlocksPerChunk blocks, records it and links its blocks in address order,
  // the last one ending the chain; returns the first block and sets *last. Grows BlocksPerChunk
  // for the next chunk. Throws std::bad_alloc (the pool unchanged) when memory runs out.
  unsigned char *CarveChunk(unsigned char **last);

  // The block that a free block links to, or null.
  unsigned char *LoadLink(const unsigned char *block) const {
    if (HasNarrowLinks()) {
      return LoadNarrowLink(block);
    }
    unsigned char *next;
    __builtin_memcpy(&next, block, sizeof(next));
    return next;
  }
  // Makes a free block link to next (null ends the chain).
  void StoreLink(unsigned char *block, unsigned char *next) const {
    if (HasNarrowLinks()) {
      StoreNarrowLink(block, next);
      return;
    }
    __builtin_memcpy(block, &next, sizeof(next));
  }

  // Frees every chunk and empties the table.
  void FreeAllChunks();
  // Gives back the chunks in which every block is on the free list starting at head, and rebuilds
  // the list: the runs of the kept chunks, the last kept chunk's run first, each run in ascending
  // address order. Returns the bytes given back; *newHead receives the rebuilt list.
  std::uint32_t ReleaseFreeChunksOf(unsigned char *head, unsigned char **newHead);
  // Calls back for every block of every chunk that is not on the free list starting at head.
  void ForEachLiveBlockOf(unsigned char *head, TLiveBlockCallback callback,
                          std::uintptr_t userWord) const;
  // Statistics for the free list starting at head.
  void GetStatisticsOf(unsigned char *head, TStatistics &statistics) const;

private:
  unsigned char *LoadNarrowLink(const unsigned char *block) const;
  void StoreNarrowLink(unsigned char *block, unsigned char *next) const;
  // Position in the table of the chunk holding a block, trying `hint` first; -1 when none does.
  std::int32_t FindChunkOf(const unsigned char *block, std::int32_t hint) const;

  Domain::TMemoryDomainTag *MemoryDomain;
  std::uint32_t BlocksPerChunk;
  std::uint32_t BlockSize;
  // The chunk table keeps its first entries in place: most pools never carve more.
  static constexpr std::uint32_t InPlaceChunks = 4;
  TContiguousVectorWithInSituStorage<TChunkEntry, InPlaceChunks> Chunks;
};

} // namespace Qelvane
