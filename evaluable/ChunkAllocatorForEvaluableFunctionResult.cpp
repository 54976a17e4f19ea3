#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"

#include "core/memory/Allocation.h"

#include <bit>
#include <cstring>
#include <immintrin.h>
#include <new>

#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "The chunk allocator needs a 16-byte compare-and-swap (build with -mcx16)"
#endif

namespace Qelvane::Evaluable {

namespace {

using TChunkHeadWord __attribute__((may_alias)) = unsigned __int128;

// Entries live in the entry pool as long as the allocator, so a link read from an entry that
// another thread has just popped is stale, never dangling: the tag makes the swap using it fail.
TChunkAllocatorForEvaluableFunctionResult::TEntry *
ChunkEntryNext(TChunkAllocatorForEvaluableFunctionResult::TEntry *entry) {
  return __atomic_load_n(&entry->Next, __ATOMIC_RELAXED);
}

void ChunkEntrySetNext(TChunkAllocatorForEvaluableFunctionResult::TEntry *entry,
                       TChunkAllocatorForEvaluableFunctionResult::TEntry *next) {
  __atomic_store_n(&entry->Next, next, __ATOMIC_RELAXED);
}

} // namespace

TChunkAllocatorForEvaluableFunctionResult::TSizeClass
TChunkAllocatorForEvaluableFunctionResult::ComputeSizeClass(std::uint64_t bytes) {
  if (bytes < 3) {
    return {std::uint32_t(bytes), bytes};
  }
  const std::uint32_t k = std::uint32_t(std::bit_width(bytes - 1) - 1);
  const std::uint64_t threeHalves = std::uint64_t(3) << (k - 1);
  if (bytes > threeHalves) {
    return {2 * k + 2, std::uint64_t(1) << (k + 1)};
  }
  return {2 * k + 1, threeHalves};
}

TChunkAllocatorForEvaluableFunctionResult::TChunkAllocatorForEvaluableFunctionResult()
    : Meta::TSingleton<TChunkAllocatorForEvaluableFunctionResult, 0>(this) {}

TChunkAllocatorForEvaluableFunctionResult::~TChunkAllocatorForEvaluableFunctionResult() {
  for (std::uint32_t sizeClass = 0; sizeClass < SizeClassCount; ++sizeClass) {
    while (TEntry *entry = Pop(sizeClass)) {
      BytesFree.fetch_sub(entry->Capacity, std::memory_order_relaxed);
      Qelvane_freeAligned(entry->Block);
      AddEvaluableMemoryBytes(-std::int64_t(entry->Capacity));
      delete entry;
    }
  }
}

TChunkAllocatorForEvaluableFunctionResult &TChunkAllocatorForEvaluableFunctionResult::Create() {
  if (GetInstance() == nullptr) {
    new TChunkAllocatorForEvaluableFunctionResult();
  }
  return *GetInstance();
}

void TChunkAllocatorForEvaluableFunctionResult::Destroy() {
  delete GetInstance();
}

TChunkAllocatorForEvaluableFunctionResult::TEntry *
TChunkAllocatorForEvaluableFunctionResult::Pop(std::uint32_t sizeClass) {
  THead &head = Heads[sizeClass].Head;
  for (;;) {
    THead seen;
    seen.Tag = __atomic_load_n(&head.Tag, __ATOMIC_ACQUIRE);
    seen.First = __atomic_load_n(&head.First, __ATOMIC_ACQUIRE);
    if (seen.First == nullptr) {
      return nullptr;
    }
    const THead next{ChunkEntryNext(seen.First), seen.Tag + 1};
    TChunkHeadWord before;
    TChunkHeadWord after;
    std::memcpy(&before, &seen, sizeof(before));
    std::memcpy(&after, &next, sizeof(after));
    if (__sync_bool_compare_and_swap(reinterpret_cast<TChunkHeadWord *>(&head), before, after)) {
      ChunkEntrySetNext(seen.First, nullptr);
      return seen.First;
    }
    _mm_pause();
  }
}

void TChunkAllocatorForEvaluableFunctionResult::Push(TEntry *entry) {
  THead &head = Heads[entry->SizeClass].Head;
  for (;;) {
    THead seen;
    seen.Tag = __atomic_load_n(&head.Tag, __ATOMIC_ACQUIRE);
    seen.First = __atomic_load_n(&head.First, __ATOMIC_ACQUIRE);
    ChunkEntrySetNext(entry, seen.First);
    const THead next{entry, seen.Tag + 1};
    TChunkHeadWord before;
    TChunkHeadWord after;
    std::memcpy(&before, &seen, sizeof(before));
    std::memcpy(&after, &next, sizeof(after));
    if (__sync_bool_compare_and_swap(reinterpret_cast<TChunkHeadWord *>(&head), before, after)) {
      return;
    }
    _mm_pause();
  }
}

TChunkAllocatorForEvaluableFunctionResult::TEntry *
TChunkAllocatorForEvaluableFunctionResult::NewEntry(const TSizeClass &sizeClass) {
  TEntry *entry = new TEntry;
  entry->SizeClass = sizeClass.Index;
  entry->Capacity = std::uint32_t(sizeClass.Capacity);
  AddEvaluableMemoryBytes(std::int64_t(sizeClass.Capacity));
  try {
    // An empty class still gets a real block, so a block pointer always means storage.
    entry->Block = Qelvane_mallocAligned(BlockAlignment,
                                         sizeClass.Capacity != 0 ? sizeClass.Capacity : 1);
  } catch (...) {
    AddEvaluableMemoryBytes(-std::int64_t(sizeClass.Capacity));
    delete entry;
    throw;
  }
  return entry;
}

TChunkAllocatorForEvaluableFunctionResult::TEntry *
TChunkAllocatorForEvaluableFunctionResult::Acquire(std::uint64_t bytes,
                                                   TAbstractFunctionResult *owner, TEntry *held) {
  const TSizeClass sizeClass = ComputeSizeClass(bytes);
  if (held != nullptr && held->SizeClass == sizeClass.Index) {
    return held;
  }
  // Past the last list there is no class: refused before anything changes.
  if (sizeClass.Index >= SizeClassCount) {
    throw std::bad_alloc();
  }
  TEntry *entry = Pop(sizeClass.Index);
  if (entry != nullptr) {
    BytesFree.fetch_sub(entry->Capacity, std::memory_order_relaxed);
  } else {
    entry = NewEntry(sizeClass);
  }
  BytesInUse.fetch_add(entry->Capacity, std::memory_order_relaxed);
  entry->Owner = owner;
  // The held entry goes back only once the new one is there: a failed request leaves the caller
  // with what it held.
  if (held != nullptr) {
    Release(held->Owner, held);
  }
  return entry;
}

void TChunkAllocatorForEvaluableFunctionResult::Release(TAbstractFunctionResult *, TEntry *entry) {
  entry->Owner = nullptr;
  BytesInUse.fetch_sub(entry->Capacity, std::memory_order_relaxed);
  BytesFree.fetch_add(entry->Capacity, std::memory_order_relaxed);
  Push(entry);
}

} // namespace Qelvane::Evaluable
