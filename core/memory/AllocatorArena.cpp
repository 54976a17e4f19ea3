#include "core/memory/AllocatorArena.h"

#include "core/memory/AllocatorParameters.h"
#include "core/memory/PoolAllocator.h"
#include "core/platform/VirtualMemory.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Qelvane {
namespace {

using Chunk = ArenaChunk;
using TreeChunk = ArenaTreeChunk;

constexpr std::size_t WordSize = sizeof(std::size_t);
constexpr unsigned WordBits = 8 * sizeof(std::size_t);

// Flags in a chunk's size word.
constexpr std::size_t PreviousInUseBit = 1;
constexpr std::size_t InUseBit = 2;
constexpr std::size_t InUseBits = PreviousInUseBit | InUseBit;
constexpr std::size_t FlagBits = 7;
// The size in a size word; the bits above it hold the arena tag of an in-use chunk.
constexpr std::size_t SizeBits = AllocatorArena::SizeBits;
static_assert(InUseBit == AllocatorArena::InUseFlag && (SizeBits & FlagBits) == 0,
              "the header's view of a size word");
// In the first word of a chunk with a region of its own: the word holds the region offset.
constexpr std::size_t OwnRegionBit = 1;
// Size word of the fake chunks that close a segment: in use, previous in use, one word long.
constexpr std::size_t FencepostHead = InUseBits | WordSize;

constexpr std::size_t AlignMask = AllocatorArena::Alignment - 1;
constexpr std::size_t MinChunk = AllocatorArena::MinChunkSize;
constexpr std::size_t Overhead = AllocatorArena::ChunkOverhead;
// Requests below this take a minimum chunk.
constexpr std::size_t MinRequest = MinChunk - Overhead - 1;

constexpr unsigned SmallBins = 32;
constexpr unsigned TreeBins = 32;
constexpr unsigned SmallBinShift = 3;
constexpr unsigned TreeBinShift = 8;

constexpr std::size_t PadRequest(std::size_t request) {
  return (request + Overhead + AlignMask) & ~AlignMask;
}

// Tail of every segment: a chunk holding the segment's record and the fenceposts after it.
constexpr std::size_t SegmentRecordChunk = PadRequest(sizeof(ArenaSegment));
constexpr std::size_t TopFootSize = SegmentRecordChunk + MinChunk;
// Room a new segment needs beyond the request: its foot and the alignment of its first chunk.
constexpr std::size_t SystemAllocPadding = TopFootSize + AllocatorArena::Alignment;
// A region of its own ends with a footer, a fencepost and a zero word.
constexpr std::size_t OwnRegionFootPad = 4 * WordSize;
constexpr std::size_t OwnRegionExtra = 6 * WordSize + AlignMask;
// Frees of large chunks between two searches for segments that hold nothing.
constexpr std::size_t MaxReleaseCheckRate = 4095;
// The arena record sits this far into its first region, on a cache line of its own.
constexpr std::size_t RecordOffset = 64;

char *ToBlock(Chunk *chunk) {
  return reinterpret_cast<char *>(chunk) + 2 * WordSize;
}
Chunk *ToChunk(const void *block) {
  return reinterpret_cast<Chunk *>(const_cast<char *>(static_cast<const char *>(block)) -
                                   2 * WordSize);
}
Chunk *ChunkAt(void *chunk, std::size_t offset) {
  return reinterpret_cast<Chunk *>(static_cast<char *>(chunk) + offset);
}
std::size_t AlignOffset(const void *address) {
  std::size_t low = reinterpret_cast<std::uintptr_t>(address) & AlignMask;
  return low == 0 ? 0 : AllocatorArena::Alignment - low;
}
Chunk *AlignAsChunk(char *address) {
  return reinterpret_cast<Chunk *>(address + AlignOffset(address + 2 * WordSize));
}
// The words below are read without the arena's lock by the thread that owns an in-use block
// (its size word, its first word to tell a region of its own, and its footer) while the lock's
// holder may rewrite them as the block's neighbours change state: the previous-in-use bit, the
// previous chunk's size or footer. Every access to a chunk's first two words that can meet such
// a reader is a relaxed atomic: plain moves, but no data race.
std::size_t LoadWord(const std::size_t &word) {
  return std::atomic_ref<std::size_t>(const_cast<std::size_t &>(word))
      .load(std::memory_order_relaxed);
}
void StoreWord(std::size_t &word, std::size_t value) {
  std::atomic_ref<std::size_t>(word).store(value, std::memory_order_relaxed);
}
// Only the lock's holder writes these words, so a load and a store make a sound update.
void SetPreviousInUseOf(Chunk *chunk) {
  StoreWord(chunk->head, LoadWord(chunk->head) | PreviousInUseBit);
}
void ClearPreviousInUseOf(Chunk *chunk) {
  StoreWord(chunk->head, LoadWord(chunk->head) & ~PreviousInUseBit);
}

std::size_t SizeOf(const Chunk *chunk) {
  return chunk->head & SizeBits;
}
bool IsInUse(const Chunk *chunk) {
  return (chunk->head & InUseBit) != 0;
}
bool IsPreviousInUse(const Chunk *chunk) {
  return (chunk->head & PreviousInUseBit) != 0;
}
bool HasOwnRegionChunk(const Chunk *chunk) {
  return (LoadWord(chunk->head) & PreviousInUseBit) == 0 &&
         (LoadWord(chunk->prevFoot) & OwnRegionBit) != 0;
}
bool IsOrderedNext(const Chunk *chunk, const Chunk *next) {
  return reinterpret_cast<const char *>(chunk) < reinterpret_cast<const char *>(next);
}
void SetFoot(Chunk *chunk, std::size_t size) {
  StoreWord(ChunkAt(chunk, size)->prevFoot, size);
}
void SetFreeSize(Chunk *chunk, std::size_t size) {
  chunk->head = size | PreviousInUseBit;
  SetFoot(chunk, size);
}
void SetFreeWithNext(Chunk *chunk, std::size_t size, Chunk *next) {
  ClearPreviousInUseOf(next);
  SetFreeSize(chunk, size);
}
std::size_t RequestToSize(std::size_t request) {
  return request < MinRequest ? MinChunk : PadRequest(request);
}
bool IsSmall(std::size_t size) {
  return (size >> SmallBinShift) < SmallBins;
}
unsigned SmallIndex(std::size_t size) {
  return unsigned(size >> SmallBinShift);
}
std::size_t SmallIndexToSize(unsigned index) {
  return std::size_t(index) << SmallBinShift;
}
std::uint32_t IndexBit(unsigned index) {
  return std::uint32_t(1) << index;
}
std::uint32_t LeastBit(std::uint32_t bits) {
  return bits & (0u - bits);
}
std::uint32_t BitsAbove(std::uint32_t bit) {
  return (bit << 1) | (0u - (bit << 1));
}
unsigned BitIndex(std::uint32_t bit) {
  return unsigned(std::countr_zero(bit));
}

// Tree bins split sizes at powers of two and their midpoints, from 256 bytes up.
unsigned TreeIndex(std::size_t size) {
  std::size_t x = size >> TreeBinShift;
  if (x == 0) {
    return 0;
  }
  if (x > 0xFFFF) {
    return TreeBins - 1;
  }
  unsigned k = unsigned(std::bit_width(x)) - 1;
  return (k << 1) + unsigned((size >> (k + TreeBinShift - 1)) & 1);
}
// Shift that brings the first size bit that discriminates inside a tree bin to the top word bit.
unsigned LeftShiftForTreeIndex(unsigned index) {
  return index == TreeBins - 1 ? 0 : (WordBits - 1) - ((index >> 1) + TreeBinShift - 2);
}
TreeChunk *LeftmostChild(TreeChunk *tree) {
  return tree->child[0] != nullptr ? tree->child[0] : tree->child[1];
}

std::size_t GranularityAlign(std::size_t size) {
  std::size_t unit = AllocatorParameters::Granularity();
  return (size + unit - 1) & ~(unit - 1);
}

// Tags of new arenas: 30 bits, never 0. They repeat after 2^30 creations, twelve days of a new
// arena every millisecond.
std::uint32_t NextArenaTag() {
  constexpr std::uint32_t TagMask = (std::uint32_t(1) << 30) - 1;
  static constinit std::atomic<std::uint32_t> next{1};
  std::uint32_t tag = next.fetch_add(1, std::memory_order_relaxed) & TagMask;
  return tag != 0 ? tag : next.fetch_add(1, std::memory_order_relaxed) & TagMask;
}

// Damage or misuse found in an arena: stop before it spreads.
[[noreturn]] void ArenaCorrupted() {
  std::abort();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and destruction

std::size_t AllocatorArena::RecordBytes() {
  return ((RecordOffset + sizeof(AllocatorArena) + AlignMask) & ~AlignMask) + TopFootSize;
}

AllocatorArena *AllocatorArena::Create(std::size_t capacity, AllocatorPool *pool) {
  AllocatorParameters::Ensure();
  const std::size_t recordChunk = RecordBytes() - TopFootSize;
  if (capacity >= (std::size_t(1) << 32) - (AllocatorParameters::PageSize() + RecordBytes())) {
    return nullptr;
  }
  std::size_t size = GranularityAlign(capacity == 0 ? AllocatorParameters::Granularity()
                                                    : capacity + RecordBytes());
  char *base = static_cast<char *>(Platform::VirtualAllocate(size, nullptr));
  if (base == nullptr) {
    return nullptr;
  }
  AllocatorParameters::AddSystemBytes(std::ptrdiff_t(size));

  // The record is an in-use chunk at the start of the region, so that chunk walks step over it.
  Chunk *recordChunkHeader = reinterpret_cast<Chunk *>(base);
  AllocatorArena *arena = new (base + RecordOffset) AllocatorArena();
  recordChunkHeader->head = recordChunk | InUseBits;
  arena->magic_ = AllocatorParameters::Magic();
  arena->pool_ = pool;
  arena->tag_ = NextArenaTag();
  arena->tagBits_ = std::size_t(arena->tag_) << TagShift;
  arena->leastAddress_ = base;
  arena->segment_.base = base;
  arena->segment_.size = size;
  arena->footprint_ = size;
  arena->releaseChecks_ = MaxReleaseCheckRate;
  arena->InitBins();
  Chunk *first = ChunkAt(recordChunkHeader, recordChunk);
  arena->MarkInUseFooter(recordChunkHeader, recordChunk);
  arena->InitTop(first, std::size_t(base + size - reinterpret_cast<char *>(first)) - TopFootSize);
  return arena;
}

void AllocatorArena::Destroy(AllocatorArena *arena) {
  if (!arena->HasValidMagic()) {
    ArenaCorrupted();
  }
  // The record lives in the oldest segment, last in the list: read each link before releasing.
  ArenaSegment *segment = &arena->segment_;
  std::size_t released = 0;
  while (segment->next != nullptr) {
    char *base = segment->base;
    std::size_t size = segment->size;
    segment = segment->next;
    released += Platform::VirtualRelease(base, size).bytes;
  }
  // Large blocks with regions of their own that were never freed. They are found by the record's
  // address, so they go while the record's region is still mapped: once it is released, a new
  // arena may be placed at the same address and its regions would carry the same tag.
  released += Platform::VirtualReleaseOwned(arena);
  released += Platform::VirtualRelease(segment->base, segment->size).bytes;
  AllocatorParameters::AddSystemBytes(-std::ptrdiff_t(released));
}

bool AllocatorArena::HasValidMagic() const {
  return magic_ == AllocatorParameters::Magic();
}

std::size_t AllocatorArena::SegmentCount() const {
  std::size_t count = 0;
  for (const ArenaSegment *segment = &segment_; segment != nullptr; segment = segment->next) {
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Queries on a block

AllocatorArena *AllocatorArena::FooterArena(const void *block) {
  Chunk *chunk = ToChunk(block);
  std::size_t size = LoadWord(chunk->head) & SizeBits;
  return reinterpret_cast<AllocatorArena *>(LoadWord(ChunkAt(chunk, size)->prevFoot) ^
                                            AllocatorParameters::Magic());
}

AllocatorArena *AllocatorArena::OwnerOf(const void *block) {
  AllocatorArena *arena = FooterArena(block);
  // Every record sits at the same offset into a page-aligned region: anything else is no arena.
  if ((reinterpret_cast<std::uintptr_t>(arena) & (AllocatorParameters::PageSize() - 1)) !=
          RecordOffset ||
      !arena->HasValidMagic()) {
    ArenaCorrupted();
  }
  return arena;
}

std::size_t AllocatorArena::UsableSize(const void *block) {
  return UsableFromHead(LoadWord(ToChunk(block)->head));
}

bool AllocatorArena::HasOwnRegion(const void *block) {
  return HasOwnRegionChunk(ToChunk(block));
}

// ---------------------------------------------------------------------------------------------
// Chunk bookkeeping

bool AllocatorArena::IsValidAddress(const void *address) const {
  return static_cast<const char *>(address) >= leastAddress_;
}

void AllocatorArena::MarkInUseFooter(ArenaChunk *chunk, std::size_t size) const {
  StoreWord(ChunkAt(chunk, size)->prevFoot, reinterpret_cast<std::size_t>(this) ^ magic_);
}

void AllocatorArena::SetInUse(ArenaChunk *chunk, std::size_t size) const {
  StoreWord(chunk->head, (LoadWord(chunk->head) & PreviousInUseBit) | size | InUseBit | tagBits_);
  SetPreviousInUseOf(ChunkAt(chunk, size));
  MarkInUseFooter(chunk, size);
}

void AllocatorArena::SetInUseAndPreviousInUse(ArenaChunk *chunk, std::size_t size) const {
  StoreWord(chunk->head, size | PreviousInUseBit | InUseBit | tagBits_);
  SetPreviousInUseOf(ChunkAt(chunk, size));
  MarkInUseFooter(chunk, size);
}

void AllocatorArena::SetSizeOfInUseChunk(ArenaChunk *chunk, std::size_t size) const {
  chunk->head = size | PreviousInUseBit | InUseBit | tagBits_;
  MarkInUseFooter(chunk, size);
}

void AllocatorArena::InitBins() {
  for (Chunk &bin : smallBins_) {
    bin.forward = bin.back = &bin;
  }
}

void AllocatorArena::InitTop(ArenaChunk *chunk, std::size_t size) {
  std::size_t offset = AlignOffset(ToBlock(chunk));
  chunk = ChunkAt(chunk, offset);
  size -= offset;
  top_ = chunk;
  topSize_ = size;
  chunk->head = size | PreviousInUseBit;
  // The fake chunk behind the top covers the segment's foot.
  ChunkAt(chunk, size)->head = TopFootSize;
  trimCheck_ = AllocatorParameters::TrimThreshold();
}

void AllocatorArena::InsertSmallChunk(ArenaChunk *chunk, std::size_t size) {
  unsigned index = SmallIndex(size);
  Chunk *bin = &smallBins_[index];
  Chunk *forward = bin;
  if ((smallMap_ & IndexBit(index)) == 0) {
    smallMap_ |= IndexBit(index);
  } else if (IsValidAddress(bin->forward)) {
    forward = bin->forward;
  } else {
    ArenaCorrupted();
  }
  bin->forward = chunk;
  forward->back = chunk;
  chunk->forward = forward;
  chunk->back = bin;
}

void AllocatorArena::UnlinkSmallChunk(ArenaChunk *chunk, std::size_t size) {
  Chunk *forward = chunk->forward;
  Chunk *back = chunk->back;
  unsigned index = SmallIndex(size);
  Chunk *bin = &smallBins_[index];
  if (!(forward == bin || (IsValidAddress(forward) && forward->back == chunk))) {
    ArenaCorrupted();
  }
  if (back == forward) {
    smallMap_ &= ~IndexBit(index);
  } else if (back == bin || (IsValidAddress(back) && back->forward == chunk)) {
    forward->back = back;
    back->forward = forward;
  } else {
    ArenaCorrupted();
  }
}

void AllocatorArena::UnlinkFirstSmallChunk(ArenaChunk *bin, ArenaChunk *chunk, unsigned index) {
  Chunk *forward = chunk->forward;
  if (!IsValidAddress(chunk)) {
    ArenaCorrupted();
  }
  if (bin == forward) {
    smallMap_ &= ~IndexBit(index);
  } else if (IsValidAddress(forward) && forward->back == chunk) {
    forward->back = bin;
    bin->forward = forward;
  } else {
    ArenaCorrupted();
  }
}

void AllocatorArena::InsertLargeChunk(ArenaTreeChunk *chunk, std::size_t size) {
  unsigned index = TreeIndex(size);
  TreeChunk **root = &treeBins_[index];
  chunk->index = index;
  chunk->child[0] = chunk->child[1] = nullptr;
  if ((treeMap_ & IndexBit(index)) == 0) {
    treeMap_ |= IndexBit(index);
    *root = chunk;
    // A root's parent is its bin slot, which tells roots from inner nodes and from twins.
    chunk->parent = reinterpret_cast<TreeChunk *>(root);
    chunk->forward = chunk->back = chunk;
    return;
  }
  TreeChunk *tree = *root;
  std::size_t bits = size << LeftShiftForTreeIndex(index);
  for (;;) {
    if (SizeOf(reinterpret_cast<Chunk *>(tree)) != size) {
      TreeChunk **child = &tree->child[(bits >> (WordBits - 1)) & 1];
      bits <<= 1;
      if (*child != nullptr) {
        tree = *child;
      } else if (IsValidAddress(child)) {
        *child = chunk;
        chunk->parent = tree;
        chunk->forward = chunk->back = chunk;
        return;
      } else {
        ArenaCorrupted();
      }
    } else {
      TreeChunk *forward = tree->forward;
      if (!(IsValidAddress(tree) && IsValidAddress(forward))) {
        ArenaCorrupted();
      }
      tree->forward = forward->back = chunk;
      chunk->forward = forward;
      chunk->back = tree;
      chunk->parent = nullptr;
      return;
    }
  }
}

void AllocatorArena::UnlinkLargeChunk(ArenaTreeChunk *chunk) {
  TreeChunk *parent = chunk->parent;
  TreeChunk *replacement;
  if (chunk->back != chunk) {
    TreeChunk *forward = chunk->forward;
    replacement = chunk->back;
    if (!(IsValidAddress(forward) && forward->back == chunk && replacement->forward == chunk)) {
      ArenaCorrupted();
    }
    forward->back = replacement;
    replacement->forward = forward;
  } else {
    TreeChunk **slot;
    if (((replacement = *(slot = &chunk->child[1])) != nullptr) ||
        ((replacement = *(slot = &chunk->child[0])) != nullptr)) {
      TreeChunk **childSlot;
      while ((*(childSlot = &replacement->child[1]) != nullptr) ||
             (*(childSlot = &replacement->child[0]) != nullptr)) {
        replacement = *(slot = childSlot);
      }
      if (!IsValidAddress(slot)) {
        ArenaCorrupted();
      }
      *slot = nullptr;
    }
  }
  if (parent == nullptr) {
    return; // a twin: the tree did not change
  }
  TreeChunk **root = &treeBins_[chunk->index];
  if (chunk == *root) {
    if ((*root = replacement) == nullptr) {
      treeMap_ &= ~IndexBit(chunk->index);
    }
  } else if (IsValidAddress(parent)) {
    if (parent->child[0] == chunk) {
      parent->child[0] = replacement;
    } else {
      parent->child[1] = replacement;
    }
  } else {
    ArenaCorrupted();
  }
  if (replacement != nullptr) {
    if (!IsValidAddress(replacement)) {
      ArenaCorrupted();
    }
    replacement->parent = parent;
    for (int side = 0; side < 2; ++side) {
      TreeChunk *child = chunk->child[side];
      if (child != nullptr) {
        if (!IsValidAddress(child)) {
          ArenaCorrupted();
        }
        replacement->child[side] = child;
        child->parent = replacement;
      }
    }
  }
}

void AllocatorArena::InsertChunk(ArenaChunk *chunk, std::size_t size) {
  if (IsSmall(size)) {
    InsertSmallChunk(chunk, size);
  } else {
    InsertLargeChunk(reinterpret_cast<TreeChunk *>(chunk), size);
  }
}

void AllocatorArena::UnlinkChunk(ArenaChunk *chunk, std::size_t size) {
  if (IsSmall(size)) {
    UnlinkSmallChunk(chunk, size);
  } else {
    UnlinkLargeChunk(reinterpret_cast<TreeChunk *>(chunk));
  }
}

void AllocatorArena::ReplaceVictim(ArenaChunk *chunk, std::size_t size) {
  if (victimSize_ != 0) {
    InsertChunk(victim_, victimSize_);
  }
  victimSize_ = size;
  victim_ = chunk;
}

// ---------------------------------------------------------------------------------------------
// Allocation

void *AllocatorArena::TreeAllocateSmall(std::size_t nb) {
  unsigned index = BitIndex(LeastBit(treeMap_));
  TreeChunk *tree = treeBins_[index];
  TreeChunk *best = tree;
  std::size_t rest = SizeOf(reinterpret_cast<Chunk *>(tree)) - nb;
  while ((tree = LeftmostChild(tree)) != nullptr) {
    std::size_t treeRest = SizeOf(reinterpret_cast<Chunk *>(tree)) - nb;
    if (treeRest < rest) {
      rest = treeRest;
      best = tree;
    }
  }
  Chunk *chunk = reinterpret_cast<Chunk *>(best);
  Chunk *remainder = ChunkAt(chunk, nb);
  if (!IsValidAddress(best) || !IsOrderedNext(chunk, remainder)) {
    ArenaCorrupted();
  }
  UnlinkLargeChunk(best);
  if (rest < MinChunk) {
    SetInUseAndPreviousInUse(chunk, rest + nb);
  } else {
    SetSizeOfInUseChunk(chunk, nb);
    SetFreeSize(remainder, rest);
    ReplaceVictim(remainder, rest);
  }
  return ToBlock(chunk);
}

void *AllocatorArena::TreeAllocateLarge(std::size_t nb) {
  TreeChunk *best = nullptr;
  std::size_t rest = 0 - nb; // larger than any real remainder
  unsigned index = TreeIndex(nb);
  TreeChunk *tree = treeBins_[index];
  if (tree != nullptr) {
    // Walk down the trie along nb's bits, keeping the best fit and the deepest right subtree
    // passed, which holds the next larger sizes.
    std::size_t bits = nb << LeftShiftForTreeIndex(index);
    TreeChunk *rightSubtree = nullptr;
    for (;;) {
      std::size_t treeRest = SizeOf(reinterpret_cast<Chunk *>(tree)) - nb;
      if (treeRest < rest) {
        best = tree;
        if ((rest = treeRest) == 0) {
          break;
        }
      }
      TreeChunk *right = tree->child[1];
      tree = tree->child[(bits >> (WordBits - 1)) & 1];
      if (right != nullptr && right != tree) {
        rightSubtree = right;
      }
      if (tree == nullptr) {
        tree = rightSubtree;
        break;
      }
      bits <<= 1;
    }
  }
  if (tree == nullptr && best == nullptr) {
    // Nothing in this bin: the smallest chunk of the next non-empty larger bin.
    std::uint32_t larger = BitsAbove(IndexBit(index)) & treeMap_;
    if (larger != 0) {
      tree = treeBins_[BitIndex(LeastBit(larger))];
    }
  }
  while (tree != nullptr) {
    std::size_t treeRest = SizeOf(reinterpret_cast<Chunk *>(tree)) - nb;
    if (treeRest < rest) {
      rest = treeRest;
      best = tree;
    }
    tree = LeftmostChild(tree);
  }
  // Use the victim instead when it fits at least as well.
  if (best == nullptr || rest >= victimSize_ - nb) {
    return nullptr;
  }
  Chunk *chunk = reinterpret_cast<Chunk *>(best);
  Chunk *remainder = ChunkAt(chunk, nb);
  if (!IsValidAddress(best) || !IsOrderedNext(chunk, remainder)) {
    ArenaCorrupted();
  }
  UnlinkLargeChunk(best);
  if (rest < MinChunk) {
    SetInUseAndPreviousInUse(chunk, rest + nb);
  } else {
    SetSizeOfInUseChunk(chunk, nb);
    SetFreeSize(remainder, rest);
    InsertChunk(remainder, rest);
  }
  return ToBlock(chunk);
}

void *AllocatorArena::Allocate(std::size_t bytes) {
  if (bytes >= PoolLargestRequest) {
    return nullptr;
  }
  if (bytes <= QuickLargestRequest) {
    if (void *block = TakeQuick(RequestToSize(bytes))) {
      return block;
    }
  }
  std::size_t nb;
  if (void *block = AllocateFromFreeSpace(bytes, nb)) {
    return block;
  }
  // Before asking the system, let the quick bins' chunks merge and serve the request.
  if (quickMap_ != 0) {
    FreeQuick(true);
    if (void *block = AllocateFromFreeSpace(bytes, nb)) {
      return block;
    }
  }
  return SystemAllocate(nb);
}

void *AllocatorArena::TakeQuick(std::size_t nb) {
  unsigned index = QuickIndex(nb);
  std::uint64_t fitting = (quickMap_ >> index) & 3;
  if (fitting == 0) {
    return nullptr;
  }
  // The exact size, else the smallest larger one, split.
  index += unsigned(std::countr_zero(fitting));
  Chunk *chunk = quickBins_[index];
  Chunk *next = chunk->forward;
  if (!IsValidAddress(chunk) || (next != nullptr && !IsValidAddress(next))) {
    ArenaCorrupted();
  }
  quickBins_[index] = next;
  if (next == nullptr) {
    quickMap_ &= ~(std::uint64_t(1) << index);
  } else {
    // The next request of this size reads its link: mostly a miss in memory, fetched ahead.
    __builtin_prefetch(&next->forward);
  }
  std::size_t rest = QuickSize(index) - nb;
  if (rest >= MinChunk) {
    // Both parts stay in use; the rest keeps the whole chunk's footer and waits in its own bin.
    Chunk *remainder = ChunkAt(chunk, nb);
    SetInUse(chunk, nb);
    StoreWord(remainder->head, rest | InUseBits | tagBits_);
    PutQuick(remainder, rest);
  }
  return ToBlock(chunk);
}

void AllocatorArena::PutQuick(ArenaChunk *chunk, std::size_t size) {
  unsigned index = QuickIndex(size);
  if (quickBins_[index] == chunk) {
    ArenaCorrupted(); // freed twice in a row
  }
  chunk->forward = quickBins_[index];
  quickBins_[index] = chunk;
  quickMap_ |= std::uint64_t(1) << index;
}

void AllocatorArena::FreeQuick(bool countFrees) {
  // Bin by bin, each detached before its chunks go: freeing one may trim, and a trim empties the
  // quick bins itself.
  std::size_t largeFrees = 0;
  while (quickMap_ != 0) {
    unsigned index = unsigned(std::countr_zero(quickMap_));
    Chunk *chunk = quickBins_[index];
    quickBins_[index] = nullptr;
    quickMap_ &= quickMap_ - 1;
    while (chunk != nullptr) {
      Chunk *next = chunk->forward;
      if (!IsValidAddress(chunk) || !IsInUse(chunk)) {
        ArenaCorrupted();
      }
      largeFrees += FreeChunk(chunk) ? 1 : 0;
      chunk = next;
    }
  }
  // Their frees count now that they reach the trees (unless a search for empty segments follows
  // anyway).
  if (countFrees && largeFrees != 0) {
    if (largeFrees < releaseChecks_) {
      releaseChecks_ -= largeFrees;
    } else {
      ReleaseUnusedSegments();
    }
  }
}

void *AllocatorArena::AllocateFromFreeSpace(std::size_t bytes, std::size_t &nb) {
  if (bytes <= MaxSmallRequest) {
    nb = RequestToSize(bytes);
    unsigned index = SmallIndex(nb);
    std::uint32_t smallBits = smallMap_ >> index;
    if ((smallBits & 3) != 0) {
      // An exact fit (or the bin just above, which leaves no usable remainder).
      index += ~smallBits & 1;
      Chunk *bin = &smallBins_[index];
      Chunk *chunk = bin->forward;
      UnlinkFirstSmallChunk(bin, chunk, index);
      SetInUseAndPreviousInUse(chunk, SmallIndexToSize(index));
      return ToBlock(chunk);
    }
    if (nb > victimSize_) {
      if (smallBits != 0) {
        // The next non-empty small bin; its remainder becomes the victim.
        std::uint32_t larger = (smallBits << index) & BitsAbove(IndexBit(index));
        unsigned found = BitIndex(LeastBit(larger));
        Chunk *bin = &smallBins_[found];
        Chunk *chunk = bin->forward;
        UnlinkFirstSmallChunk(bin, chunk, found);
        std::size_t rest = SmallIndexToSize(found) - nb;
        if (rest < MinChunk) {
          SetInUseAndPreviousInUse(chunk, SmallIndexToSize(found));
        } else {
          SetSizeOfInUseChunk(chunk, nb);
          Chunk *remainder = ChunkAt(chunk, nb);
          SetFreeSize(remainder, rest);
          ReplaceVictim(remainder, rest);
        }
        return ToBlock(chunk);
      }
      if (treeMap_ != 0) {
        if (void *block = TreeAllocateSmall(nb)) {
          return block;
        }
      }
    }
  } else {
    nb = PadRequest(bytes);
    if (treeMap_ != 0) {
      if (void *block = TreeAllocateLarge(nb)) {
        return block;
      }
    }
  }

  if (nb <= victimSize_) {
    std::size_t rest = victimSize_ - nb;
    Chunk *chunk = victim_;
    if (rest >= MinChunk) {
      Chunk *remainder = victim_ = ChunkAt(chunk, nb);
      victimSize_ = rest;
      SetFreeSize(remainder, rest);
      SetSizeOfInUseChunk(chunk, nb);
    } else {
      std::size_t whole = victimSize_;
      victimSize_ = 0;
      victim_ = nullptr;
      SetInUseAndPreviousInUse(chunk, whole);
    }
    return ToBlock(chunk);
  }
  if (nb < topSize_) {
    std::size_t rest = topSize_ -= nb;
    Chunk *chunk = top_;
    Chunk *newTop = top_ = ChunkAt(chunk, nb);
    newTop->head = rest | PreviousInUseBit;
    SetSizeOfInUseChunk(chunk, nb);
    return ToBlock(chunk);
  }
  return nullptr;
}

void *AllocatorArena::AllocateOwnRegion(std::size_t nb) {
  std::size_t size = GranularityAlign(nb + OwnRegionExtra);
  if (size <= nb) {
    return nullptr;
  }
  char *region = static_cast<char *>(Platform::VirtualAllocate(size, this));
  if (region == nullptr) {
    return nullptr;
  }
  std::size_t offset = AlignOffset(region + 2 * WordSize);
  std::size_t chunkSize = size - offset - OwnRegionFootPad;
  Chunk *chunk = reinterpret_cast<Chunk *>(region + offset);
  chunk->prevFoot = offset | OwnRegionBit;
  chunk->head = chunkSize | InUseBit | tagBits_;
  MarkInUseFooter(chunk, chunkSize);
  ChunkAt(chunk, chunkSize)->head = FencepostHead;
  ChunkAt(chunk, chunkSize + WordSize)->head = 0;
  if (region < leastAddress_) {
    leastAddress_ = region;
  }
  footprint_ += size;
  AllocatorParameters::AddSystemBytes(std::ptrdiff_t(size));
  return ToBlock(chunk);
}

void *AllocatorArena::SystemAllocate(std::size_t nb) {
  if (nb >= AllocatorParameters::MmapThreshold() && topSize_ != 0) {
    if (void *block = AllocateOwnRegion(nb)) {
      return block;
    }
  }
  std::size_t size = GranularityAlign(nb + SystemAllocPadding);
  if (size <= nb) {
    return nullptr;
  }
  char *base = static_cast<char *>(Platform::VirtualAllocate(size, this));
  if (base == nullptr) {
    return nullptr;
  }
  footprint_ += size;
  AllocatorParameters::AddSystemBytes(std::ptrdiff_t(size));
  if (releasedAtLastSearch_ != 0) {
    // Space given back at the last search was needed again, and every page of this segment
    // faults in anew: keep that much more empty space from now on, within a bound.
    std::size_t needed = size < releasedAtLastSearch_ ? size : releasedAtLastSearch_;
    releasedAtLastSearch_ -= needed;
    std::size_t bound = MaxKeptEmptyTrimThresholds * AllocatorParameters::TrimThreshold();
    keptEmptyBytes_ = keptEmptyBytes_ + needed < bound ? keptEmptyBytes_ + needed : bound;
  }

  // Every region stays a segment of its own, never merged with a neighbour: the system places new
  // mappings right below the previous ones, so merged segments would grow downwards around the
  // arena's record and could never be given back, whereas a segment of its own goes back as soon
  // as it holds nothing.
  if (base < leastAddress_) {
    leastAddress_ = base;
  }
  AddSegment(base, size);
  if (nb < topSize_) {
    std::size_t rest = topSize_ -= nb;
    Chunk *chunk = top_;
    Chunk *newTop = top_ = ChunkAt(chunk, nb);
    newTop->head = rest | PreviousInUseBit;
    SetSizeOfInUseChunk(chunk, nb);
    return ToBlock(chunk);
  }
  return nullptr;
}

void AllocatorArena::AddSegment(char *base, std::size_t size) {
  // The old top's segment gets the record of the segment list's old head at its end, behind
  // fenceposts; the rest of the old top becomes an ordinary free chunk.
  char *oldTop = reinterpret_cast<char *>(top_);
  ArenaSegment *oldSegment = SegmentHolding(oldTop);
  if (oldSegment == nullptr) {
    ArenaCorrupted();
  }
  char *oldEnd = oldSegment->base + oldSegment->size;
  char *raw = oldEnd - (SegmentRecordChunk + 4 * WordSize + AlignMask);
  char *aligned = raw + AlignOffset(raw + 2 * WordSize);
  char *recordAddress = aligned < oldTop + MinChunk ? oldTop : aligned;
  Chunk *recordChunk = reinterpret_cast<Chunk *>(recordAddress);
  ArenaSegment *record = reinterpret_cast<ArenaSegment *>(ToBlock(recordChunk));
  Chunk *fence = ChunkAt(recordChunk, SegmentRecordChunk);

  InitTop(reinterpret_cast<Chunk *>(base), size - TopFootSize);
  SetSizeOfInUseChunk(recordChunk, SegmentRecordChunk);
  *record = segment_;
  segment_.base = base;
  segment_.size = size;
  segment_.next = record;
  for (;;) {
    Chunk *next = ChunkAt(fence, WordSize);
    fence->head = FencepostHead;
    if (reinterpret_cast<char *>(&next->head) < oldEnd) {
      fence = next;
    } else {
      break;
    }
  }
  if (recordAddress != oldTop) {
    Chunk *rest = reinterpret_cast<Chunk *>(oldTop);
    std::size_t restSize = std::size_t(recordAddress - oldTop);
    SetFreeWithNext(rest, restSize, recordChunk);
    InsertChunk(rest, restSize);
  }
}

ArenaSegment *AllocatorArena::SegmentHolding(const char *address) {
  for (ArenaSegment *segment = &segment_; segment != nullptr; segment = segment->next) {
    if (address >= segment->base && address < segment->base + segment->size) {
      return segment;
    }
  }
  return nullptr;
}

bool AllocatorArena::HasSegmentLink(const ArenaSegment *segment) const {
  for (const ArenaSegment *s = &segment_; s != nullptr; s = s->next) {
    const char *address = reinterpret_cast<const char *>(s);
    if (address >= segment->base && address < segment->base + segment->size) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Giving memory back

void AllocatorArena::ReleaseFromSystem(char *base, std::size_t size) {
  Platform::VirtualReleaseResult result = Platform::VirtualRelease(base, size);
  footprint_ -= result.bytes;
  AllocatorParameters::AddSystemBytes(-std::ptrdiff_t(result.bytes));
}

bool AllocatorArena::Trim(std::size_t pad) {
  std::size_t released = 0;
  pad += TopFootSize;
  if (topSize_ > pad) {
    // Whole granularity units of the top, keeping at least pad bytes; only a tail made of whole
    // regions can go back.
    std::size_t unit = AllocatorParameters::Granularity();
    std::size_t extra = ((topSize_ - pad + (unit - 1)) / unit - 1) * unit;
    ArenaSegment *segment = SegmentHolding(reinterpret_cast<char *>(top_));
    if (segment != nullptr && extra != 0 && segment->size >= extra && !HasSegmentLink(segment)) {
      Platform::VirtualReleaseResult result =
          Platform::VirtualRelease(segment->base + segment->size - extra, extra);
      if (result.complete) {
        released = extra;
      } else if (result.bytes != 0) {
        ArenaCorrupted(); // a tail ending at the segment's end is whole regions or none
      }
    }
    if (released != 0) {
      segment->size -= released;
      footprint_ -= released;
      AllocatorParameters::AddSystemBytes(-std::ptrdiff_t(released));
      InitTop(top_, topSize_ - released);
    }
  }
  released += ReleaseUnusedSegments();
  // Nothing could go back: stop trying until the top is set up again.
  if (released == 0 && topSize_ > trimCheck_) {
    trimCheck_ = ~std::size_t(0);
  }
  return released != 0;
}

std::size_t AllocatorArena::ReleaseUnusedSegments() {
  // A chunk waiting in a quick bin counts as in use: merge them first, or their segments stay.
  FreeQuick(false);
  std::size_t released = 0;
  std::size_t segments = 0;
  // Empty segments within the trim threshold (less the free top) stay: the arena may keep that
  // much free space anyway, and a program that frees and reallocates large blocks would otherwise
  // unmap a segment and fault every page of a new one back in (five times glibc's page faults
  // when large buffers are replaced one by one).
  std::size_t threshold = AllocatorParameters::TrimThreshold();
  std::size_t keep = (threshold > topSize_ ? threshold - topSize_ : 0) + keptEmptyBytes_;
  ArenaSegment *previous = &segment_;
  ArenaSegment *segment = previous->next;
  while (segment != nullptr) {
    char *base = segment->base;
    std::size_t size = segment->size;
    ArenaSegment *next = segment->next;
    ++segments;
    Chunk *first = AlignAsChunk(base);
    std::size_t firstSize = SizeOf(first);
    // A free first chunk that reaches the segment's foot means the segment holds nothing.
    bool empty =
        !IsInUse(first) && reinterpret_cast<char *>(first) + firstSize >= base + size - TopFootSize;
    if (empty && size <= keep) {
      keep -= size;
    } else if (empty) {
      TreeChunk *tree = reinterpret_cast<TreeChunk *>(first);
      if (first == victim_) {
        victim_ = nullptr;
        victimSize_ = 0;
      } else {
        UnlinkLargeChunk(tree);
      }
      Platform::VirtualReleaseResult result = Platform::VirtualRelease(base, size);
      if (result.complete) {
        released += size;
        footprint_ -= size;
        AllocatorParameters::AddSystemBytes(-std::ptrdiff_t(size));
        segment = previous;
        segment->next = next;
      } else {
        if (result.bytes != 0) {
          ArenaCorrupted(); // a segment is made of whole regions
        }
        InsertLargeChunk(tree, firstSize);
      }
    }
    previous = segment;
    segment = next;
  }
  releaseChecks_ = segments > MaxReleaseCheckRate ? segments : MaxReleaseCheckRate;
  releasedAtLastSearch_ = released;
  return released;
}

void AllocatorArena::Free(void *block) {
  Chunk *chunk = ToChunk(block);
  if (!IsValidAddress(chunk) || !IsInUse(chunk)) {
    ArenaCorrupted();
  }
  std::size_t size = SizeOf(chunk);
  if (size <= QuickChunkLimit) {
    // Kept whole and in use: the next request of its size (or a smaller one) takes it back
    // without touching a neighbour or a tree.
    PutQuick(chunk, size);
  } else if (FreeChunk(chunk)) {
    CountLargeFree();
  }
}

void AllocatorArena::CountLargeFree() {
  if (--releaseChecks_ == 0) {
    ReleaseUnusedSegments();
  }
}

bool AllocatorArena::FreeChunk(ArenaChunk *chunk) {
  std::size_t size = SizeOf(chunk);
  Chunk *next = ChunkAt(chunk, size);
  if (!IsPreviousInUse(chunk)) {
    std::size_t previousSize = chunk->prevFoot;
    if ((previousSize & OwnRegionBit) != 0) {
      previousSize &= ~OwnRegionBit;
      AllocatorParameters::AdaptToFreedRegion(size);
      ReleaseFromSystem(reinterpret_cast<char *>(chunk) - previousSize,
                        size + previousSize + OwnRegionFootPad);
      return false;
    }
    Chunk *previous = reinterpret_cast<Chunk *>(reinterpret_cast<char *>(chunk) - previousSize);
    size += previousSize;
    chunk = previous;
    if (!IsValidAddress(previous)) {
      ArenaCorrupted();
    }
    if (chunk != victim_) {
      UnlinkChunk(chunk, previousSize);
    } else if ((next->head & InUseBits) == InUseBits) {
      victimSize_ = size;
      SetFreeWithNext(chunk, size, next);
      return false;
    }
  }
  if (!IsOrderedNext(chunk, next) || !IsPreviousInUse(next)) {
    ArenaCorrupted();
  }
  if (!IsInUse(next)) {
    if (next == top_) {
      std::size_t topSize = topSize_ += size;
      top_ = chunk;
      chunk->head = topSize | PreviousInUseBit;
      if (chunk == victim_) {
        victim_ = nullptr;
        victimSize_ = 0;
      }
      if (topSize > trimCheck_) {
        Trim(0);
      }
      return false;
    }
    if (next == victim_) {
      std::size_t victimSize = victimSize_ += size;
      victim_ = chunk;
      SetFreeSize(chunk, victimSize);
      return false;
    }
    std::size_t nextSize = SizeOf(next);
    size += nextSize;
    UnlinkChunk(next, nextSize);
    SetFreeSize(chunk, size);
    if (chunk == victim_) {
      victimSize_ = size;
      return false;
    }
  } else {
    SetFreeWithNext(chunk, size, next);
  }
  if (IsSmall(size)) {
    InsertSmallChunk(chunk, size);
    return false;
  }
  InsertLargeChunk(reinterpret_cast<TreeChunk *>(chunk), size);
  return true;
}

void AllocatorArena::FreeReturned() {
  void *block = TakeReturned();
  while (block != nullptr) {
    void *next = NextReturned(block);
    Free(block);
    block = next;
  }
}

// ---------------------------------------------------------------------------------------------
// Resizing

ArenaChunk *AllocatorArena::ResizeOwnRegion(ArenaChunk *chunk, std::size_t nb) {
  std::size_t size = SizeOf(chunk);
  if (IsSmall(nb)) {
    return nullptr; // too wasteful to keep a whole region for a small block
  }
  if (size >= nb + WordSize && (size - nb) <= (AllocatorParameters::Granularity() << 1)) {
    return chunk;
  }
  return nullptr;
}

void *AllocatorArena::Reallocate(void *block, std::size_t bytes) {
  if (bytes >= PoolLargestRequest) {
    return nullptr;
  }
  Chunk *chunk = ToChunk(block);
  std::size_t size = SizeOf(chunk);
  Chunk *next = ChunkAt(chunk, size);
  if (!(IsValidAddress(chunk) && IsInUse(chunk) && IsOrderedNext(chunk, next) &&
        IsPreviousInUse(next))) {
    ArenaCorrupted();
  }
  std::size_t nb = RequestToSize(bytes);
  Chunk *resized = nullptr;
  void *extra = nullptr;
  if (HasOwnRegionChunk(chunk)) {
    resized = ResizeOwnRegion(chunk, nb);
  } else if (size >= nb) {
    resized = chunk;
    std::size_t rest = size - nb;
    if (rest >= MinChunk) {
      Chunk *remainder = ChunkAt(chunk, nb);
      SetInUse(chunk, nb);
      SetInUse(remainder, rest);
      extra = ToBlock(remainder);
    }
  } else if (next == top_ && size + topSize_ > nb) {
    std::size_t newTopSize = size + topSize_ - nb;
    Chunk *newTop = ChunkAt(chunk, nb);
    SetInUse(chunk, nb);
    newTop->head = newTopSize | PreviousInUseBit;
    top_ = newTop;
    topSize_ = newTopSize;
    resized = chunk;
  } else if (next != top_ && !IsInUse(next)) {
    // Grows over the free chunk behind it when that holds the rest: no copy.
    std::size_t nextSize = next == victim_ ? victimSize_ : SizeOf(next);
    std::size_t joined = size + nextSize;
    if (joined >= nb) {
      if (next == victim_) {
        victim_ = nullptr;
        victimSize_ = 0;
      } else {
        UnlinkChunk(next, nextSize);
      }
      resized = chunk;
      if (joined - nb >= MinChunk) {
        Chunk *remainder = ChunkAt(chunk, nb);
        SetInUse(chunk, nb);
        SetInUse(remainder, joined - nb);
        extra = ToBlock(remainder);
      } else {
        SetInUse(chunk, joined);
      }
    }
  }
  if (resized != nullptr) {
    if (extra != nullptr) {
      Free(extra);
    }
    return ToBlock(resized);
  }
  void *moved = Allocate(bytes);
  if (moved != nullptr) {
    std::size_t keep = size - Overhead;
    std::memcpy(moved, block, keep < bytes ? keep : bytes);
    Free(block);
  }
  return moved;
}

} // namespace Qelvane
