// Slot-table primitives shared by every instance of the engine's hash maps (FastHashMap.h). The
// table has 2^k 32-bit slots; 0 is an empty slot, 1 (OpenHashDeletedSlot) a slot whose entry was
// erased, otherwise t | i where i indexes the dense entry array in the low s = max(k - 1, 14)
// bits and t is the key's tag: its hash shifted left by s, with bit 31 set so that every used slot
// differs from 0 and 1. A find compares a group of slots' tags with its key's at once and reads
// the key of an entry only when the tags are equal. Probing steps by +1.
//
// The probe start of a table of up to 2^16 slots is the hash's low k bits, which the tag keeps
// below the bit that bit 31 replaces, so a slot alone tells where its probe began and a rehash
// needs no key. (The integer hashes mix their low bits best: their high bits hardly change from
// one small key to the next.) A larger table keeps only 31 - s = 32 - k hash bits per slot, fewer
// than the k bits a start needs: drawing the start from those would leave a table of 2^21 slots
// 2,048 distinct starts and runs of hundreds of slots. Large tables therefore take the start from
// the full 32-bit hash, and their rehash hashes the keys again. Iteration walks the dense entry
// array, so it depends on none of this.
//
// An erase marks its slot deleted rather than shifting the slots after it back: how far that
// shift runs is data the branch predictor cannot learn, and in a large table every slot it looks
// at costs a read of its entry's key. Finds pass deleted slots like used ones that do not match;
// a deleted slot followed by an empty one ends its run, so it becomes empty at once instead.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qelvane {

// The derived values of a table of 2^k slots (k >= 1).
struct TOpenHashGeometry {
  std::uint32_t K;       // base-2 logarithm of the slot count
  std::uint32_t S;       // low bits of a slot reserved for the entry index
  std::uint32_t Mask;    // slot count - 1
  std::uint32_t TagBits; // the bits of a slot above the index bits
  bool FullHashStart;    // the slots keep fewer hash bits than a probe start needs (k + s > 32)
};

// The word of a slot whose entry was erased: neither empty nor any key's (a used slot's bit 31 is
// set).
inline constexpr std::uint32_t OpenHashDeletedSlot = 1;

// The bit every tag carries.
inline constexpr std::uint32_t OpenHashTagMark = 0x80000000u;

// Fewest index bits of a slot: keeps 17 hash bits in the tags of every table up to 2^15 slots.
inline constexpr std::uint32_t OpenHashMinimumIndexBits = 14;

// Spreads a full hash over the top bits of the product (Fibonacci hashing: 2^32 divided by the
// golden ratio), so that the start of a large table depends on every bit of the hash.
inline constexpr std::uint32_t OpenHashStartMultiplier = 0x9E3779B9u;

