#include "core/memory/ThreadCache.h"

#include "core/memory/AllocatorArena.h"

#include <cstdio>
#include <cstdlib>

namespace Qelvane {

void ThreadCache::ReportDoubleFree(void *block) {
  std::fprintf(stderr, "Attempt to free already freed memory block %p - aborting!\n", block);
  std::abort();
}

void ThreadCache::GiveBack(CachedBlock *block) {
  // Consecutive blocks mostly share an arena: keep its lock across them.
  AllocatorArena *locked = nullptr;
  while (block != nullptr) {
    CachedBlock *older = block->older;
    bytesCached -= block->size;
    // A page block goes back to its page without a lock (a cache holds only its own heap's).
    if (PageHeap::Contains(block)) {
      SmallPage *page = PageHeap::PageOf(block);
      page->owner->Free(block, page);
      block = older;
      continue;
    }
    // A block whose size word carries the tag of the arena just used belongs to it: its footer
    // (mostly another cache line) is read only to find and check a different arena.
    AllocatorArena *arena =
        locked != nullptr && AllocatorArena::TagFromHead(AllocatorArena::HeadWord(block)) ==
                                 locked->Tag()
            ? locked
            : AllocatorArena::OwnerOf(block);
    if (arena != locked) {
      if (locked != nullptr) {
        locked->Release();
      }
      arena->Acquire();
      locked = arena;
    }
    arena->Free(block);
    block = older;
  }
  if (locked != nullptr) {
    locked->Release();
  }
}

void ThreadCache::Age() noexcept {
  roundingResumes_ = frees + UnroundedFrees;
  for (std::uint32_t age = FirstAge; age >= 1 && bytesCached >= AgeingThreshold; age /= 2) {
    for (CachedBlock *&newest : bins) {
      // Stamps fall from the newest end: everything from the first block old enough on goes.
      CachedBlock **link = &newest;
      while (*link != nullptr && frees - (*link)->stamp < age) {
        link = &(*link)->older;
      }
      CachedBlock *oldEnough = *link;
      *link = nullptr;
      GiveBack(oldEnough);
    }
  }
}

void ThreadCache::SendOutgoing() {
  if (outgoing_ == nullptr) {
    return;
  }
  if (outgoingArena_->PushReturned(outgoing_, outgoingLast_, outgoingBytes_)) {
    outgoingArena_->Acquire();
    outgoingArena_->FreeReturned();
    outgoingArena_->Release();
  }
  // The arena stays the chain's: the next blocks a consumer frees mostly come from it again.
  outgoing_ = outgoingLast_ = nullptr;
  outgoingCount_ = 0;
  outgoingBytes_ = 0;
}

void ThreadCache::FreeReserved() {
  for (unsigned bin = 0; bin < BinCount; ++bin) {
    while (void *block = TakeReserved(bin)) {
      AllocatorArena *arena = AllocatorArena::OwnerOf(block);
      arena->Acquire();
      arena->Free(block);
      arena->Release();
    }
  }
}

void ThreadCache::Flush() {
  SendOutgoing();
  SendPageOutgoing();
  FreeReserved();
  for (CachedBlock *&newest : bins) {
    CachedBlock *all = newest;
    newest = nullptr;
    GiveBack(all);
  }
}

} // namespace Qelvane
