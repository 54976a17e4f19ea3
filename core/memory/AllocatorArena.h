// One allocation space of the pooled allocator: boundary-tagged chunks carved from regions of the
// system, with 32 exact-size bins for small free chunks, 32 bitwise tries for larger ones, a
// designated victim (the last split remainder, reused first for locality), a top chunk that grows
// with new regions, and a region of their own for very large blocks. Freed chunks of up to a
// kibibyte first wait unmerged in quick bins of their exact size. Every in-use chunk ends with
// a footer naming its arena (XOR the process magic), so a block can be freed from any thread and
// any pool. Links, addresses and in-use bits are checked as they are followed; damage ends the
// process rather than spreading.
//
// Chunk layout (64-bit words): chunk + 0 holds the previous chunk's size when that one is free,
// else its footer; chunk + 8 holds the size with bit 0 (previous in use) and bit 1 (in use); the
// caller's block starts at chunk + 16 and the footer lies at chunk + size. Chunks are multiples of
// 16 bytes, at least 32. A chunk with a region of its own keeps the offset from the region's start
// with bit 0 set in its first word and only bit 1 in its size word.
//
// An arena is not thread-safe by itself: callers hold its lock around Allocate, Free and
// Reallocate. Its record lives at the start of its first region.
#pragma once

#include "core/memory/AllocatorLock.h"
#include "core/memory/ReturnedList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

class AllocatorPool;

// Header of a chunk; the two links exist only while the chunk is free.
struct ArenaChunk {
  std::size_t prevFoot;
  std::size_t head;
  ArenaChunk *forward;
  ArenaChunk *back;
};

// A free chunk too large for the small bins: a node of its bin's bitwise trie (or a twin of a
// node of the same size, chained through the links).
struct ArenaTreeChunk {
  std::size_t prevFoot;
  std::size_t head;
  ArenaTreeChunk *forward;
  ArenaTreeChunk *back;
  ArenaTreeChunk *child[2];
  ArenaTreeChunk *parent;
  std::uint32_t index;
};

// A run of address space obtained from the system (one region, or several adjacent ones merged).
struct ArenaSegment {
  char *base;
  std::size_t size;
  ArenaSegment *next;
};

class AllocatorArena {
public:
  // Bytes of a chunk not available to its caller: the size word and the footer.
  static constexpr std::size_t ChunkOverhead = 16;
  // Smallest chunk: room for the two free-list links beside the two header words.
  static constexpr std::size_t MinChunkSize = 32;
  // Alignment of every block handed out.
  static constexpr std::size_t Alignment = 16;
  // Largest request served from the exact small bins: the largest small size (255, whose chunk
  // rounds down to 240 bytes) less the alignment mask and the overhead.
  static constexpr std::size_t MaxSmallRequest = 255 - (Alignment - 1) - ChunkOverhead;

  // A new arena owned by pool with room for capacity bytes (0: one granularity unit); null when
  // the capacity is too large or the system refuses.
  static AllocatorArena *Create(std::size_t capacity, AllocatorPool *pool);
  // Releases every region of the arena, its record included. Aborts on a damaged record.
  static void Destroy(AllocatorArena *arena);

  // Bytes an arena needs besides its capacity: its record and the trailing foot of a segment.
  static std::size_t RecordBytes();

  // A block of at least bytes, or null. Lock held.
  void *Allocate(std::size_t bytes);
  // Frees a block of this arena. Lock held.
  void Free(void *block);
  // Resizes a block of this arena in place when possible, else moves it within the arena; null
  // leaves the old block as it was. Lock held.
  void *Reallocate(void *block, std::size_t bytes);

  // The arena named by a block's footer, without any check (for a quick ownership test).
  static AllocatorArena *FooterArena(const void *block);
  // The arena named by a block's footer; aborts when the footer does not name a live arena.
  static AllocatorArena *OwnerOf(const void *block);
  // Usable bytes of an in-use block (its chunk size less the overhead), 0 when its in-use bit is
  // clear.
  static std::size_t UsableSize(const void *block);
  // True when the block has a system region of its own (its memory came zero-filled).
  static bool HasOwnRegion(const void *block);

  // In a size word: the in-use flag, the bits of the size (requests are under 4 GiB, so chunks and
  // segments stay under 16 GiB) and where the arena tag starts.
  static constexpr std::size_t InUseFlag = 2;
  static constexpr unsigned TagShift = 34;
  static constexpr std::size_t SizeBits = ((std::size_t(1) << TagShift) - 1) & ~std::size_t(7);