constexpr TOpenHashGeometry MakeOpenHashGeometry(std::uint32_t k) {
  const std::uint32_t s = k - 1 > OpenHashMinimumIndexBits ? k - 1 : OpenHashMinimumIndexBits;
  return TOpenHashGeometry{k, s, (std::uint32_t(1) << k) - 1, ~((std::uint32_t(1) << s) - 1),
                           k + s > 32};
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

// The tag of a key's hash: the bits its slots carry above the index bits.
constexpr std::uint32_t OpenHashTag(std::uint32_t hash, const TOpenHashGeometry &g) {
  return (hash << g.S) | OpenHashTagMark;
}

// The first slot probed for a key's full hash.
constexpr std::uint32_t OpenHashProbeStart(std::uint32_t hash, const TOpenHashGeometry &g) {
  if (g.FullHashStart) {
    return (hash * OpenHashStartMultiplier) >> (32 - g.K);
  }
  return hash & g.Mask;
}

// Slots tested at once: four 32-bit slots fill one SSE2 register.
inline constexpr std::uint32_t OpenHashGroupWidth = 4;

// Four slots in probe order, tested together: each test answers one bit per slot (bit j for the
// j-th slot from the group's position). A probe decides from the whole group where the key's
// slot or the first empty slot lies, so the branches it takes depend on whether a key is present,
// not on how far from its start it sits: finds stay predictable, and independent finds overlap
// their memory accesses instead of waiting for mispredicted branches.
class TOpenHashGroup {
public:
  // The slots from position on, wrapping round the end of a table of mask + 1 slots (a table of
  // two slots repeats them).
  [[gnu::always_inline]] static TOpenHashGroup At(const std::uint32_t *slots, std::uint32_t mask,
                                                  std::uint32_t position) {
    if (position + OpenHashGroupWidth <= mask + 1) [[likely]] {
      return TOpenHashGroup(slots + position);
    }
    return Wrapped(slots, mask, position);
  }

  // Slots whose bits under `bits` equal `value`.
  [[gnu::always_inline]] unsigned Matching(std::uint32_t bits, std::uint32_t value) const {
#if defined(__SSE2__)
    const __m128i selected = _mm_and_si128(Words, _mm_set1_epi32(static_cast<int>(bits)));
    const __m128i equal = _mm_cmpeq_epi32(selected, _mm_set1_epi32(static_cast<int>(value)));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
#else
    unsigned lanes = 0;
    for (std::uint32_t j = 0; j < OpenHashGroupWidth; ++j) {
      lanes |= unsigned((Words[j] & bits) == value) << j;
    }
    return lanes;
#endif
  }

  // Empty slots.
  [[gnu::always_inline]] unsigned Empty() const {
#if defined(__SSE2__)
    const __m128i equal = _mm_cmpeq_epi32(Words, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
#else
    return Matching(~std::uint32_t(0), 0);
#endif
  }

private:
  explicit TOpenHashGroup(const std::uint32_t *words) {
#if defined(__SSE2__)
    Words = _mm_loadu_si128(reinterpret_cast<const __m128i *>(words));
#else
    for (std::uint32_t j = 0; j < OpenHashGroupWidth; ++j) {
      Words[j] = words[j];
    }
#endif
  }

  // The group that runs past the table's end, slot by slot; inline, since a call would cost
  // every find the registers it saves.
  static TOpenHashGroup Wrapped(const std::uint32_t *slots, std::uint32_t mask,
                                std::uint32_t position) {
    std::uint32_t words[OpenHashGroupWidth];
    for (std::uint32_t j = 0; j < OpenHashGroupWidth; ++j) {
      words[j] = slots[(position + j) & mask];
    }
    return TOpenHashGroup(words);
  }

#if defined(__SSE2__)
  __m128i Words;
#else
  std::uint32_t Words[OpenHashGroupWidth];
#endif
};

// The lowest set bit's number (lanes != 0).
inline std::uint32_t OpenHashFirstLane(unsigned lanes) {
  return static_cast<std::uint32_t>(__builtin_ctz(lanes));
}

// Walks the probe path from `position` for a key of the given tag (tagBits as in the geometry);
// isKey(slot word) compares the key of a slot whose tag matches. Returns the slot holding the key,
// or the first empty slot of its path (which holds 0).
template <class IsKey>
[[gnu::always_inline]] inline std::uint32_t
OpenHashFind(const std::uint32_t *slots, std::uint32_t mask, std::uint32_t position,
             std::uint32_t tagBits, std::uint32_t tag, IsKey &&isKey) {
  for (;;) {
    const TOpenHashGroup group = TOpenHashGroup::At(slots, mask, position);
    // In a consistent table no slot of the key lies past an empty slot of its path, so testing
    // the matches of the whole group before its first empty slot finds nothing that a walk slot
    // by slot would not.
    for (unsigned lanes = group.Matching(tagBits, tag); lanes != 0; lanes &= lanes - 1) {
      const std::uint32_t at = (position + OpenHashFirstLane(lanes)) & mask;
      if (isKey(slots[at])) {
        return at;
      }
    }
    if (const unsigned empty = group.Empty(); empty != 0) {
      return (position + OpenHashFirstLane(empty)) & mask;
    }
    position = (position + OpenHashGroupWidth) & mask;
  }
}

// The first slot from position on, in probe order, whose bits under `bits` equal `value` (the
// table has one).
inline std::uint32_t OpenHashFirstMatching(const std::uint32_t *slots, std::uint32_t mask,
                                           std::uint32_t position, std::uint32_t bits,
                                           std::uint32_t value) {
  for (;;) {
    const unsigned lanes = TOpenHashGroup::At(slots, mask, position).Matching(bits, value);
    if (lanes != 0) {
      return (position + OpenHashFirstLane(lanes)) & mask;
    }
    position = (position + OpenHashGroupWidth) & mask;
  }
}

// The bits that tell a free slot from a used one: empty and deleted slots differ only in bit 0,
// and under these bits both are 0.
inline constexpr std::uint32_t OpenHashFreeBits = ~OpenHashDeletedSlot;

// The first empty or deleted slot from position on, in probe order (the table has one).
inline std::uint32_t OpenHashFirstFree(const std::uint32_t *slots, std::uint32_t mask,
                                       std::uint32_t position) {
  return OpenHashFirstMatching(slots, mask, position, OpenHashFreeBits, 0);
}

// Calls visit(slot word) for every used slot of a table of slotCount slots, in slot order. A
// rehash walks a table that is at most half full: testing a group at a time spares a mispredicted
// branch on most empty slots.
template <class Visit>
[[gnu::always_inline]] inline void OpenHashForEachUsedSlot(const std::uint32_t *slots,
                                                           std::uint32_t slotCount, Visit &&visit) {
  if (slotCount < OpenHashGroupWidth) {
    for (std::uint32_t position = 0; position < slotCount; ++position) {
      if (slots[position] > OpenHashDeletedSlot) {
        visit(slots[position]);
      }
    }
    return;
  }
  constexpr unsigned AllLanes = (1u << OpenHashGroupWidth) - 1;
  for (std::uint32_t position = 0; position < slotCount; position += OpenHashGroupWidth) {
    unsigned used =
        TOpenHashGroup::At(slots, slotCount - 1, position).Matching(OpenHashFreeBits, 0) ^ AllLanes;
    while (used != 0) {
      visit(slots[position + OpenHashFirstLane(used)]);
      used &= used - 1;
    }
  }
}

// Sets count words to 0.
void ZeroWords(std::uint32_t *words, std::size_t count);

} // namespace Qelvane
