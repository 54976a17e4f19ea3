#include "core/memory/AllocatorParameters.h"

#include "core/memory/PoolAllocator.h"
#include "core/platform/Clock.h"
#include "core/platform/VirtualMemory.h"

#include <cstdlib>

namespace Qelvane {
namespace {

// Mixed into the tick count so that the magic of two runs started in the same millisecond of
// uptime still looks unlike a small integer or a plausible size.
constexpr std::size_t MagicMask = 0x5A3C96E1C3A5F00Full;

bool IsPowerOfTwo(std::size_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

void AllocatorParameters::Ensure() {
  if (!ready_.load(std::memory_order_acquire)) {
    AllocatorLockGuard guard(globalLock_);
    if (!ready_.load(std::memory_order_relaxed)) {
      SetUp();
      ready_.store(true, std::memory_order_release);
    }
  }
}

void AllocatorParameters::SetUp() {
  std::size_t pageSize = Platform::VirtualPageSize();
  // Every size computation below relies on this.
  if (!IsPowerOfTwo(pageSize)) {
    std::abort();
  }
  pageSize_.store(pageSize, std::memory_order_relaxed);
  granularity_.store(DefaultGranularity < pageSize ? pageSize : DefaultGranularity,
                     std::memory_order_relaxed);
  mmapThreshold_.store(DefaultMmapThreshold, std::memory_order_relaxed);
  trimThreshold_.store(DefaultTrimThreshold, std::memory_order_relaxed);
  // Bit 3 set and bits 0 to 2 clear: XOR with an aligned arena address keeps the low bits that
  // mark a region of its own clear, and the magic is never 0.
  std::size_t magic = (std::size_t(Platform::TickCount()) ^ MagicMask) | 8;
  magic_.store(magic & ~std::size_t(7), std::memory_order_relaxed);
}

void AllocatorParameters::AdaptToFreedRegion(std::size_t chunkSize) {
  if (AdaptsThresholds() && chunkSize > MmapThreshold() && chunkSize <= MaxAdaptiveMmapThreshold) {
    mmapThreshold_.store(chunkSize, std::memory_order_relaxed);
    trimThreshold_.store(2 * chunkSize, std::memory_order_relaxed);
  }
}

int AllocatorParameters::SetOption(int option, std::size_t value) {
  Ensure();
  switch (option) {
  case PoolOptionTrimThreshold:
    adaptive_.store(false, std::memory_order_relaxed);
    trimThreshold_.store(value, std::memory_order_relaxed);
    return 1;
  case PoolOptionGranularity:
    if (!IsPowerOfTwo(value) || value < PageSize()) {
      return 0;
    }
    granularity_.store(value, std::memory_order_relaxed);
    return 1;
  case PoolOptionMmapThreshold:
    adaptive_.store(false, std::memory_order_relaxed);
    mmapThreshold_.store(value, std::memory_order_relaxed);
    return 1;
  default:
    return 0;
  }
}

int PoolSetOption(int option, std::size_t value) noexcept {
  return AllocatorParameters::SetOption(option, value);
}

std::size_t GetSystemBytes() noexcept {
  return AllocatorParameters::SystemBytes();
}

std::size_t AddSystemBytes(std::ptrdiff_t amount) noexcept {
  return AllocatorParameters::AddSystemBytes(amount);
}

} // namespace Qelvane
