#include "core/memory/StackBasedAllocator.h"

#include "core/memory/Allocation.h"
#include "core/memory/Heap.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <algorithm>
#include <atomic>

namespace Qelvane {

namespace {

using TAllocatorHolder = TThreadLocalObjectHolder<TStackBasedAllocator>;

// The slot "ThreadLocalStackBasedAllocator", -1 until the start-up step has registered it.
std::atomic<std::int32_t> StackBasedAllocatorSlot{-1};

// Largest request: its cost and chunk size must stay within 32 bits.
constexpr std::uint32_t LargestRequest = 0xFFFFFF00u;

std::uint32_t RoundUpTo16(std::uint32_t size) {
  return (size + 15) & ~15u;
}

} // namespace

// --- Chunks ----------------------------------------------------------------------------------

namespace {

void *AllocateChunkMemory(THeap *heap, std::uint32_t capacity) {
  return heap != nullptr ? LockedHeapAllocate(heap, capacity)
                         : Qelvane_malloc(AllocationKindStandard, capacity);
}

void FreeChunkMemory(THeap *heap, void *memory) {
  if (heap != nullptr) {
    LockedHeapFree(heap, memory);
  } else {
    Qelvane_free(AllocationKindStandard, memory);
  }
}

} // namespace

TStackBasedAllocator::TChunk *TStackBasedAllocator::MakeChunk(TStackBasedAllocator *owner,
                                                              std::uint32_t size, THeap *heap) {
  const std::uint32_t capacity = RoundUpTo16(size);
  auto *memory = static_cast<unsigned char *>(AllocateChunkMemory(heap, capacity));
  if (memory == nullptr) {
    ThrowBadAlloc(capacity);
  }
  TChunk *chunk;
  try {
    chunk = new TChunk{capacity, 0, nullptr, nullptr, memory, heap};
  } catch (...) {
    FreeChunkMemory(heap, memory);
    throw;
  }
  if (owner != nullptr) {
    owner->Link(chunk);
  }
  return chunk;
}

void TStackBasedAllocator::FreeChunk(TChunk *chunk) {
  FreeChunkMemory(chunk->Heap, chunk->Memory);
  delete chunk;
}

void TStackBasedAllocator::Link(TChunk *chunk) {
  chunk->Owner = this;
  chunk->Next = Head;
  Head = chunk;
  ++ChunkCount;
}

void TStackBasedAllocator::Unlink(TChunk *chunk) {
  // Blocks normally come back in stack order, so an emptied chunk is the head; a chunk emptied
  // out of order is found further down rather than cutting the list.
  for (TChunk **link = &Head; *link != nullptr; link = &(*link)->Next) {
    if (*link == chunk) {
      *link = chunk->Next;
      --ChunkCount;
      break;
    }
  }
  chunk->Owner = nullptr;
  chunk->Next = nullptr;
}

// --- Allocator -------------------------------------------------------------------------------

TStackBasedAllocator::TStackBasedAllocator(std::uint32_t defaultChunkSize)
    : DefaultChunkSize(defaultChunkSize) {
  MakeChunk(this, defaultChunkSize, GetThreadLocalHeap());
}

TStackBasedAllocator::~TStackBasedAllocator() {
  TStackBasedChunkManager &manager = TStackBasedChunkManager::GetInstance();
  while (Head != nullptr) {
    TChunk *chunk = Head;
    if (chunk->Next != nullptr) {
      // Whatever its used count: no block of a dying allocator is valid any more.
      chunk->Used = 0;
      manager.HandBackChunk(chunk);
    } else {
      Unlink(chunk);
      FreeChunk(chunk);
    }
  }
}

void TStackBasedAllocator::Allocate(TStackBasedAllocation &handle, std::uint32_t n) {
  if (n > LargestRequest) {
    ThrowBadAlloc(n);
  }
  const std::uint32_t cost = ComputeCost(n);
  if (Head == nullptr || std::uint64_t(Head->Used) + cost > Head->Capacity) {
    if (!TStackBasedChunkManager::GetInstance().BorrowSpareChunk(this, cost)) {
      MakeChunk(this, std::max(TStackBasedChunkManager::NewChunkSize, n + 35),
                GetThreadLocalHeap());
    }
  }
  handle.Chunk = Head;
  handle.Size = n;
  handle.Address = Head->Memory + Head->Used + BlockOffset;
  Head->Used += cost;
}

void TStackBasedAllocator::Release(TStackBasedAllocation &handle) {
  TChunk *chunk = handle.Chunk;
  chunk->Used -= ComputeCost(handle.Size);
  handle.Chunk = nullptr;
  handle.Size = 0;
  handle.Address = nullptr;
  // The first chunk of an allocator stays while the allocator lives.
  if (chunk->Used == 0 && chunk->Next != nullptr) {
    TStackBasedChunkManager::GetInstance().HandBackChunk(chunk);
  }
}

// --- Handles ---------------------------------------------------------------------------------

void TStackBasedAllocation::Reallocate(std::uint32_t n) {
  ReleaseStackBasedAllocation(*this);
  if (n != 0) {
    GetThreadAllocator().Allocate(*this, n);
  }
}

TStackBasedBuffer::TStackBasedBuffer(void *storage, std::uint32_t size) {
  if (storage != nullptr) {
    Size = size;
    Address = storage;
  } else {
    Reallocate(size);
  }
  Length = size;
}

TStackBasedBuffer::~TStackBasedBuffer() {
  ReleaseStackBasedAllocation(*this);
}

void ReleaseStackBasedAllocation(TStackBasedAllocation &handle) {
  if (handle.Chunk != nullptr) {
    TStackBasedAllocator::Release(handle);
  }
}

void ReleaseBlock(TStackBasedBuffer &buffer) {
  buffer.Length = 0;
  ReleaseStackBasedAllocation(buffer);
}

// --- Manager ---------------------------------------------------------------------------------

TStackBasedChunkManager &TStackBasedChunkManager::GetInstance() {
  static TStackBasedChunkManager manager;
  return manager;
}

void TStackBasedChunkManager::CreateSpareChunk() {
  TScopedLock lock(Lock);
  if (Spare == nullptr) {
    Spare = TStackBasedAllocator::MakeChunk(nullptr, SpareChunkSize, nullptr);
    SpareAvailable = true;
  }
}

void TStackBasedChunkManager::ReleaseSpareChunk() {
  TScopedLock lock(Lock);
  if (SpareAvailable && Spare != nullptr) {
    if (Spare->Owner != nullptr) {
      Spare->Owner->Unlink(Spare);
    }
    TStackBasedAllocator::FreeChunk(Spare);
  }
  SpareAvailable = false;
  Spare = nullptr;
}

bool TStackBasedChunkManager::BorrowSpareChunk(TStackBasedAllocator *allocator,
                                               std::uint32_t cost) {
  TScopedLock lock(Lock);
  if (!SpareAvailable || Spare == nullptr || std::uint64_t(Spare->Used) + cost > Spare->Capacity) {
    return false;
  }
  SpareAvailable = false;
  allocator->Link(Spare);
  return true;
}

void TStackBasedChunkManager::HandBackChunk(TStackBasedAllocator::TChunk *chunk) {
  TScopedLock lock(Lock);
  if (chunk->Owner != nullptr) {
    chunk->Owner->Unlink(chunk);
  }
  if (chunk == Spare) {
    SpareAvailable = true;
    return;
  }
  TStackBasedAllocator::FreeChunk(chunk);
}

// --- Thread allocators -----------------------------------------------------------------------

void RegisterStackBasedAllocatorSlot() {
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  std::int32_t slot = manager.FindSlot("ThreadLocalStackBasedAllocator");
  if (slot < 0) {
    slot = std::int32_t(manager.RegisterSlot("ThreadLocalStackBasedAllocator"));
  }
  StackBasedAllocatorSlot.store(slot, std::memory_order_release);
  TStackBasedChunkManager::GetInstance().CreateSpareChunk();
}

TStackBasedAllocator &GetThreadAllocator() {
  const std::int32_t slot = StackBasedAllocatorSlot.load(std::memory_order_acquire);
  if (slot < 0) {
    throw EException("GetThreadAllocator before the stack-based allocators were registered!");
  }
  if (auto *holder = TThreadLocalObject::Get<TAllocatorHolder>(std::uint32_t(slot))) {
    return *holder->GetObject();
  }
  auto *allocator = new TStackBasedAllocator(TStackBasedAllocator::ThreadChunkSize);
  TAllocatorHolder *holder;
  try {
    holder = new TAllocatorHolder(allocator);
  } catch (...) {
    delete allocator;
    throw;
  }
  try {
    TThreadLocalStorageManager::Get().SetThreadLocalObject(std::uint32_t(slot), holder);
  } catch (...) {
    delete holder;
    throw;
  }
  return *allocator;
}

} // namespace Qelvane
