#include "core/memory/Heap.h"

#include "core/memory/Allocation.h"
#include "core/runtime/CriticalSection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QEL_ACTIVE_ALLOCATOR_MODE == 1
#include "core/memory/PoolAllocator.h"
#endif

namespace Qelvane {

#if QEL_ACTIVE_ALLOCATOR_MODE == 1

namespace {
// Private heaps serve large buffers themselves rather than from regions of their own, and keep
// their free space: both thresholds are raised to this for the whole process.
constexpr std::size_t HeapPoolThreshold = 16 * 1024 * 1024;
} // namespace

TNedHeap::TNedHeap(bool singleThread) : Pool(PoolCreate(0, singleThread ? 1 : PoolMaximumArenas)) {
  if (Pool == nullptr) {
    ThrowBadAlloc(0);
  }
  PoolSetOption(PoolOptionMmapThreshold, HeapPoolThreshold);
  PoolSetOption(PoolOptionTrimThreshold, HeapPoolThreshold);
}

TNedHeap::~TNedHeap() {
  PoolDestroy(Pool);
}

void *TNedHeap::Allocate(std::size_t size) {
  return PoolMalloc(Pool, size);
}

int TNedHeap::Free(void *block) {
  if (block == nullptr) {
    return 0;
  }
  PoolFree(Pool, block);
  return 1;
}

void *TNedHeap::Reallocate(void *block, std::size_t size) {
  return PoolRealloc(Pool, block, size);
}

#endif

// Bookkeeping in front of each block of a TWin32Heap; its last word, just below the caller's
// pointer, is the C-runtime block's address.
struct TWin32Heap::TBlockHeader {
  TBlockHeader *Previous;
  TBlockHeader *Next;
  std::size_t Size;
  void *Raw;
};

namespace {
constexpr std::uintptr_t HeapBlockAlignment = 16;
// Room requested in front of the caller's bytes: the header and the worst alignment shift.
constexpr std::size_t HeapBlockOverhead = 32 + HeapBlockAlignment;
} // namespace

TWin32Heap::TWin32Heap() : Lock(std::make_unique<TCriticalSection>()) {}

TWin32Heap::~TWin32Heap() {
  for (TBlockHeader *header = First; header != nullptr;) {
    TBlockHeader *next = header->Next;
    std::free(header->Raw);
    header = next;
  }
}

void *TWin32Heap::Allocate(std::size_t size) {
  if (size > LargestAllocationRequest) {
    return nullptr;
  }
  char *raw = static_cast<char *>(std::malloc(size + HeapBlockOverhead));
  if (raw == nullptr) {
    return nullptr;
  }
  char *user = reinterpret_cast<char *>(
      (reinterpret_cast<std::uintptr_t>(raw) + HeapBlockOverhead) & ~(HeapBlockAlignment - 1));
  TBlockHeader *header = reinterpret_cast<TBlockHeader *>(user) - 1;
  header->Size = size;
  header->Raw = raw;
  header->Previous = nullptr;
  TScopedLock lock(*Lock);
  header->Next = First;
  if (First != nullptr) {
    First->Previous = header;
  }
  First = header;
  ++LiveBlocks;
  return user;
}

int TWin32Heap::Free(void *block) {
  if (block == nullptr) {
    return 0;
  }
  TBlockHeader *header = static_cast<TBlockHeader *>(block) - 1;
  {
    TScopedLock lock(*Lock);
    if (header->Previous != nullptr) {
      header->Previous->Next = header->Next;
    } else {
      First = header->Next;
    }
    if (header->Next != nullptr) {
      header->Next->Previous = header->Previous;
    }
    --LiveBlocks;
  }
  std::free(header->Raw);
  return 1;
}

void *TWin32Heap::Reallocate(void *block, std::size_t size) {
  void *resized = Allocate(size);
  if (resized == nullptr) {
    return nullptr;
  }
  if (block != nullptr) {
    const std::size_t oldSize = (static_cast<TBlockHeader *>(block) - 1)->Size;
    std::memcpy(resized, block, oldSize < size ? oldSize : size);
    Free(block);
  }
  return resized;
}

std::size_t TWin32Heap::LiveBlockCount() const {
  TScopedLock lock(*Lock);
  return LiveBlocks;
}

void *TFakeHeap::Allocate(std::size_t size) {
  return Qelvane_mallocCore(size);
}

int TFakeHeap::Free(void *block) {
  if (block == nullptr) {
    return 0;
  }
  Qelvane_free(AllocationKindStandard, block);
  return 1;
}

void *TFakeHeap::Reallocate(void *block, std::size_t size) {
  try {
    return Qelvane_realloc(block, size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

namespace {
std::unique_ptr<TAbstractHeap> MakeModeHeap() {
#if QEL_ACTIVE_ALLOCATOR_MODE == 1
  return std::make_unique<TNedHeap>(true);
#else
  return std::make_unique<TWin32Heap>();
#endif
}
} // namespace

THeap::THeap(bool locked) : OwnedHeap(MakeModeHeap()) {
  if (locked) {
    Lock = std::make_unique<TCriticalSection>();
  }
}

THeap::~THeap() {
  OwnedHeap.reset();
  Lock.reset();
}

void *LockedHeapAllocate(THeap *heap, std::size_t size, Domain::TMemoryDomainTag *) {
  TScopedLock lock(heap->Lock.get());
  void *block = heap->OwnedHeap->Allocate(size);
  if (block != nullptr) {
    ++heap->Live;
  }
  return block;
}

void LockedHeapFree(THeap *heap, void *block) {
  if (block == nullptr) {
    return;
  }
  TScopedLock lock(heap->Lock.get());
  --heap->Live;
  heap->OwnedHeap->Free(block);
}

} // namespace Qelvane