  // The size word of a block. Its low 34 bits hold the chunk size and flags; the high 30 bits of
  // an in-use chunk hold the tag of the arena that handed it out, so that a free into the thread
  // cache learns the block's size and arena from this one word and never reads the footer (the
  // next chunk's first word, mostly another cache line) unless the block goes to an arena.
  static std::size_t HeadWord(const void *block) {
    auto *word = reinterpret_cast<std::size_t *>(
        const_cast<char *>(static_cast<const char *>(block)) - sizeof(std::size_t));
    return std::atomic_ref<std::size_t>(*word).load(std::memory_order_relaxed);
  }
  // Usable bytes of a block from its size word, 0 when its in-use bit is clear.
  static std::size_t UsableFromHead(std::size_t head) {
    return (head & InUseFlag) != 0 ? (head & SizeBits) - ChunkOverhead : 0;
  }
  // The arena tag of an in-use block from its size word.
  static std::uint32_t TagFromHead(std::size_t head) { return std::uint32_t(head >> TagShift); }
  // This arena's tag, 1 to 2^30 - 1: unique among the arenas of the process until 2^30 arenas
  // have been created.
  std::uint32_t Tag() const { return tag_; }

  // True when the record carries the process magic.
  bool HasValidMagic() const;
  AllocatorPool *Pool() const { return pool_; }
  AllocatorLock &Lock() { return lock_; }

  // The arena's lock taken for allocator work, counted (the count is a test hook's view of how
  // often the locked paths run).
  bool TryAcquire() {
    if (!lock_.TryLock()) {
      return false;
    }
    CountAcquisition();
    return true;
  }
  void Acquire() {
    lock_.Lock();
    CountAcquisition();
  }
  void Release() { lock_.Unlock(); }

  // Number of thread caches that prefer this arena, kept by the pool.
  std::uint32_t Preferences() const { return preferences_.load(std::memory_order_relaxed); }
  void CountPreference(int change) {
    preferences_.fetch_add(std::uint32_t(change), std::memory_order_relaxed);
  }
  std::uint64_t Acquisitions() const { return acquisitions_.load(std::memory_order_relaxed); }

  // Blocks of this arena freed by threads whose caches prefer another arena wait in a lock-free
  // list until a thread preferring this arena takes them whole for its cache (or a holder of the
  // lock frees them), so that a thread whose blocks are freed elsewhere gets them back without
  // the lock. Blocks are linked through their first word; its low ReturnedLinkBits bits (free:
  // blocks are 16-byte aligned) belong to the sender and are kept. Pushes a chain, first to
  // last (no lock); true when the list now holds so much that the caller should free it to the
  // arena itself (nobody may be taking it).
  static constexpr std::uintptr_t ReturnedLinkBits = ReturnedList::LinkBits;
  static_assert(ReturnedLinkBits == Alignment - 1, "a link's kept bits are the alignment's");
  bool PushReturned(void *first, void *last, std::size_t usable) {
    returned_.Push(first, last);
    return returnedBytes_.fetch_add(usable, std::memory_order_relaxed) + usable >=
           ReturnedBytesLimit;
  }
  // The next block of a returned list after block, or null.
  static void *NextReturned(const void *block) { return ReturnedList::Next(block); }
  // The whole list of returned blocks, or null.
  void *TakeReturned() {
    if (returned_.Empty()) {
      return nullptr;
    }
    returnedBytes_.store(0, std::memory_order_relaxed);
    return returned_.TakeAll();
  }
  // Frees every returned block to the arena. Lock held.
  void FreeReturned();

  // Bytes this arena holds from the system, and the number of its segments (lock held).
  std::size_t Footprint() const { return footprint_; }
  std::size_t SegmentCount() const;

private:
  AllocatorArena() = default;

  void *AllocateFromFreeSpace(std::size_t bytes, std::size_t &nb);
  void *TakeQuick(std::size_t nb);
  void PutQuick(ArenaChunk *chunk, std::size_t size);
  // Merges every chunk of the quick bins with its free neighbours, counting those that reach a
  // tree bin as large frees when countFrees.
  void FreeQuick(bool countFrees);
  // Counts a free into a tree bin; every MaxReleaseCheckRate of them empty segments go back.
  void CountLargeFree();
  // Frees a chunk by merging it with its free neighbours; true when it went into a tree bin.
  bool FreeChunk(ArenaChunk *chunk);
  void *TreeAllocateSmall(std::size_t nb);
  void *TreeAllocateLarge(std::size_t nb);
  void *SystemAllocate(std::size_t nb);
  void *AllocateOwnRegion(std::size_t nb);
  void AddSegment(char *base, std::size_t size);
  bool Trim(std::size_t pad);
  std::size_t ReleaseUnusedSegments();
  ArenaChunk *ResizeOwnRegion(ArenaChunk *chunk, std::size_t nb);

