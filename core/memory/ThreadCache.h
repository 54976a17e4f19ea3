// A thread's private cache of recently freed small blocks in one pool of the pooled allocator.
// Blocks are filed by nominal size in ten bins of powers of two (16 to 8192 bytes); a request is
// rounded up to its bin while the cache keeps what comes back, so any block of the bin serves
// it. The cache needs no lock: only its thread touches it (and the pool's destruction, once no
// thread uses the pool any more). It keeps itself near 512 KiB by giving its oldest blocks back
// to their arenas (or pages). It holds only blocks of its slot's page heap (PageHeap.h), where its
// misses are served, and of its thread's preferred arena, which the thread takes at its first
// miss; blocks of the pool's other arenas and page heaps that its thread frees go back to their
// return lists in short chains, for their makers to reclaim.
//
// A cached block holds, over its first 16 bytes, the cache's free count when it was cached, its
// nominal size and the next older block of its bin: each bin is a list from newest to oldest.
#pragma once

#include "core/memory/AllocatorArena.h"
#include "core/memory/PageHeap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

class AllocatorPool;

struct CachedBlock {
  std::uint32_t stamp;
  std::uint32_t size;
  CachedBlock *older;
};

// A block on its way back to its arena's return list, as the freeing thread writes it over its
// first 16 bytes: the link with the block's bin in its low bits (AllocatorArena::NextReturned),
// and the block ReturnedLookAhead places further down the list (null near a chain's end). The
// reclaiming thread walks the list from lines another processor wrote last, one dependent load
// after the other; the look-ahead lets it fetch several of them at once.
struct ReturnedBlock {
  std::uintptr_t link;
  void *ahead;
};
inline constexpr unsigned ReturnedLookAhead = 4;

// Each cache has cache lines of its own: caches of different threads are allocated side by side
// and are written on every allocation and free.
class alignas(64) ThreadCache {
public:
  static constexpr unsigned BinCount = 10;
  // Largest request served from the cache: the nominal size of the last bin.
  static constexpr std::size_t LargestRequest = 8192;
  // Largest usable size taken back on free: an 8192-byte request gets an 8208-byte chunk
  // (8192 usable) and up to 16 bytes more when the rest of a free chunk is too small to split.
  static constexpr std::size_t LargestFreedBlock = 8208;
  // Largest usable size taken back by a resize that found its new block in the cache.
  static constexpr std::size_t LargestResizedBlock = 8192;
  // Bytes cached at which the oldest blocks start going back.
  static constexpr std::uint32_t AgeingThreshold = 512 * 1024;
  // Requests that reach an arena are rounded up to their bin's size, so that the block can
  // serve any request of its bin once it comes back, at the cost of up to half the block. That
  // only pays while the cache keeps what comes back. Once it has had to age, it gives most of it
  // back (frames of temporary objects), and rounding would only waste memory; but a thread that
  // still frees as it allocates must keep rounding, or its blocks come back a bin too small for
  // the next requests, the bins fill on one side and the cache ages again (steady churn). So
  // requests take their own size only during UnroundedFrees frees after an ageing, and only
  // after RoundingLookups look-ups with no block put into the cache (the allocating part of a
  // frame). A thread whose blocks come back through other threads (a producer) never ages.
  static constexpr std::uint32_t UnroundedFrees = AgeingThreshold / 16;
  static constexpr std::uint32_t RoundingLookups = 64;
  // First age (in frees) beyond which blocks go back; halved while the cache stays too full.
  static constexpr std::uint32_t FirstAge = 64;

  // Bin of a request of 16 to LargestRequest bytes: the smallest whose nominal size holds it.
  static unsigned BinForRequest(std::size_t size) {
    return unsigned(64 - __builtin_clzll(std::uint64_t(size - 1))) - 4;
  }
  // Bin of a block of 16 to LargestFreedBlock usable bytes: the largest it can serve.
  static unsigned BinForUsable(std::size_t usable) {
    return unsigned(63 - __builtin_clzll(std::uint64_t(usable))) - 4;
  }
  static std::size_t BinSize(unsigned bin) { return std::size_t(16) << bin; }

  // The newest block of the bin, or of the next bin when it is empty; null on a miss. Counts the
  // look-up and the hit.
  void *Take(unsigned bin) {
    ++allocations;
    return Retake(bin);
  }

