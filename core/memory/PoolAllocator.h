// Entry points of the pooled general-purpose allocator, the allocator behind the front-end
// (Allocation.h) when it runs in pooled mode. Memory is grouped into pools; each pool owns up to 16
// arenas (independent boundary-tagged allocation spaces, each behind its own lock) and gives every
// thread that uses it a private cache of recently freed small blocks, so that most small
// allocations and frees touch no lock. The process uses one default pool (a null pool argument)
// for the global entry points and one private single-arena pool per thread-local heap.
//
// Blocks are 16-byte aligned; a request of 0 bytes still yields a distinct block of at least 16
// usable bytes. Requests of PoolLargestRequest bytes or more fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class AllocatorPool;

// Requests are 32-bit sizes: anything at or above this fails, which leaves room for the chunk
// overhead without wrapping a 32-bit size.
inline constexpr std::size_t PoolLargestRequest = (std::size_t(1) << 32) - 64;

// Largest number of arenas a pool may create.
inline constexpr std::uint32_t PoolMaximumArenas = 16;

// Option numbers of PoolSetOption.
enum PoolOption : int {
  // Size of free space at the top of an arena above which it is given back to the system.
  PoolOptionTrimThreshold = -1,
  // Unit of every request to the system (a power of two not below the page size).
  PoolOptionGranularity = -2,
  // Requests at or above this size get a system region of their own.
  PoolOptionMmapThreshold = -3,
};

// A new pool with one arena of at least capacity bytes (0: one granularity unit) and room for
// maximumArenas arenas (outside 1..16: 16); null on failure.
AllocatorPool *PoolCreate(std::size_t capacity, std::uint32_t maximumArenas) noexcept;

// Releases every cache, arena and system region of the pool, then the pool itself. No thread may
// use the pool any more.
void PoolDestroy(AllocatorPool *pool) noexcept;

// A block of at least size bytes from the pool (null: the default pool), or null.
void *PoolMalloc(AllocatorPool *pool, std::size_t size) noexcept;

// A zero-filled block of count x size bytes, or null (also when count x size overflows).
void *PoolCalloc(AllocatorPool *pool, std::size_t count, std::size_t size) noexcept;

// Resizes a block keeping its first min(old, new) bytes (a null block is an allocation); null on
// failure, the old block then staying valid.
void *PoolRealloc(AllocatorPool *pool, void *block, std::size_t size) noexcept;

// Frees a block of any pool through the pool's thread cache or its own arena; null does nothing.
void PoolFree(AllocatorPool *pool, void *block) noexcept;

// Changes a process-wide parameter (PoolOption) for every pool; 1 when accepted, else 0.
int PoolSetOption(int option, std::size_t value) noexcept;

// Bytes currently obtained from the system by every pool of the process.
std::size_t GetSystemBytes() noexcept;

// Adds a signed amount to the system-bytes count and returns the new count.
std::size_t AddSystemBytes(std::ptrdiff_t amount) noexcept;

} // namespace Qelvane
