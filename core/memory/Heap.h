// Private heaps. A THeap handle owns one heap of the allocator in force (AllocatorMode.h): over a
// private single-arena pool of the pooled allocator in mode 1, over a private heap of C-runtime
// blocks in mode 0. Deleting the handle releases the heap with every block still in it, which is
// how a thread's private heap (the thread-local heap) disappears with its thread. A handle created
// locked serialises allocate and free on its own critical section, for heaps shared by threads.
#pragma once

#include "core/memory/AllocatorMode.h"
#include "core/memory/MemoryDomain.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Qelvane {

class TCriticalSection;

// Base of private heaps.
class TAbstractHeap {
public:
  TAbstractHeap() = default;
  virtual ~TAbstractHeap() = default;
  TAbstractHeap(const TAbstractHeap &) = delete;
  TAbstractHeap &operator=(const TAbstractHeap &) = delete;

  // A 16-aligned block of at least size bytes, or null when out of memory.
  virtual void *Allocate(std::size_t size) = 0;
  // Frees a block of this heap; nonzero on success, 0 for a null block.
  virtual int Free(void *block) = 0;
  // Resizes a block of this heap keeping its first min(old, new) bytes; null on failure, the old
  // block then staying valid.
  virtual void *Reallocate(void *block, std::size_t size) = 0;
};

#if QEL_ACTIVE_ALLOCATOR_MODE == 1
class AllocatorPool;

// A heap over one private pool of the pooled allocator; destroying it releases all its memory.
class TNedHeap final : public TAbstractHeap {
public:
  // With the single-thread flag the pool has one arena (every THeap sets it), else up to 16.
  // Raises the allocator's mmap and trim thresholds to 16 MiB for the whole process. Throws
  // std::bad_alloc when the pool cannot be created.
  explicit TNedHeap(bool singleThread);
  ~TNedHeap() override;
  void *Allocate(std::size_t size) override;
  int Free(void *block) override;
  void *Reallocate(void *block, std::size_t size) override;

private:
  AllocatorPool *Pool;
};
#endif

// A private heap of C-runtime blocks: each block keeps the address of its C-runtime block in the
// word below the caller's pointer, and the heap keeps its live blocks so that destroying it frees
// them all. Serialised: any thread may use it.
class TWin32Heap final : public TAbstractHeap {
public:
  TWin32Heap();
  ~TWin32Heap() override;
  void *Allocate(std::size_t size) override;
  int Free(void *block) override;
  // Allocates, copies the smaller of the two sizes, frees the old block.
  void *Reallocate(void *block, std::size_t size) override;

  // Blocks not freed yet.
  std::size_t LiveBlockCount() const;

private:
  struct TBlockHeader;
  std::unique_ptr<TCriticalSection> Lock;
  TBlockHeader *First = nullptr;
  std::size_t LiveBlocks = 0;
};

// A heap that is only a view of the front-end: blocks come from and go back to the global entry
// points in the default domain.
class TFakeHeap final : public TAbstractHeap {
public:
  void *Allocate(std::size_t size) override;
  int Free(void *block) override;
  void *Reallocate(void *block, std::size_t size) override;
};

// The heap handle callers use.
class THeap {
public:
  // Spin count of the lock of a locked handle.
  static constexpr std::uint32_t LockSpinCount = 4000;

  // Builds the heap of the current allocator mode (TNedHeap or TWin32Heap) and, when locked, its
  // critical section. Throws std::bad_alloc when the heap cannot be created.
  explicit THeap(bool locked);
  // Deletes the heap with every block still in it, then the lock.
  ~THeap();
  THeap(const THeap &) = delete;
  THeap &operator=(const THeap &) = delete;

  // The heap.
  TAbstractHeap &Heap() { return *OwnedHeap; }
  // Blocks allocated and not freed through this handle.
  std::int32_t LiveCount() const { return Live; }
  // True when the handle serialises its calls.
  bool IsLocked() const { return Lock != nullptr; }

private:
  friend void *LockedHeapAllocate(THeap *, std::size_t, Domain::TMemoryDomainTag *);
  friend void LockedHeapFree(THeap *, void *);

  std::unique_ptr<TAbstractHeap> OwnedHeap;
  std::unique_ptr<TCriticalSection> Lock;
  std::int32_t Live = 0;
};

// A block from the handle's heap, or null (the domain is not used). Counts the live block.
void *LockedHeapAllocate(THeap *heap, std::size_t size,
                         Domain::TMemoryDomainTag *domain = Domain::DefaultDomain());

// Gives a block back to the handle's heap; null does nothing.
void LockedHeapFree(THeap *heap, void *block);

} // namespace Qelvane
