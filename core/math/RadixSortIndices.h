// Stable index sorts of 32-bit unsigned keys (depth keys, material keys, non-negative floats by
// their bit patterns) in three passes of 11, 11 and 10 bits. The temporary index array lives on
// the caller's stack for small counts and in the calling thread's stack-based allocator otherwise,
// so sorting never touches the heap.
#pragma once

#include <cstdint>

namespace Qelvane {

// Most keys the 16-bit form sorts: its indices and counters are 16 bits wide.
constexpr std::uint32_t kRadixSort16MaxCount = 65535;

// out[0 … count) = the indices of the keys in ascending key order, equal keys in input order.
void RadixSortIndices16(const std::uint32_t *keys, std::uint32_t count, std::uint16_t *out);
void RadixSortIndices32(const std::uint32_t *keys, std::uint32_t count, std::uint32_t *out);

} // namespace Qelvane
