// A fork without exec from a process whose threads allocate must leave the child an allocator it
// can use: without the fork handlers, a lock held by another thread at the moment of the fork
// stays held in the child forever and its first allocation through that arena hangs.
#include "core/memory/AllocatorPool.h"
#include "core/memory/PoolAllocator.h"
#include "core/platform/Process.h"
#include "core/platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// The workers of the parent: enough threads for every arena of the pool to be busy now and then.
constexpr int kForkTestThreads = 8;
// Forks tried while they allocate: each one is a chance to catch a lock held.
constexpr int kForkTestForks = 200;
// A child that has not ended in this time is taken as hung: its work takes milliseconds, but a
// loaded two-core machine running eight churning threads per test may leave it waiting for long.
constexpr std::uint32_t kForkTestChildTimeoutMs = 30000;

// One block per worker, larger than the thread caches keep: its arena's lock is taken whenever it
// is freed. The child frees what it finds here, as a child frees what it inherited.
constexpr std::size_t kForkTestLargeBlock = 12000;
std::atomic<char *> gForkTestPublished[kForkTestThreads];

// Blocks come from the pooled allocator's entry points, so the sanitizer builds (whose global
// allocation goes to the C runtime) test it too.
char *ForkTestAllocate(std::size_t size) {
  return static_cast<char *>(PoolMalloc(nullptr, size));
}
void ForkTestFree(char *block) {
  PoolFree(nullptr, block);
}

// Allocates and frees blocks of mixed sizes, as the engine's threads do, and starts short-lived
// threads that do the same: a thread's first allocation and its end take the pool's lock, and
// blocks above the thread caches' sizes take the arenas' locks.
void ForkTestChurn(const std::atomic<bool> &stop, unsigned seed) {
  char *held[64] = {};
  unsigned state = seed;
  int round = 0;
  while (!stop.load(std::memory_order_relaxed)) {
    state = state * 1664525u + 1013904223u;
    const std::size_t slot = (state >> 8) % std::size(held);
    ForkTestFree(held[slot]);
    const std::size_t size = 16 + (state >> 16) % 40000;
    held[slot] = ForkTestAllocate(size);
    held[slot][0] = static_cast<char>(state);
    ForkTestFree(gForkTestPublished[seed % kForkTestThreads].exchange(
        ForkTestAllocate(kForkTestLargeBlock)));
    if (++round % 16 == 0) {
      std::thread brief([size] { ForkTestFree(ForkTestAllocate(size)); });
      brief.join();
    }
  }
  for (char *block : held) {
    ForkTestFree(block);
  }
}

// Forks a child running body and waits for it: "" when it exited with 0, "hung" when it did not
// end in time, otherwise how it failed.
std::string ForkTestRunChild(int (*body)()) {
  Platform::ChildProcess child;
  if (const int error = child.Fork(body); error != 0) {
    return "fork failed with error " + std::to_string(error);
  }
  Platform::ProcessExit exit;
  if (!child.TryWait(kForkTestChildTimeoutMs, &exit)) {
    child.Kill();
    child.Wait();
    return "hung";
  }
  if (!exit.exited) {
    return "killed by signal " + std::to_string(exit.signal);
  }
  return exit.exitCode == 0 ? "" : "exit code " + std::to_string(exit.exitCode);
}

// What the child does: allocates from every size class, in one thread and in a new one.
int ForkTestChildBody() {
  for (std::atomic<char *> &published : gForkTestPublished) {
    ForkTestFree(published.exchange(nullptr));
  }
  char *blocks[64] = {};
  int count = 0;
  for (std::size_t size = 16; size < 600000 && count < 64; size = size * 3 / 2 + 1) {
    blocks[count] = ForkTestAllocate(size);
    std::memset(blocks[count++], 1, size);
  }
  for (int i = 0; i < count; ++i) {
    ForkTestFree(blocks[i]);
  }
#if !(defined(QEL_SANITIZER_BUILD) && QEL_SANITIZER_BUILD)
  // A new thread takes the pool's lock for its cache. (The sanitizers' own run-times do not start
  // threads in a child forked from several threads.)
  std::thread other([] { ForkTestFree(ForkTestAllocate(4096)); });
  other.join();
#endif
  return 0;
}

TEST(PoolAllocatorFork, ChildOfEightAllocatingThreadsAllocatesWithoutHanging) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < kForkTestThreads; ++t) {
    workers.emplace_back(ForkTestChurn, std::cref(stop), unsigned(t));
  }
  int hung = 0;
  std::string failures;
  for (int fork = 0; fork < kForkTestForks && hung == 0 && failures.empty(); ++fork) {
    const std::string outcome = ForkTestRunChild(ForkTestChildBody);
    hung += outcome == "hung" ? 1 : 0;
    if (!outcome.empty() && outcome != "hung") {
      failures = "fork " + std::to_string(fork) + ": " + outcome;
    }
  }
  stop.store(true);
  for (std::thread &worker : workers) {
    worker.join();
  }
  for (std::atomic<char *> &published : gForkTestPublished) {
    ForkTestFree(published.exchange(nullptr));
  }
  EXPECT_EQ(hung, 0) << "children hung on an allocator lock";
  EXPECT_EQ(failures, "");
}

// A thread inside the registry of system regions when another forks: the fork must wait for it,
// or the child finds the registry locked for good and its first mapping hangs.
TEST(PoolAllocatorFork, ForkWaitsForAThreadInsideTheRegionRegistry) {
  // Long enough for the fork below to start while the registry is held.
  constexpr auto kHeldFor = std::chrono::milliseconds(200);
  PoolFree(nullptr, PoolMalloc(nullptr, 16)); // the allocator's fork handlers are registered
  std::atomic<bool> held{false};
  std::atomic<bool> childDone{false};
  // The holder lives on until the child has ended: a thread that ended unjoined before the fork
  // would be reported as leaked by the thread sanitizer's run-time in the child.
  std::thread holder([&] {
    Platform::VirtualMemoryLockForFork();
    held.store(true);
    std::this_thread::sleep_for(kHeldFor);
    Platform::VirtualMemoryUnlockAfterFork();
    while (!childDone.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (!held.load()) {
    std::this_thread::yield();
  }
  const std::string outcome = ForkTestRunChild([] {
    void *region = Platform::VirtualAllocate(1 << 20, nullptr);
    const bool released = region != nullptr && Platform::VirtualRelease(region, 1 << 20).complete;
    char *large = ForkTestAllocate(600000);
    std::memset(large, 1, 600000);
    ForkTestFree(large);
    return released ? 0 : 3;
  });
  childDone.store(true);
  holder.join();
  EXPECT_EQ(outcome, "");
}

} // namespace
} // namespace Qelvane
