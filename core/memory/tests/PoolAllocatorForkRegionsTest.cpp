// A fork must also leave the child free to take new regions from the system: a thread that
// creates or destroys an arena maps and unmaps regions outside every allocator lock, and the
// registry of regions it goes through has a lock of its own that the fork handlers must hold too.
#include "core/memory/PoolAllocator.h"
#include "core/platform/Process.h"
#include "core/platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>

namespace Qelvane {
namespace {

// Forks tried while the other thread maps and unmaps: each one is a chance to catch the lock held.
constexpr int kRegionForks = 50;
// A child that has not ended in this time is taken as hung.
constexpr std::uint32_t kRegionChildTimeoutMs = 5000;
// A region as large as an arena's first one.
constexpr std::size_t kRegionBytes = std::size_t(1) << 20;
// Above every threshold a pool adapts to: the child's request takes a region of its own.
constexpr std::size_t kChildRequest = std::size_t(64) << 20;

TEST(PoolAllocatorForkRegions, ChildTakesNewRegionsWhileAnotherThreadWasMappingAtTheFork) {
  // Setting the default pool up registers the fork handlers.
  PoolFree(nullptr, PoolMalloc(nullptr, 16));
  std::atomic<bool> stop{false};
  std::thread mapper([&stop] {
    while (!stop.load(std::memory_order_relaxed)) {
      void *region = Platform::VirtualAllocate(kRegionBytes, nullptr);
      if (region != nullptr) {
        Platform::VirtualRelease(region, kRegionBytes);
      }
    }
  });
  int hung = 0;
  int failed = 0;
  for (int fork = 0; fork < kRegionForks && hung == 0; ++fork) {
    Platform::ChildProcess child;
    ASSERT_EQ(child.Fork([] {
      void *block = PoolMalloc(nullptr, kChildRequest);
      if (block == nullptr) {
        return 1;
      }
      PoolFree(nullptr, block);
      return 0;
    }),
              0);
    Platform::ProcessExit exit;
    if (!child.TryWait(kRegionChildTimeoutMs, &exit)) {
      ++hung;
      child.Kill();
      child.Wait();
    } else {
      failed += exit.exited && exit.exitCode == 0 ? 0 : 1;
    }
  }
  stop.store(true);
  mapper.join();
  EXPECT_EQ(hung, 0) << "a child hung on the regions' registry";
  EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace Qelvane
