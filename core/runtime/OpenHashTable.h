// Slot-table primitives shared by every instance of the engine's hash maps (FastHashMap.h). The
// table has 2^k 32-bit slots; 0 is an empty slot, otherwise (h << s) | i where i indexes the dense
// entry array, s = max(k - 1, 14) low bits are kept for indices and h is the key's hash reduced to
// its low 32 - s bits (0 replaced by 1, so no used slot is 0). A probe starts at (h << t) masked to
// the slot count, with t = k + s - 32 when positive (the stored hash bits then fill the top of the
// slot index), and steps by +1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// The derived values of a table of 2^k slots (k >= 1).
struct TOpenHashGeometry {
  std::uint32_t K;    // base-2 logarithm of the slot count
  std::uint32_t S;    // low bits of a slot reserved for the entry index
  std::uint32_t T;    // left shift of the stored hash bits that gives the probe start
  std::uint32_t Mask; // slot count - 1
};

// Fewest index bits of a slot: keeps 18 hash bits in the slots of every table up to 2^15 slots.
inline constexpr std::uint32_t OpenHashMinimumIndexBits = 14;

constexpr TOpenHashGeometry MakeOpenHashGeometry(std::uint32_t k) {
  const std::uint32_t s = k - 1 > OpenHashMinimumIndexBits ? k - 1 : OpenHashMinimumIndexBits;
  const std::uint32_t t = k + s > 32 ? k + s - 32 : 0;
  return TOpenHashGeometry{k, s, t, (std::uint32_t(1) << k) - 1};
}

// The hash reduced to the bits a slot keeps: its low 32 - s bits, 0 turned into 1.
constexpr std::uint32_t ReduceOpenHash(std::uint32_t hash, std::uint32_t s) {
  const std::uint32_t reduced = hash & ((std::uint32_t(1) << (32 - s)) - 1);
  return reduced != 0 ? reduced : 1;
}

// The first slot probed for a reduced hash.
constexpr std::uint32_t OpenHashProbeStart(std::uint32_t reduced, const TOpenHashGeometry &g) {
  return (reduced << g.T) & g.Mask;
}

// The first slot probed for the entry that a used slot designates.
constexpr std::uint32_t OpenHashHome(std::uint32_t slot, const TOpenHashGeometry &g) {
  return ((slot >> g.S) << g.T) & g.Mask;
}

// Empties slot `position` by backward shift: the following slots up to the first empty one move
// back into the hole when their home does not lie cyclically between the hole and themselves.
// No tombstone is ever left.
void OpenHashTableErase(std::uint32_t *slots, std::uint32_t mask, std::uint32_t s, std::uint32_t t,
                        std::uint32_t position);

// Sets count words to 0.
void ZeroWords(std::uint32_t *words, std::size_t count);

// Stores (reduced << s) | index in the first empty slot of the reduced hash's probe sequence.
void OpenHashPlace(std::uint32_t *slots, const TOpenHashGeometry &g, std::uint32_t reduced,
                   std::uint32_t index);

} // namespace Qelvane
