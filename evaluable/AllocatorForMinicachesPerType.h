// Per-type caches of the data-side expressions: an expression keeps, in one word, the address of a
// small array of 32-byte entries (one per value type it was typed for) and their count in the low
// four bits. The arrays of one to four entries come from four lock-free block pools; longer ones
// from the heap. The owner grows its array one entry at a time and frees it when it dies.
#pragma once

#include "core/memory/LockFreeBlockPool.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// One cache entry: three owner slots (one per batch slot), then a word holding the owner's 24-bit
// stamp and, in its top byte, the key (a value type code, -1 stored as 0xFF).
struct alignas(16) TMinicacheEntry {
  // The key's place in the stamp word.
  static constexpr std::uint32_t KeyShift = 24;
  static constexpr std::uint32_t StampMask = (1u << KeyShift) - 1;

  void *Slots[3];
  std::uint32_t StampAndKey;
  std::uint32_t Unused;

  std::uint8_t GetKey() const { return std::uint8_t(StampAndKey >> KeyShift); }
  std::uint32_t GetStamp() const { return StampAndKey & StampMask; }
  // Stores the stamp's low 24 bits, keeping the key.
  void SetStamp(std::uint32_t stamp) {
    StampAndKey = (StampAndKey & ~StampMask) | (stamp & StampMask);
  }
};
static_assert(sizeof(TMinicacheEntry) == 32, "three slots and the stamp word, 16-byte aligned");

class TAllocatorForMinicachesPerType {
public:
  // Arrays up to this many entries come from a pool of their own size.
  static constexpr std::uint32_t PooledEntryCountMax = 4;
  // The low four bits of the word count the entries.
  static constexpr std::uint32_t EntryCountMax = 15;

  // The one allocator, made on first use from any thread.
  static TAllocatorForMinicachesPerType &Get();

  // An array of count entries (1 to 4 from the pools, more from the heap), counted in the
  // expression memory. Throws std::bad_alloc.
  void *Allocate(std::uint32_t count);
  // Gives back an array of count entries; null or a count of 0 does nothing.
  void Free(void *entries, std::uint32_t count);

private:
  TAllocatorForMinicachesPerType();

  TLockFreeBlockPool Pools[PooledEntryCountMax];
};

// Entries in a minicache word.
inline std::uint32_t GetMinicacheCount(std::uintptr_t word) {
  return std::uint32_t(word & 15u);
}
// The entry array of a word (null when empty).
inline TMinicacheEntry *GetMinicacheEntries(std::uintptr_t word) {
  return reinterpret_cast<TMinicacheEntry *>(word & ~std::uintptr_t(15));
}
// The entry of the key, added at the end (slots null, stamp 0) when absent. Throws
// std::length_error when a sixteenth entry would be needed, std::bad_alloc without memory; the
// word is unchanged then.
TMinicacheEntry &FindOrAddMinicacheEntry(std::uintptr_t &word, std::uint8_t key);
// Frees the word's array and clears the word.
void FreeMinicache(std::uintptr_t &word);

} // namespace Qelvane::Evaluable
