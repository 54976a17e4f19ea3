// Slot-table primitives shared by every instance of the engine's hash maps (FastHashMap.h). The
// table has 2^k 32-bit slots; 0 is an empty slot, otherwise (h << s) | i where i indexes the dense
// entry array, s = max(k - 1, 14) low bits are kept for indices and h is the key's hash reduced to
// its low 32 - s bits (0 replaced by 1, so no used slot is 0). Probing steps by +1.
//
// The probe start of a table of up to 2^16 slots is the low k bits of h, which the slot keeps, so a
// slot alone tells where its probe began. A larger table keeps only 33 - k hash bits per slot,
// fewer than the k bits a start needs: drawing the start from those would leave a table of 2^21
// slots 4,096 distinct starts and runs of hundreds of slots. Large tables therefore take the start
// from the full 32-bit hash, and whatever needs a slot's start there (erase, rehash) hashes the
// entry's key again. Iteration walks the dense entry array, so it does not depend on this.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qelvane {

// The derived values of a table of 2^k slots (k >= 1).
struct TOpenHashGeometry {
  std::uint32_t K;     // base-2 logarithm of the slot count
  std::uint32_t S;     // low bits of a slot reserved for the entry index
  std::uint32_t Mask;  // slot count - 1
  bool FullHashStart;  // the slots keep fewer hash bits than a probe start needs (k + s > 32)
};

// Fewest index bits of a slot: keeps 18 hash bits in the slots of every table up to 2^15 slots.
inline constexpr std::uint32_t OpenHashMinimumIndexBits = 14;

// Spreads a full hash over the top bits of the product (Fibonacci hashing: 2^32 divided by the
// golden ratio), so that the start of a large table depends on every bit of the hash.
inline constexpr std::uint32_t OpenHashStartMultiplier = 0x9E3779B9u;

constexpr TOpenHashGeometry MakeOpenHashGeometry(std::uint32_t k) {
  const std::uint32_t s = k - 1 > OpenHashMinimumIndexBits ? k - 1 : OpenHashMinimumIndexBits;
  return TOpenHashGeometry{k, s, (std::uint32_t(1) << k) - 1, k + s > 32};
}

// Largest k of a table: the header's 27 count bits allow at most 2^27 entries, 2^28 slots.
inline constexpr std::uint32_t OpenHashLargestLog2Slots = 28;

namespace Detail {
struct TOpenHashGeometryTable {
  TOpenHashGeometry Of[OpenHashLargestLog2Slots + 1];
};
constexpr TOpenHashGeometryTable MakeOpenHashGeometryTable() {
  TOpenHashGeometryTable table{};
  for (std::uint32_t k = 1; k <= OpenHashLargestLog2Slots; ++k) {
    table.Of[k] = MakeOpenHashGeometry(k);
  }
  return table;
}
inline constexpr TOpenHashGeometryTable OpenHashGeometries = MakeOpenHashGeometryTable();
} // namespace Detail

// The geometry of a table of 2^k slots (1 <= k <= 28), read from a table made at compile time so
// that a find does not derive it again.
inline const TOpenHashGeometry &OpenHashGeometryOf(std::uint32_t k) {
  return Detail::OpenHashGeometries.Of[k];
}

// The hash reduced to the bits a slot keeps: its low 32 - s bits, 0 turned into 1.
constexpr std::uint32_t ReduceOpenHash(std::uint32_t hash, std::uint32_t s) {
  const std::uint32_t reduced = hash & ((std::uint32_t(1) << (32 - s)) - 1);
  return reduced != 0 ? reduced : 1;
}

// The first slot probed for a key's full hash.
constexpr std::uint32_t OpenHashProbeStart(std::uint32_t hash, const TOpenHashGeometry &g) {
  if (g.FullHashStart) {
    return (hash * OpenHashStartMultiplier) >> (32 - g.K);
  }
  return ReduceOpenHash(hash, g.S) & g.Mask;
}