  void InitTop(ArenaChunk *chunk, std::size_t size);
  void InitBins();
  void InsertSmallChunk(ArenaChunk *chunk, std::size_t size);
  void UnlinkSmallChunk(ArenaChunk *chunk, std::size_t size);
  void UnlinkFirstSmallChunk(ArenaChunk *bin, ArenaChunk *chunk, unsigned index);
  void InsertLargeChunk(ArenaTreeChunk *chunk, std::size_t size);
  void UnlinkLargeChunk(ArenaTreeChunk *chunk);
  void InsertChunk(ArenaChunk *chunk, std::size_t size);
  void UnlinkChunk(ArenaChunk *chunk, std::size_t size);
  void ReplaceVictim(ArenaChunk *chunk, std::size_t size);
  void MarkInUseFooter(ArenaChunk *chunk, std::size_t size) const;
  void SetInUse(ArenaChunk *chunk, std::size_t size) const;
  void SetInUseAndPreviousInUse(ArenaChunk *chunk, std::size_t size) const;
  void SetSizeOfInUseChunk(ArenaChunk *chunk, std::size_t size) const;
  bool IsValidAddress(const void *address) const;
  ArenaSegment *SegmentHolding(const char *address);
  bool HasSegmentLink(const ArenaSegment *segment) const;
  void ReleaseFromSystem(char *base, std::size_t size);

  static constexpr unsigned SmallBinCount = 32;
  static constexpr unsigned TreeBinCount = 32;
  // Freed chunks of up to this size (a 1024-byte request's) wait unmerged, still marked in use,
  // in quick bins of one exact size each: a program mostly asks again for the sizes it frees, and
  // most of the arena's time went into merging such chunks and finding them again in the trees.
  // A request takes its size's bin, else splits the smallest larger quick chunk. They merge when
  // the arena would otherwise ask the system for memory or looks for empty segments.
  static constexpr std::size_t QuickChunkLimit = 1040;
  static constexpr std::size_t QuickLargestRequest = QuickChunkLimit - ChunkOverhead;
  static constexpr unsigned QuickBinCount = unsigned(QuickChunkLimit / Alignment) - 1;
  static unsigned QuickIndex(std::size_t size) { return unsigned(size / Alignment) - 2; }
  static std::size_t QuickSize(unsigned index) { return (std::size_t(index) + 2) * Alignment; }

  // Bytes of returned blocks at which the freeing thread gives them to the arena itself: the
  // bound a thread cache keeps, so that blocks of an arena that no thread uses any more cannot
  // pile up.
  static constexpr std::size_t ReturnedBytesLimit = 512 * 1024;
  static constexpr std::size_t MaxKeptEmptyTrimThresholds = 4;

  void CountAcquisition() {
    acquisitions_.store(acquisitions_.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
  }

  // Read by every thread that frees a block of this arena: kept apart from the lock and the
  // state that the lock's holder writes.
  std::size_t magic_ = 0;
  AllocatorPool *pool_ = nullptr;
  std::uint32_t tag_ = 0;
  // The tag where a size word keeps it.
  std::size_t tagBits_ = 0;
  std::atomic<std::uint32_t> preferences_{0};

  // Written by the threads that give blocks back.
  alignas(64) ReturnedList returned_;
  std::atomic<std::size_t> returnedBytes_{0};

  alignas(64) AllocatorLock lock_;
  std::atomic<std::uint64_t> acquisitions_{0};
  std::uint32_t smallMap_ = 0;
  std::uint32_t treeMap_ = 0;
  std::size_t victimSize_ = 0;
  std::size_t topSize_ = 0;
  char *leastAddress_ = nullptr;
  ArenaChunk *victim_ = nullptr;
  ArenaChunk *top_ = nullptr;
  std::size_t trimCheck_ = 0;
  std::size_t releaseChecks_ = 0;
  // Bytes of empty segments kept beyond the trim threshold at a search for empty segments: a
  // program whose use of large blocks swings would otherwise give segments back at one search
  // and map (and fault in) new ones right after. Segments mapped after a search gave some back
  // raise it by as much as was given back, up to MaxKeptEmptyTrimThresholds trim thresholds.
  std::size_t keptEmptyBytes_ = 0;
  std::size_t releasedAtLastSearch_ = 0;
  std::size_t footprint_ = 0;
  ArenaSegment segment_{};
  // Each bin header is a chunk whose two links start the bin's circular list.
  ArenaChunk smallBins_[SmallBinCount]{};
  ArenaTreeChunk *treeBins_[TreeBinCount]{};
  // Bit i set when quick bin i (chunks of 32 + 16 i bytes, linked through their first block
  // word) is not empty.
  std::uint64_t quickMap_ = 0;
  ArenaChunk *quickBins_[QuickBinCount]{};
};

} // namespace Qelvane
