// The growth rule of every engine vector: 4 elements from empty (1 when an element exceeds 256
// bytes), doubling while the block stays within 240 bytes (256 less the allocator's 16-byte block
// header), then the element count whose byte size plus that header fills a power-of-two block of
// at least one and a half times the current size. Blocks thus stay at sizes the allocator serves
// without waste.
#pragma once

#include <cstdint>

namespace Qelvane {

// The capacity that a full vector of the given capacity and element size (bytes) grows to; always
// above the current capacity. Throws std::bad_alloc when the result does not fit 32 bits.
std::uint32_t ComputeVectorGrowth(std::uint32_t capacity, std::uint32_t elementSize);

} // namespace Qelvane