// The first slot probed for the entry that a used slot designates; only for tables whose slots
// keep their start (not FullHashStart).
constexpr std::uint32_t OpenHashHome(std::uint32_t slot, const TOpenHashGeometry &g) {
  return (slot >> g.S) & g.Mask;
}

// Empties slot `position` by backward shift: the following slots up to the first empty one move
// back into the hole when their home (homeOf(slot word)) does not lie cyclically between the hole
// and themselves. No tombstone is ever left.
template <class HomeOf>
void OpenHashTableErase(std::uint32_t *slots, std::uint32_t mask, std::uint32_t position,
                        HomeOf &&homeOf) {
  std::uint32_t hole = position;
  for (std::uint32_t next = (position + 1) & mask; slots[next] != 0; next = (next + 1) & mask) {
    const std::uint32_t home = homeOf(slots[next]);
    // The slot may fill the hole when the hole lies cyclically in [home, next).
    if (((hole - home) & mask) < ((next - home) & mask)) {
      slots[hole] = slots[next];
      hole = next;
    }
  }
  slots[hole] = 0;
}

// The first slot from `position` on (in probe order) that is empty or whose bits from bit k up
// equal `expected`: the only slots a find must look at more closely. Four slots are tested at
// once, so a probe that passes over a few slots takes no branch per slot, and independent finds
// overlap their memory accesses instead of stopping at mispredicted branches.
inline std::uint32_t OpenHashNextCandidate(const std::uint32_t *slots, std::uint32_t mask,
                                           std::uint32_t position, std::uint32_t expected) {
  const std::uint32_t slotCount = mask + 1;
  for (;;) {
#if defined(__SSE2__)
    const __m128i tagBits = _mm_set1_epi32(static_cast<int>(~mask));
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(expected));
    const __m128i empty = _mm_setzero_si128();
    for (; position + 4 <= slotCount; position += 4) {
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i *>(slots + position));
      const __m128i candidates = _mm_or_si128(
          _mm_cmpeq_epi32(_mm_and_si128(words, tagBits), wanted), _mm_cmpeq_epi32(words, empty));
      const int lanes = _mm_movemask_ps(_mm_castsi128_ps(candidates));
      if (lanes != 0) {
        return position + static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned>(lanes)));
      }
    }
#endif
    // The last slots before the end of the table, one by one; then on from slot 0.
    for (; position < slotCount; ++position) {
      const std::uint32_t slot = slots[position];
      if (slot == 0 || (slot & ~mask) == expected) {
        return position;
      }
    }
    position = 0;
  }
}

// Calls visit(position, slot word) for every used slot of a table of slotCount slots, in slot
// order. A rehash walks a table that is at most half full (a quarter when it shrinks): testing four
// slots at once spares a mispredicted branch on most empty slots.
template <class Visit>
void OpenHashForEachUsedSlot(const std::uint32_t *slots, std::uint32_t slotCount, Visit &&visit) {
  std::uint32_t position = 0;
#if defined(__SSE2__)
  const __m128i empty = _mm_setzero_si128();
  for (; position + 4 <= slotCount; position += 4) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i *>(slots + position));
    unsigned used =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(words, empty)))) ^
        0xFu;
    while (used != 0) {
      const std::uint32_t at = position + static_cast<std::uint32_t>(__builtin_ctz(used));
      used &= used - 1;
      visit(at, slots[at]);
    }
  }
#endif
  for (; position < slotCount; ++position) {
    if (slots[position] != 0) {
      visit(position, slots[position]);
    }
  }
}

// Sets count words to 0.
void ZeroWords(std::uint32_t *words, std::size_t count);

// Stores the slot word in the first empty slot from the start on.
inline void OpenHashPlace(std::uint32_t *slots, std::uint32_t mask, std::uint32_t start,
                          std::uint32_t word) {
  // A used slot never has low bits in its tag part, so only empty slots are candidates here.
  constexpr std::uint32_t kMatchesNoTag = 1;
  slots[OpenHashNextCandidate(slots, mask, start, kMatchesNoTag)] = word;
}

} // namespace Qelvane
