// The small blocks of one thread cache slot of a pool: 64 KiB pages, each holding blocks of one
// size class, carved from one address range that the process reserves once. A block's page (and
// so its size and owner) follows from its address alone, so a free learns where the block goes
// from the page's header, a line the owner uses all the time, instead of from a word beside the
// block, mostly a line far out of the processor's caches. Only the thread owning the slot's cache
// allocates and frees in the pages, without any lock or atomic operation; blocks freed elsewhere
// come back through an atomic list that the owner takes whole for its cache. The heap outlives
// its thread: the next thread taking the slot adopts its pages, and the pool's destruction gives
// every page back to the process-wide stock.
//
// It serves the requests of the thread cache's size (up to 8192 bytes). The thread cache stays in
// front of it: every statistic and ageing rule of the cache is unchanged; only where a block comes
// from on a miss, and goes back to when the cache gives it back, changed.
#pragma once

#include "core/memory/ReturnedList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

class AllocatorPool;
class PageHeap;

// The header at the start of every page.
struct SmallPage {
  // Read by every thread that frees a block of the page; written while the page is empty only.
  PageHeap *owner;
  std::uint32_t blockSize;
  // Bin of the thread cache that a freed block of the page goes into.
  std::uint8_t cacheBin;
  std::uint8_t sizeClass;
  // The owner's: free blocks (linked through their first word), the next block never handed out,
  // blocks handed out, and the links of the owner's lists.
  alignas(64) void *free;
  char *carve;
  std::uint32_t used;
  bool available;
  SmallPage *nextAvailable;
  SmallPage *previousAvailable;
  SmallPage *nextOwned;
  SmallPage *previousOwned;
};

class alignas(64) PageHeap {
public:
  static constexpr std::size_t PageBytes = std::size_t(64) << 10;
  // The header, whole cache lines, so that the owner's fields share no line with the blocks.
  static constexpr std::size_t HeaderBytes = 128;
  // Size classes: 16 to 128 in steps of 16, then eight per doubling up to 8192, so that a request
  // that takes its own size wastes at most a ninth of its block (about what a boundary tag
  // costs): frames of objects of mixed sizes keep no more memory than in an arena.
  static constexpr unsigned ClassCount = 56;
  static constexpr std::size_t LargestBlock = 8192;
  // Address space reserved for every page of the process; a heap whose request finds it used up
  // reports failure and its caller takes an arena instead.
  static constexpr std::size_t RangeBytes = std::size_t(16) << 30;
  // Committed at a time as the range is carved: one system call per this many bytes.
  static constexpr std::size_t CommitBytes = std::size_t(4) << 20;
  // Empty pages a heap keeps for any class before it gives them to the process-wide stock (a
  // mebibyte, half the arenas' trim threshold).
  static constexpr unsigned KeptEmptyPages = 16;
  // Empty pages the process-wide stock keeps with their memory (128 MiB); beyond, the memory of
  // a page that comes back goes back to the system (its header's page stays). High on purpose:
  // giving memory back from a process of several threads interrupts every processor running one
  // of them, and pages freed at the end of a frame are mostly taken again by the next.
  static constexpr unsigned StockedPagesWithMemory = 2048;

  static_assert(sizeof(SmallPage) <= HeaderBytes, "a page header must fit its bytes");

  explicit PageHeap(AllocatorPool *pool) : pool_(pool) {}
  PageHeap(const PageHeap &) = delete;
  PageHeap &operator=(const PageHeap &) = delete;

  // True when block lies in the page range: a block of some heap's page.
  static bool Contains(const void *block) {
    return reinterpret_cast<std::uintptr_t>(block) - rangeBase_.load(std::memory_order_relaxed) <
           RangeBytes;
  }
  // The page of a block in the range.
  static SmallPage *PageOf(const void *block) {
    return reinterpret_cast<SmallPage *>(reinterpret_cast<std::uintptr_t>(block) &
                                         ~(PageBytes - 1));
  }

