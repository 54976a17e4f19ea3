// Process-wide settings of the pooled allocator, shared by every pool and arena: page size, the
// unit of every request to the system, the thresholds for giving large blocks a region of their
// own and for giving free space back, and the magic word mixed into every block footer so that a
// footer from another run or a stray pointer is recognised. They are set once on first use under
// the allocator's global lock and may be changed later through PoolSetOption. Also the count of
// bytes that all pools hold from the system.
#pragma once

#include "core/memory/AllocatorLock.h"

#include <atomic>
#include <cstddef>

namespace Qelvane {

class AllocatorParameters {
public:
  // Start values.
  static constexpr std::size_t DefaultGranularity = std::size_t(1) << 20;
  static constexpr std::size_t DefaultMmapThreshold = std::size_t(256) << 10;
  static constexpr std::size_t DefaultTrimThreshold = std::size_t(2) << 20;

  // Sets the parameters up on the first call; later calls return at once.
  static void Ensure();

  static std::size_t PageSize() { return pageSize_.load(std::memory_order_relaxed); }
  static std::size_t Granularity() { return granularity_.load(std::memory_order_relaxed); }
  static std::size_t MmapThreshold() { return mmapThreshold_.load(std::memory_order_relaxed); }
  static std::size_t TrimThreshold() { return trimThreshold_.load(std::memory_order_relaxed); }
  static std::size_t Magic() { return magic_.load(std::memory_order_relaxed); }

  // Highest value the mmap threshold adapts to; the trim threshold then goes to twice it.
  static constexpr std::size_t MaxAdaptiveMmapThreshold = std::size_t(32) << 20;

  // After a block with a region of its own (chunkSize bytes) went back: a program that frees such
  // blocks would map and unmap (and fault in) a region for every one of them, so later blocks of
  // that size come from the arenas instead (the mmap threshold rises to chunkSize, at most
  // MaxAdaptiveMmapThreshold), and the trim threshold rises to twice it so that the arenas keep
  // room for them. Thresholds set through PoolSetOption stay as set.
  static void AdaptToFreedRegion(std::size_t chunkSize);
  // True until either threshold is set through PoolSetOption.
  static bool AdaptsThresholds() { return adaptive_.load(std::memory_order_relaxed); }

  // PoolSetOption: 1 when the option number and value are accepted, else 0.
  static int SetOption(int option, std::size_t value);

  // The lock of parameter set-up and pool initialisation.
  static AllocatorLock &GlobalLock() { return globalLock_; }

  // The count of bytes held from the system.
  static std::size_t SystemBytes() { return systemBytes_.load(std::memory_order_relaxed); }
  static std::size_t AddSystemBytes(std::ptrdiff_t amount) {
    return systemBytes_.fetch_add(std::size_t(amount), std::memory_order_relaxed) +
           std::size_t(amount);
  }

private:
  static constinit inline std::atomic<bool> ready_{false};
  static constinit inline std::atomic<std::size_t> pageSize_{0};
  static constinit inline std::atomic<std::size_t> granularity_{0};
  static constinit inline std::atomic<std::size_t> mmapThreshold_{0};
  static constinit inline std::atomic<std::size_t> trimThreshold_{0};
  static constinit inline std::atomic<std::size_t> magic_{0};
  static constinit inline std::atomic<bool> adaptive_{true};
  static constinit inline std::atomic<std::size_t> systemBytes_{0};
  static constinit inline AllocatorLock globalLock_{};

  static void SetUp();
};

} // namespace Qelvane
