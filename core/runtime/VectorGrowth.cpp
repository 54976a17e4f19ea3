#include "core/runtime/VectorGrowth.h"

#include "core/memory/Allocation.h"

namespace Qelvane {
namespace {

// Capacity of the first block of a vector.
constexpr std::uint32_t FirstCapacity = 4;
// Elements larger than this get a first block of a single element.
constexpr std::uint32_t LargeElementBytes = 256;
// Bytes of the allocator's block header that a power-of-two block leaves to the caller.
constexpr std::uint64_t BlockHeaderBytes = 16;
// Doubling goes on while the doubled block stays within a 256-byte allocation.
constexpr std::uint64_t DoublingLimitBytes = 256 - BlockHeaderBytes;

std::uint64_t PowerOfTwoNotBelow(std::uint64_t value) {
  std::uint64_t power = 1;
  while (power < value) {
    power <<= 1;
  }
  return power;
}

} // namespace

std::uint32_t ComputeVectorGrowth(std::uint32_t capacity, std::uint32_t elementSize) {
  if (capacity == 0) {
    return elementSize > LargeElementBytes ? 1 : FirstCapacity;
  }
  const std::uint64_t bytes = std::uint64_t(capacity) * elementSize;
  std::uint64_t grown;
  if (2 * bytes <= DoublingLimitBytes) {
    grown = 2 * std::uint64_t(capacity);
  } else {
    const std::uint64_t block = PowerOfTwoNotBelow(bytes + bytes / 2);
    const std::uint64_t candidate = (block - BlockHeaderBytes) / elementSize;
    grown = candidate > capacity ? candidate : std::uint64_t(capacity) + 1;
  }
  if (grown > UINT32_MAX) {
    ThrowBadAlloc(grown);
  }
  return static_cast<std::uint32_t>(grown);
}

} // namespace Qelvane
