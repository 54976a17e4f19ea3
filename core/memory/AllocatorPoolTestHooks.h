// Views into the pooled allocator for its tests and diagnostics: the calling thread's cache
// counters and cached blocks, the arenas of a pool, and a way to hold an arena busy so that the
// paths taken under contention can be driven on purpose. A null pool is the default pool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class AllocatorPool;

// The calling thread's cache in a pool (all zero but arena when it has none).
struct PoolThreadCacheStatistics {
  bool hasCache;
  std::int32_t arena;        // preferred arena (-1: none yet)
  std::uint32_t threadId;    // thread that created the cache
  std::uint32_t allocations; // cache look-ups
  std::uint32_t frees;       // blocks put into the cache
  std::uint32_t hits;        // look-ups served
  std::uint32_t bytesCached; // nominal bytes held
};

// Counters of the calling thread's cache, creating the cache as any entry point would.
PoolThreadCacheStatistics PoolGetThreadCacheStatistics(AllocatorPool *pool);

// Blocks in one bin (0: 16 bytes ... 9: 8192 bytes) of the calling thread's cache, newest first;
// writes at most capacity of them and returns how many there are.
std::size_t PoolCachedBlocks(AllocatorPool *pool, unsigned bin, void **blocks,
                             std::size_t capacity);

// Number of arenas of the pool.
std::uint32_t PoolArenaCount(AllocatorPool *pool);

// Takes the lock of the pool's arena at index, as a thread working in it would; false when there
// is no such arena.
bool PoolHoldArena(AllocatorPool *pool, std::uint32_t index);

// Releases an arena held by PoolHoldArena.
void PoolReleaseArena(AllocatorPool *pool, std::uint32_t index);

// Times the locks of the pool's arenas were taken for allocator work (holds of PoolHoldArena
// not included).
std::uint64_t PoolArenaLockCount(AllocatorPool *pool);

// Number of thread caches the pool has handed out and not taken back.
std::uint32_t PoolCacheCount(AllocatorPool *pool);

// Usable bytes of an in-use block of any pool.
std::size_t PoolUsableSize(const void *block);

} // namespace Qelvane
