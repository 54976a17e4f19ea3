// Scratch memory for the temporary buffers of a function call: each thread owns a stack-based
// allocator that carves blocks one after the other out of large chunks of its heap and gets them
// back in the reverse order, so an allocation is an addition in the common case. A process-wide
// manager keeps one large spare chunk that a thread borrows when a big request does not fit its
// own chunk. The thread's allocator is made on its first request, kept in its slot
// "ThreadLocalStackBasedAllocator" and destroyed with the thread.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/CriticalSection.h"

#include <cstdint>

namespace Qelvane {

class THeap;
class TStackBasedAllocation;

class TStackBasedAllocator {
public:
  // Default chunk size of thread allocators.
  static constexpr std::uint32_t ThreadChunkSize = 262000;
  // Each block starts this far past the previous mark, keeping every block 16-aligned.
  static constexpr std::uint32_t BlockOffset = 16;

  // One chunk of memory that blocks are carved from, front to back.
  struct TChunk {
    // Usable bytes, a multiple of 16.
    std::uint32_t Capacity;
    // Bytes handed out from the start (a multiple of 16).
    std::uint32_t Used;
    // The allocator whose list holds the chunk, null when unlinked.
    TStackBasedAllocator *Owner;
    // The chunk below this one in the owner's list, null for the owner's first chunk.
    TChunk *Next;
    // The chunk's memory.
    unsigned char *Memory;
    // The heap that gave the memory and takes it back: the heap of the thread that made the
    // chunk, or null for the process-wide allocator (the spare, which crosses threads).
    THeap *Heap;

    QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TChunk)
  };

  // Bytes a block of n bytes takes in its chunk: n + 20 rounded up to 16 (room for the block
  // offset and the alignment of the next block).
  static constexpr std::uint32_t ComputeCost(std::uint32_t n) { return (n + 35) & ~15u; }

  // An allocator with its first chunk of defaultChunkSize bytes (rounded up to 16), from the
  // calling thread's heap.
  explicit TStackBasedAllocator(std::uint32_t defaultChunkSize = ThreadChunkSize);
  // Hands borrowed chunks back and frees its own.
  ~TStackBasedAllocator();
  TStackBasedAllocator(const TStackBasedAllocator &) = delete;
  TStackBasedAllocator &operator=(const TStackBasedAllocator &) = delete;

  // Fills the handle with a block of n bytes (a new chunk or the spare when the head chunk is
  // full). Throws std::bad_alloc when memory runs out; the handle is then untouched.
  void Allocate(TStackBasedAllocation &handle, std::uint32_t n);
  // Gives a handle's block back and clears the handle; an emptied chunk other than the first
  // goes back to the manager.
  static void Release(TStackBasedAllocation &handle);

  // The chunk blocks are carved from.
  TChunk *GetHead() const { return Head; }
  // Chunks in the list.
  std::uint32_t GetChunkCount() const { return ChunkCount; }
  // Size of the first chunk.
  std::uint32_t GetDefaultChunkSize() const { return DefaultChunkSize; }

private:
  friend class TStackBasedChunkManager;
  // Makes a chunk of size bytes (rounded up to 16) from the heap (null: the process-wide
  // allocator), linked at the owner's head when there is one.
  static TChunk *MakeChunk(TStackBasedAllocator *owner, std::uint32_t size, THeap *heap);
  // Frees a chunk's memory through the heap that gave it, and its record.
  static void FreeChunk(TChunk *chunk);
  // Links a chunk at the head.
  void Link(TChunk *chunk);
  // Takes a chunk out of the list, wherever it is.
  void Unlink(TChunk *chunk);

  std::uint32_t DefaultChunkSize;
  std::uint32_t ChunkCount = 0;
  TChunk *Head = nullptr;
};

// A block handle held by the user: the chunk (null when the handle holds nothing), the size asked
// for and the block's address.
class TStackBasedAllocation {
public:
  TStackBasedAllocation() = default;
  TStackBasedAllocation(const TStackBasedAllocation &) = delete;
  TStackBasedAllocation &operator=(const TStackBasedAllocation &) = delete;

  // Releases what the handle holds, then takes n bytes from the calling thread's allocator (none
  // for 0).
  void Reallocate(std::uint32_t n);
  // True while the handle holds a block of an allocator.
  bool HoldsBlock() const { return Chunk != nullptr; }

  TStackBasedAllocator::TChunk *Chunk = nullptr;
  std::uint32_t Size = 0;
  void *Address = nullptr;
};

// A scratch buffer: storage the caller provides (its own stack array), or a block of the calling
// thread's allocator given back when the buffer goes out of scope, also during unwinding.
class TStackBasedBuffer : public TStackBasedAllocation {
public:
  // With storage, uses it for size bytes and allocates nothing; without, takes size bytes from
  // the calling thread's allocator.
  TStackBasedBuffer(void *storage, std::uint32_t size);
  ~TStackBasedBuffer();

  // The buffer's bytes.
  void *GetData() const { return Address; }
  // Usable bytes; 0 once released.
  std::uint32_t GetLength() const { return Length; }

  std::uint32_t Length = 0;
};

// The process-wide keeper of the spare chunk: one large chunk that threads borrow for requests
// their own chunk cannot hold. Its lock guards the spare and every hand-back.
class TStackBasedChunkManager {
public:
  // Size of the chunks allocators make when the spare is busy.
  static constexpr std::uint32_t NewChunkSize = 262000;
  // Size of the spare chunk.
  static constexpr std::uint32_t SpareChunkSize = 513000;

  // The one manager of the process.
  static TStackBasedChunkManager &GetInstance();

  // Makes the spare chunk (no owner, available), once. Its memory comes from the process-wide
  // allocator, not from a thread's heap: whichever thread holds the spare last may free it, and a
  // thread's heap takes blocks back only on its own thread and ends with it.
  void CreateSpareChunk();
  // Frees the spare when it is available; in every case the manager forgets it.
  void ReleaseSpareChunk();
  // An emptied chunk comes back: the spare becomes available again (unlinked, not freed); any
  // other chunk is unlinked and freed.
  void HandBackChunk(TStackBasedAllocator::TChunk *chunk);
  // Lends the spare to an allocator when it is available and has room for cost bytes.
  bool BorrowSpareChunk(TStackBasedAllocator *allocator, std::uint32_t cost);

  // The spare chunk, or null.
  TStackBasedAllocator::TChunk *GetSpareChunk() const { return Spare; }
  // True while the spare waits in the manager.
  bool IsSpareAvailable() const { return SpareAvailable; }

private:
  TStackBasedChunkManager() = default;

  TCriticalSection Lock;
  TStackBasedAllocator::TChunk *Spare = nullptr;
  bool SpareAvailable = false;
};

// Start-up step: registers the slot "ThreadLocalStackBasedAllocator" and makes the spare chunk.
// Runs after RegisterThreadLocalHeapSlot.
void RegisterStackBasedAllocatorSlot();
// The calling thread's allocator, made on first use.
TStackBasedAllocator &GetThreadAllocator();
// Releases the handle's block when it holds one.
void ReleaseStackBasedAllocation(TStackBasedAllocation &handle);
// Sets the buffer's length to 0, then releases its block when it holds one.
void ReleaseBlock(TStackBasedBuffer &buffer);

} // namespace Qelvane
