// The movement code's only pseudo-random source: a 16-bit hash of a unit's order key and the
// world's tick counter. It jitters replanning scales and the escape angle of the local detour
// search; being a pure function of values every peer shares, it keeps a lockstep match in step.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

// The low 16 bits of the CRC-32 of the little-endian words {key, 0, tick low, tick high}.
std::uint16_t Hash16(std::uint32_t key, std::uint64_t tick);

} // namespace Qelvane::IA
