#include "core/memory/LockFreeBlockPool.h"

#include "core/platform/Thread.h"

#include <cstring>

// std::atomic of a 16-byte struct is not lock-free with GCC (it reports is_always_lock_free false
// and goes through libatomic), so the head is swapped with the cmpxchg16b builtin that -mcx16
// makes available inline.
#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "TLockFreeBlockPool needs a 16-byte compare-and-swap (build with -mcx16)"
#endif

namespace Qelvane {

namespace {

using TWideWord __attribute__((may_alias)) = unsigned __int128;

// Reads the link of a block that another thread may have taken meanwhile and be writing to: the
// value is then stale but harmless (chunk memory lives as long as the pool) and the tag makes the
// swap that would use it fail. The race is by design, so the thread sanitizer is told to look away.
__attribute__((no_sanitize("thread"), noinline)) unsigned char *
ReadLinkOfHead(const unsigned char *block) {
  unsigned char *next;
  std::memcpy(&next, block, sizeof(next));
  return next;
}

void WriteLink(unsigned char *block, unsigned char *next) {
  __atomic_store_n(reinterpret_cast<unsigned char **>(block), next, __ATOMIC_RELAXED);
}

} // namespace

TLockFreeBlockPool::TLockFreeBlockPool(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain,
                                       const char *, std::int32_t blocksPerChunk)
    : TBlockPoolBase(blockSize, domain, blocksPerChunk), Head{nullptr, 0} {}

TLockFreeBlockPool::~TLockFreeBlockPool() {
  ReleaseAllChunks();
}

TLockFreeBlockPool::THead TLockFreeBlockPool::LoadHead() const {
  // Two 8-byte loads: a torn pair only makes the following swap fail.
  THead head;
  head.Tag = __atomic_load_n(&Head.Tag, __ATOMIC_ACQUIRE);
  head.Block = __atomic_load_n(&Head.Block, __ATOMIC_ACQUIRE);
  return head;
}

bool TLockFreeBlockPool::CompareAndSwapHead(const THead &expected, const THead &desired) {
  TWideWord before;
  TWideWord after;
  std::memcpy(&before, &expected, sizeof(before));
  std::memcpy(&after, &desired, sizeof(after));
  return __sync_bool_compare_and_swap(reinterpret_cast<TWideWord *>(&Head), before, after);
}

void *TLockFreeBlockPool::Allocate() {
  if (HasNarrowLinks()) {
    return AllocateNarrow();
  }
  for (;;) {
    THead seen = LoadHead();
    if (seen.Block != nullptr) {
      unsigned char *next = ReadLinkOfHead(seen.Block);
      __builtin_prefetch(next);
      if (CompareAndSwapHead(seen, THead{next, seen.Tag + 1})) {
        return seen.Block;
      }
      Platform::SpinPause();
      continue;
    }
    unsigned char *first;
    unsigned char *last;
    {
      TScopedLock lock(ChunkLock);
      first = CarveChunk(&last);
    }
    PushChain(first, last);
  }
}

void TLockFreeBlockPool::PushChain(unsigned char *first, unsigned char *last) {
  for (;;) {
    THead seen = LoadHead();
    WriteLink(last, seen.Block);
    if (CompareAndSwapHead(seen, THead{first, seen.Tag + 1})) {
      return;
    }
    Platform::SpinPause();
  }
}

void TLockFreeBlockPool::Free(void *block) {
  if (HasNarrowLinks()) {
    FreeNarrow(block);
    return;
  }
  auto *bytes = static_cast<unsigned char *>(block);
  PushChain(bytes, bytes);
}

void *TLockFreeBlockPool::AllocateNarrow() {
  TScopedLock lock(ChunkLock);
  unsigned char *block = Head.Block;
  if (block == nullptr) {
    unsigned char *last;
    block = CarveChunk(&last);
  }
  ReplaceHead(LoadLink(block));
  return block;
}

void TLockFreeBlockPool::FreeNarrow(void *block) {
  TScopedLock lock(ChunkLock);
  auto *bytes = static_cast<unsigned char *>(block);
  StoreLink(bytes, Head.Block);
  ReplaceHead(bytes);
}

void TLockFreeBlockPool::ReplaceHead(unsigned char *block) {
  THead seen = LoadHead();
  CompareAndSwapHead(seen, THead{block, seen.Tag + 1});
}

void TLockFreeBlockPool::ReleaseAllChunks() {
  TScopedLock lock(ChunkLock);
  FreeAllChunks();
  ReplaceHead(nullptr);
}

std::uint32_t TLockFreeBlockPool::ReleaseFreeChunks() {
  TScopedLock lock(ChunkLock);
  unsigned char *head;
  std::uint32_t released = ReleaseFreeChunksOf(LoadHead().Block, &head);
  ReplaceHead(head);
  return released;
}

void TLockFreeBlockPool::ForEachLiveBlock(TLiveBlockCallback callback,
                                          std::uintptr_t userWord) const {
  TScopedLock lock(ChunkLock);
  ForEachLiveBlockOf(LoadHead().Block, callback, userWord);
}

void TLockFreeBlockPool::GetStatistics(TStatistics &statistics) const {
  TScopedLock lock(ChunkLock);
  GetStatisticsOf(LoadHead().Block, statistics);
}

} // namespace Qelvane