  // Take for a look-up already counted (after a miss refilled the cache).
  void *Retake(unsigned bin) {
    CachedBlock *block = bins[bin];
    if (block == nullptr && bin + 1 < BinCount) {
      block = bins[++bin];
    }
    if (block == nullptr) {
      return nullptr;
    }
    ++hits;
    bytesCached -= block->size;
    CachedBlock *older = block->older;
    bins[bin] = older;
    // The next request of the bin reads that block's link: mostly a line long out of the
    // processor's caches, fetched while the caller works with this block.
    __builtin_prefetch(older);
    return block;
  }

  // Files a block of the given usable size as the newest of its bin; aborts when it already is
  // the newest (freed twice in a row). Ages the cache when it holds too much. Inline: it is half
  // of every cached free.
  void Put(void *block, std::size_t usable) { PutInBin(block, BinForUsable(usable)); }
  // Put for a block whose bin is known.
  void PutInBin(void *block, unsigned bin) {
    CachedBlock *cached = static_cast<CachedBlock *>(block);
    if (bins[bin] == cached) [[unlikely]] {
      ReportDoubleFree(block);
    }
    ++frees;
    lookupsAtLastFree_ = allocations;
    cached->stamp = frees;
    cached->size = std::uint32_t(BinSize(bin));
    cached->older = bins[bin];
    bins[bin] = cached;
    bytesCached += cached->size;
    if (bytesCached >= AgeingThreshold) [[unlikely]] {
      Age();
    }
  }

  // Whether a request that missed should be rounded up to its bin's size before it goes to an
  // arena (RoundingLookups).
  bool RoundsRequests() const {
    return allocations - lookupsAtLastFree_ <= RoundingLookups ||
           std::int32_t(frees - roundingResumes_) >= 0;
  }

  // Gives back the blocks cached longer than the current age, halving the age until the cache
  // holds less than the threshold.
  void Age() noexcept;

  // Gives back every block, the reserved ones included.
  void Flush();

  // Blocks carved from an arena for the requests of a bin that miss, several under one lock:
  // taking an arena's lock for each of them costs more than carving them (its atomic operations
  // wait for every pending write of the thread, mostly to blocks far out of the processor's
  // caches). They stay in use for their arena, and for the statistics each is taken as the
  // arena block of the miss it serves: a run is bounded by ReservedRunBytes per bin.
  static constexpr std::size_t ReservedRunBytes = 4096;
  static constexpr unsigned LargestReservedRun = 16;
  // Blocks carved under one lock for a miss in bin (1 when the bin's blocks are too large).
  static unsigned ReservedRun(unsigned bin) {
    std::size_t run = ReservedRunBytes / BinSize(bin);
    return run > LargestReservedRun ? LargestReservedRun : run < 1 ? 1 : unsigned(run);
  }
  // A reserved block of the bin, or null.
  void *TakeReserved(unsigned bin) {
    void *block = reserved_[bin];
    if (block != nullptr) {
      reserved_[bin] = *static_cast<void **>(block);
    }
    return block;
  }
  void Reserve(void *block, unsigned bin) {
    *static_cast<void **>(block) = reserved_[bin];
    reserved_[bin] = block;
  }

  // Blocks of one other arena of the pool freed by this thread travel back to it in chains of
  // this many: one atomic exchange on the arena's shared return list per chain instead of per
  // block, for at most this many blocks held back from their thread.
  static constexpr std::uint32_t OutgoingBatch = 32;
  // Adds a block of another arena of the pool to the outgoing chain, sending the chain on when
  // it is full or belongs to a different arena.
  void SendLater(void *block, AllocatorArena *arena, std::size_t usable) {
    if (arena != outgoingArena_ || outgoing_ == nullptr) {
      SendOutgoing();
      outgoingArena_ = arena;
      outgoingTag_ = arena->Tag();
      outgoingLast_ = block;
    }
    // The bin travels in the link, so that the reclaiming thread files the block from the line
    // it reads for the link anyway.
    auto *returned = static_cast<ReturnedBlock *>(block);
    returned->link = reinterpret_cast<std::uintptr_t>(outgoing_) | BinForUsable(usable);
    returned->ahead = outgoingCount_ >= ReturnedLookAhead
                          ? recentOutgoing_[outgoingCount_ % ReturnedLookAhead]
                          : nullptr;
    recentOutgoing_[outgoingCount_ % ReturnedLookAhead] = block;
    outgoing_ = block;
    outgoingBytes_ += usable;
    if (++outgoingCount_ == OutgoingBatch) {
      SendOutgoing();
    }
  }
  // Sends the outgoing chain to its arena's return list.
  void SendOutgoing();
  // Adds a block to the outgoing chain when its size word carries the tag of the chain's arena
  // (a consumer freeing one producer's blocks in a row: no look-up of the arena by its tag);
  // false otherwise.
  bool SendLaterToSameArena(void *block, std::uint32_t tag, std::size_t usable) {
    if (tag != outgoingTag_ || outgoingArena_ == nullptr) {
      return false;
    }
    SendLater(block, outgoingArena_, usable);
    return true;
  }

