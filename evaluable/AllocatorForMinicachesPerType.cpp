#include "evaluable/AllocatorForMinicachesPerType.h"

#include "core/memory/Allocation.h"
#include "core/memory/MemoryDomain.h"
#include "evaluable/EvaluableMemory.h"

#include <cstring>
#include <stdexcept>

namespace Qelvane::Evaluable {

TAllocatorForMinicachesPerType::TAllocatorForMinicachesPerType()
    : Pools{{1 * sizeof(TMinicacheEntry), Domain::DefaultDomain(), "TAllocatorForMinicachesPerType"},
            {2 * sizeof(TMinicacheEntry), Domain::DefaultDomain(), "TAllocatorForMinicachesPerType"},
            {3 * sizeof(TMinicacheEntry), Domain::DefaultDomain(), "TAllocatorForMinicachesPerType"},
            {4 * sizeof(TMinicacheEntry), Domain::DefaultDomain(),
             "TAllocatorForMinicachesPerType"}} {}

TAllocatorForMinicachesPerType &TAllocatorForMinicachesPerType::Get() {
  // A function-local static: made once even when threads ask together, destroyed at exit.
  static TAllocatorForMinicachesPerType allocator;
  return allocator;
}

void *TAllocatorForMinicachesPerType::Allocate(std::uint32_t count) {
  const std::int64_t bytes = std::int64_t(count) * std::int64_t(sizeof(TMinicacheEntry));
  AddEvaluableMemoryBytes(bytes);
  try {
    if (count <= PooledEntryCountMax) {
      return Pools[count - 1].Allocate();
    }
    return Qelvane_mallocAligned(alignof(TMinicacheEntry), std::size_t(bytes));
  } catch (...) {
    AddEvaluableMemoryBytes(-bytes);
    throw;
  }
}

void TAllocatorForMinicachesPerType::Free(void *entries, std::uint32_t count) {
  if (entries == nullptr || count == 0) {
    return;
  }
  if (count <= PooledEntryCountMax) {
    Pools[count - 1].Free(entries);
  } else {
    Qelvane_freeAligned(entries);
  }
  AddEvaluableMemoryBytes(-std::int64_t(count) * std::int64_t(sizeof(TMinicacheEntry)));
}

TMinicacheEntry &FindOrAddMinicacheEntry(std::uintptr_t &word, std::uint8_t key) {
  const std::uint32_t count = GetMinicacheCount(word);
  TMinicacheEntry *entries = GetMinicacheEntries(word);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (entries[i].GetKey() == key) {
      return entries[i];
    }
  }
  if (count == TAllocatorForMinicachesPerType::EntryCountMax) {
    throw std::length_error("a minicache holds at most 15 entries");
  }
  TAllocatorForMinicachesPerType &allocator = TAllocatorForMinicachesPerType::Get();
  auto *grown = static_cast<TMinicacheEntry *>(allocator.Allocate(count + 1));
  if (count != 0) {
    std::memcpy(grown, entries, count * sizeof(TMinicacheEntry));
  }
  grown[count] = TMinicacheEntry{{nullptr, nullptr, nullptr},
                                 std::uint32_t(key) << TMinicacheEntry::KeyShift, 0};
  allocator.Free(entries, count);
  word = reinterpret_cast<std::uintptr_t>(grown) | (count + 1);
  return grown[count];
}

void FreeMinicache(std::uintptr_t &word) {
  TAllocatorForMinicachesPerType::Get().Free(GetMinicacheEntries(word), GetMinicacheCount(word));
  word = 0;
}

} // namespace Qelvane::Evaluable
