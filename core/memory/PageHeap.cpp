#include "core/memory/PageHeap.h"

#include "core/memory/AllocatorLock.h"
#include "core/memory/PoolAllocator.h"
#include "core/platform/VirtualMemory.h"

namespace Qelvane {
namespace {

// The process-wide stock of pages: the range's carved end and committed end, and the empty pages
// given back (linked through nextOwned), those past StockedPagesWithMemory without their memory.
struct PageStock {
  AllocatorLock lock;
  char *base = nullptr;
  char *carved = nullptr;
  char *committed = nullptr;
  SmallPage *empty = nullptr;
  unsigned emptyCount = 0;
};
constinit PageStock Stock;

// Bin of the thread cache a block of size bytes serves: the largest whose nominal size it holds.
std::uint8_t CacheBinFor(std::size_t size) {
  return std::uint8_t(63 - __builtin_clzll(std::uint64_t(size)) - 4);
}

} // namespace

SmallPage *PageHeap::TakePage() {
  AllocatorLockGuard guard(Stock.lock);
  if (SmallPage *page = Stock.empty) {
    Stock.empty = page->nextOwned;
    --Stock.emptyCount;
    return page;
  }
  if (Stock.base == nullptr) {
    // Reserved once, address space only; aligned to a page by reserving one page more.
    void *reserved = Platform::VirtualReserve(RangeBytes + PageBytes, &Stock);
    if (reserved == nullptr) {
      return nullptr;
    }
    std::uintptr_t aligned =
        (reinterpret_cast<std::uintptr_t>(reserved) + PageBytes - 1) & ~(PageBytes - 1);
    Stock.base = Stock.carved = Stock.committed = reinterpret_cast<char *>(aligned);
    rangeBase_.store(aligned, std::memory_order_relaxed);
  }
  if (Stock.carved == Stock.committed) {
    if (Stock.committed + CommitBytes > Stock.base + RangeBytes ||
        !Platform::VirtualCommitPart(Stock.committed, CommitBytes)) {
      return nullptr;
    }
    Stock.committed += CommitBytes;
    AddSystemBytes(std::ptrdiff_t(CommitBytes));
  }
  auto *page = reinterpret_cast<SmallPage *>(Stock.carved);
  Stock.carved += PageBytes;
  return page;
}

void PageHeap::GivePage(SmallPage *page, bool keepMemory) {
  AllocatorLockGuard guard(Stock.lock);
  if (!keepMemory || Stock.emptyCount >= StockedPagesWithMemory) {
    // The header's system page stays: it links the page into the stock.
    constexpr std::size_t Kept = 4096;
    Platform::VirtualDiscardPart(reinterpret_cast<char *>(page) + Kept, PageBytes - Kept);
  }
  page->owner = nullptr;
  page->nextOwned = Stock.empty;
  Stock.empty = page;
  ++Stock.emptyCount;
}

void PageHeap::LockForFork() { Stock.lock.Lock(); }

void PageHeap::UnlockAfterFork() { Stock.lock.Unlock(); }

SmallPage *PageHeap::StartPage(unsigned sizeClass) {
  SmallPage *page = empty_;
  if (page != nullptr) {
    empty_ = page->nextOwned;
    --emptyCount_;
  } else {
    page = TakePage();
    if (page == nullptr) {
      return nullptr;
    }
  }
  std::size_t size = ClassSize(sizeClass);
  page->owner = this;
  page->blockSize = std::uint32_t(size);
  page->cacheBin = CacheBinFor(size);
  page->sizeClass = std::uint8_t(sizeClass);
  page->free = nullptr;
  page->carve = reinterpret_cast<char *>(page) + HeaderBytes;
  page->used = 0;
  page->available = false;
  page->previousOwned = nullptr;
  page->nextOwned = owned_;
  if (owned_ != nullptr) {
    owned_->previousOwned = page;
  }
  owned_ = page;
  Available(page);
  return page;
}

void PageHeap::Available(SmallPage *page) {
  SmallPage *&head = available_[page->sizeClass];
  page->available = true;
  page->previousAvailable = nullptr;
  page->nextAvailable = head;
  if (head != nullptr) {
    head->previousAvailable = page;
  }
  head = page;
}

void PageHeap::Unavailable(SmallPage *page) {
  page->available = false;
  if (page->previousAvailable != nullptr) {
    page->previousAvailable->nextAvailable = page->nextAvailable;
  } else {
    available_[page->sizeClass] = page->nextAvailable;
  }
  if (page->nextAvailable != nullptr) {
    page->nextAvailable->previousAvailable = page->previousAvailable;
  }
}

void PageHeap::Retire(SmallPage *page) {
  // The last page of its class stays: a thread freeing and taking one block of a class in turn
  // would otherwise start the page anew every time.
  if (available_[page->sizeClass] == page && page->nextAvailable == nullptr) {
    return;
  }
  Unavailable(page);
  if (page->previousOwned != nullptr) {
    page->previousOwned->nextOwned = page->nextOwned;
  } else {
    owned_ = page->nextOwned;
  }
  if (page->nextOwned != nullptr) {
    page->nextOwned->previousOwned = page->previousOwned;
  }
  if (emptyCount_ < KeptEmptyPages && !releasing_) {
    page->nextOwned = empty_;
    empty_ = page;
    ++emptyCount_;
  } else {
    GivePage(page, !releasing_);
  }
}

void PageHeap::ReleaseAll() {
  for (SmallPage *list : {owned_, empty_}) {
    while (list != nullptr) {
      SmallPage *next = list->nextOwned;
      GivePage(list, false);
      list = next;
    }
  }
  owned_ = empty_ = nullptr;
  emptyCount_ = 0;
  for (SmallPage *&head : available_) {
    head = nullptr;
  }
  returned_.Clear();
}

std::size_t PageHeap::PageCount() const {
  std::size_t count = 0;
  for (SmallPage *list : {owned_, empty_}) {
    for (; list != nullptr; list = list->nextOwned) {
      ++count;
    }
  }
  return count;
}

} // namespace Qelvane
