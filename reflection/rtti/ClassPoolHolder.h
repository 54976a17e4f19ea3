// The pools that pooled reflected classes take their instances from. A class registered with a
// pool gets either its own pool (blocks of exactly its instance size) or, by default, the pool
// shared by every pooled class of its memory domain whose instance size rounds up to the same
// multiple of 16, so that many small classes of similar size fill the same chunks.
#pragma once

#include "core/memory/LockFreeBlockPool.h"
#include "core/memory/MemoryDomain.h"
#include "core/memory/RefPtr.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::RTTI {

class TClassPoolHolder {
public:
  // A holder without reference of a lock-free pool of blocks of that size, in that domain.
  TClassPoolHolder(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain, const char *name);
  TClassPoolHolder(const TClassPoolHolder &) = delete;
  TClassPoolHolder &operator=(const TClassPoolHolder &) = delete;

  TLockFreeBlockPool &GetPool() { return Pool; }
  // The size of every block of the pool.
  std::uint32_t GetBlockSize() const { return BlockSize; }
  // Number of holders.
  std::int32_t GetReferenceCount() const { return RefCount.load(std::memory_order_acquire); }

private:
  friend void AddStrongReference(TClassPoolHolder *holder);
  friend void ReleaseStrongReference(TClassPoolHolder *holder);

  // Meta-classes of several threads' classes may share a holder: the count is atomic.
  std::atomic<std::int32_t> RefCount{0};
  std::uint32_t BlockSize;
  TLockFreeBlockPool Pool;
};

// One more holder (refptr's hook).
void AddStrongReference(TClassPoolHolder *holder);
// One holder less; the last one frees the holder and its pool (refptr's hook).
void ReleaseStrongReference(TClassPoolHolder *holder);

// Shared pools group instance sizes by multiples of 16 bytes.
inline constexpr std::uint32_t SharedClassPoolGranularity = 16;

// The block size of the shared pool for instances of that size.
constexpr std::uint32_t SharedClassPoolBlockSize(std::uint32_t instanceSize) {
  return (instanceSize + SharedClassPoolGranularity - 1) & ~(SharedClassPoolGranularity - 1);
}

// The shared pool of (domain, instance size rounded up to 16), made on first use; any thread.
refptr<TClassPoolHolder> GetSharedClassPool(Domain::TMemoryDomainTag *domain,
                                            std::uint32_t instanceSize);

} // namespace Qelvane::RTTI