  // Class of a request of 1 to LargestBlock bytes: the smallest whose blocks hold it.
  static unsigned ClassForSize(std::size_t size) {
    if (size <= 128) {
      return unsigned((size + 15) / 16) - 1;
    }
    unsigned octave = unsigned(63 - __builtin_clzll(std::uint64_t(size - 1)));
    std::size_t step = std::size_t(1) << (octave - 3);
    unsigned eighth = unsigned((size - (std::size_t(1) << octave) + step - 1) / step);
    return 8 + (octave - 7) * 8 + eighth - 1;
  }
  static std::size_t ClassSize(unsigned sizeClass) {
    if (sizeClass < 8) {
      return std::size_t(sizeClass + 1) * 16;
    }
    unsigned octave = (sizeClass - 8) / 8 + 7;
    unsigned eighth = (sizeClass - 8) % 8 + 1;
    return (std::size_t(1) << octave) + eighth * (std::size_t(1) << (octave - 3));
  }

  // A block of the class, or null when no page can be had. Owner only.
  void *Allocate(unsigned sizeClass) {
    SmallPage *page = available_[sizeClass];
    if (page == nullptr) [[unlikely]] {
      page = StartPage(sizeClass);
      if (page == nullptr) {
        return nullptr;
      }
    }
    void *block = page->free;
    if (block != nullptr) {
      page->free = *static_cast<void **>(block);
      // The class's next request reads that block's link: mostly a line given back long ago,
      // fetched while the caller works with this block.
      __builtin_prefetch(page->free);
    } else {
      block = page->carve;
      page->carve += page->blockSize;
    }
    ++page->used;
    if (page->free == nullptr && !HasRoomToCarve(page)) {
      Unavailable(page);
    }
    return block;
  }

  // Takes back a block of one of this heap's pages. Owner only.
  void Free(void *block, SmallPage *page) {
    *static_cast<void **>(block) = page->free;
    page->free = block;
    if (!page->available) {
      Available(page);
    }
    if (--page->used == 0) {
      Retire(page);
    }
  }

  // Blocks of this heap freed by other threads, linked as ReturnedBlock (the cache bin in the
  // link's low bits). Pushes a chain, first to last; any thread.
  void PushReturned(void *first, void *last) { returned_.Push(first, last); }
  // The whole list of returned blocks, or null. Owner only.
  void *TakeReturned() { return returned_.TakeAll(); }

  AllocatorPool *Pool() const { return pool_; }

  // The pool is going away: pages emptied from now on (its caches being flushed) give their
  // memory back to the system instead of waiting in a stock.
  void BeginRelease() { releasing_ = true; }
  // Gives every page of the heap, whatever it holds, to the process-wide stock without its memory
  // (the pool is going away, and with it all the memory it held).
  void ReleaseAll();

  // Pages owned by this heap (for tests).
  std::size_t PageCount() const;

  // Around a fork: the lock of the process-wide stock, taken after the pools' locks and before
  // the system regions' registry (the order a page request takes them in).
  static void LockForFork();
  static void UnlockAfterFork();

private:
  static bool HasRoomToCarve(const SmallPage *page) {
    return page->carve + page->blockSize <=
           reinterpret_cast<const char *>(page) + PageBytes;
  }
  // A page for the class: one of the heap's empty pages, else one of the stock.
  SmallPage *StartPage(unsigned sizeClass);
  void Available(SmallPage *page);
  void Unavailable(SmallPage *page);
  // A page whose last block came back: kept empty for any class, or given to the stock.
  void Retire(SmallPage *page);

  // The process-wide stock: an empty page, or null when the range is used up or the system
  // refuses memory.
  static SmallPage *TakePage();
  // keepMemory: the page may keep its memory while the stock holds few such pages.
  static void GivePage(SmallPage *page, bool keepMemory);

  // Start of the page range: far above any user address until the range is reserved, so that no
  // block is taken for a page's before then.
  static inline std::atomic<std::uintptr_t> rangeBase_{std::uintptr_t(1) << 63};

  AllocatorPool *pool_;
  // Pages with a free block or room to carve one, per class.
  SmallPage *available_[ClassCount] = {};
  // Every page of the heap that holds a block, and the empty ones kept.
  SmallPage *owned_ = nullptr;
  SmallPage *empty_ = nullptr;
  unsigned emptyCount_ = 0;
  bool releasing_ = false;

  // Written by the threads that give blocks back.
  alignas(64) ReturnedList returned_;
};

} // namespace Qelvane