  // Blocks of another thread's page heap of the pool travel back in chains of OutgoingBatch as
  // blocks of other arenas do, to the heap's return list.
  void SendPageLater(void *block, PageHeap *heap, unsigned bin) {
    if (heap != pageOutgoingHeap_ || pageOutgoing_ == nullptr) {
      SendPageOutgoing();
      pageOutgoingHeap_ = heap;
      pageOutgoingLast_ = block;
    }
    auto *returned = static_cast<ReturnedBlock *>(block);
    returned->link = reinterpret_cast<std::uintptr_t>(pageOutgoing_) | bin;
    returned->ahead = pageOutgoingCount_ >= ReturnedLookAhead
                          ? pageRecent_[pageOutgoingCount_ % ReturnedLookAhead]
                          : nullptr;
    pageRecent_[pageOutgoingCount_ % ReturnedLookAhead] = block;
    pageOutgoing_ = block;
    if (++pageOutgoingCount_ == OutgoingBatch) {
      SendPageOutgoing();
    }
  }
  void SendPageOutgoing() {
    if (pageOutgoing_ != nullptr) {
      pageOutgoingHeap_->PushReturned(pageOutgoing_, pageOutgoingLast_);
      pageOutgoing_ = pageOutgoingLast_ = nullptr;
      pageOutgoingCount_ = 0;
    }
  }

  // The page heap of the cache's slot (null when none could be made: arenas serve every miss).
  PageHeap *pages = nullptr;

  // Preferred arena of the thread (-1 until its first request reaches an arena; read by the pool
  // when it spreads caches over its arenas), creating thread, and the statistics counters.
  std::atomic<std::int32_t> arena{-1};
  // Tag of the preferred arena (0: none), to recognise the thread's own blocks by their size word.
  std::uint32_t arenaTag = 0;
  std::uint32_t threadId = 0;
  std::uint32_t allocations = 0;
  std::uint32_t frees = 0;
  std::uint32_t hits = 0;
  std::uint32_t bytesCached = 0;
  // Owning pool, cache slot and the block holding this record, for the clean-up at the end of
  // the thread.
  AllocatorPool *pool = nullptr;
  std::uint32_t slot = 0;
  void *storage = nullptr;
  CachedBlock *bins[BinCount] = {};

private:
  // Writes the double-free message with the block's address and ends the process.
  [[noreturn, gnu::cold]] static void ReportDoubleFree(void *block);
  // Gives back the blocks of a bin from block (included) to its oldest end.
  void GiveBack(CachedBlock *block);
  // Frees every reserved block to its arena.
  void FreeReserved();

  // The look-ups count when the last block was put into the cache (kept rather than a count of
  // the look-ups since, which every look-up would have to write), and the frees count from
  // which requests are rounded again whatever the look-ups.
  std::uint32_t lookupsAtLastFree_ = 0;
  std::uint32_t roundingResumes_ = 0;
  // The outgoing chain (newest first), its oldest block, arena, length and usable bytes.
  void *outgoing_ = nullptr;
  void *outgoingLast_ = nullptr;
  AllocatorArena *outgoingArena_ = nullptr;
  std::uint32_t outgoingTag_ = 0;
  std::uint32_t outgoingCount_ = 0;
  std::size_t outgoingBytes_ = 0;
  // The last ReturnedLookAhead blocks added to the chain (by outgoingCount_ modulo the size).
  void *recentOutgoing_[ReturnedLookAhead] = {};
  // The outgoing chain of page blocks (newest first), its oldest block, heap and length, and its
  // last ReturnedLookAhead blocks.
  void *pageOutgoing_ = nullptr;
  void *pageOutgoingLast_ = nullptr;
  PageHeap *pageOutgoingHeap_ = nullptr;
  std::uint32_t pageOutgoingCount_ = 0;
  void *pageRecent_[ReturnedLookAhead] = {};
  // Reserved blocks per bin, linked through their first word.
  void *reserved_[BinCount] = {};
};

} // namespace Qelvane
