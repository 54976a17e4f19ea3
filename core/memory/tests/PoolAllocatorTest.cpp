#include "core/memory/PoolAllocator.h"
#include "core/memory/AllocatorArena.h"
#include "core/memory/AllocatorParameters.h"
#include "core/memory/AllocatorPoolTestHooks.h"
#include "core/memory/ThreadCache.h"
#include "core/platform/MemoryUsage.h"
#include "core/platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

bool IsAligned(const void *block) {
  return (reinterpret_cast<std::uintptr_t>(block) & 15) == 0;
}

// The thresholds are process-wide and heaps raise them: tests that count system memory set the
// start values for their duration.
class ScopedStartThresholds {
public:
  ScopedStartThresholds()
      : mmap_(AllocatorParameters::MmapThreshold()), trim_(AllocatorParameters::TrimThreshold()) {
    PoolSetOption(PoolOptionMmapThreshold, AllocatorParameters::DefaultMmapThreshold);
    PoolSetOption(PoolOptionTrimThreshold, AllocatorParameters::DefaultTrimThreshold);
  }
  ~ScopedStartThresholds() {
    PoolSetOption(PoolOptionMmapThreshold, mmap_);
    PoolSetOption(PoolOptionTrimThreshold, trim_);
  }

private:
  std::size_t mmap_;
  std::size_t trim_;
};

// Each test works in a private pool of its own, so that counters start from zero and every
// region goes back when it ends.
class PoolAllocatorTest : public testing::Test {
protected:
  void SetUp() override {
    pool_ = PoolCreate(0, PoolMaximumArenas);
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override { PoolDestroy(pool_); }

  PoolThreadCacheStatistics Statistics() { return PoolGetThreadCacheStatistics(pool_); }

  AllocatorPool *pool_ = nullptr;
};

TEST_F(PoolAllocatorTest, RequestsFromZeroToLargeGiveAlignedUsableBlocks) {
  const std::size_t sizes[] = {0,     1,      15,     16,     17,      31,     32,   100,
                               217,   218,    255,    256,    1000,    8191,   8192, 8193,
                               65536, 262143, 262144, 300000, 1 << 20, 5 << 20};
  std::vector<void *> blocks;
  for (std::size_t size : sizes) {
    void *block = PoolMalloc(pool_, size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(IsAligned(block)) << size;
    EXPECT_GE(PoolUsableSize(block), size < 16 ? 16 : size) << size;
    std::memset(block, int(size & 0xFF), size < 16 ? 16 : size);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::size_t size = sizes[i] < 16 ? 16 : sizes[i];
    const unsigned char *bytes = static_cast<unsigned char *>(blocks[i]);
    EXPECT_EQ(bytes[0], sizes[i] & 0xFF);
    EXPECT_EQ(bytes[size - 1], sizes[i] & 0xFF);
    PoolFree(pool_, blocks[i]);
  }
}

TEST_F(PoolAllocatorTest, ZeroByteRequestsAreDistinct) {
  void *a = PoolMalloc(pool_, 0);
  void *b = PoolMalloc(pool_, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_GE(PoolUsableSize(a), 16u);
  PoolFree(pool_, a);
  PoolFree(pool_, b);
}

TEST_F(PoolAllocatorTest, RequestsAtTheLimitFailWithoutHarm) {
  EXPECT_EQ(PoolMalloc(pool_, PoolLargestRequest), nullptr);
  EXPECT_EQ(PoolMalloc(pool_, ~std::size_t(0)), nullptr);
  EXPECT_EQ(PoolMalloc(nullptr, PoolLargestRequest), nullptr);
  EXPECT_EQ(PoolCalloc(pool_, std::size_t(1) << 33, std::size_t(1) << 33), nullptr);
  EXPECT_EQ(PoolCalloc(pool_, 65536, 65536), nullptr); // 2^32: past the limit
  char *block = static_cast<char *>(PoolMalloc(pool_, 40));
  std::strcpy(block, "still here");
  EXPECT_EQ(PoolRealloc(pool_, block, PoolLargestRequest), nullptr);
  EXPECT_STREQ(block, "still here");
  PoolFree(pool_, block);
  PoolFree(pool_, nullptr);
}

TEST_F(PoolAllocatorTest, FreedTwentyByteBlocksServeThirtyByteRequests) {
  void *blocks[4];
  for (void *&block : blocks) {
    block = PoolMalloc(pool_, 20);
  }
  PoolThreadCacheStatistics before = Statistics();
  ASSERT_TRUE(before.hasCache);
  for (void *block : blocks) {
    PoolFree(pool_, block);
  }
  PoolThreadCacheStatistics freed = Statistics();
  EXPECT_EQ(freed.frees, before.frees + 4);
  EXPECT_EQ(freed.bytesCached, before.bytesCached + 4 * 32);

  void *again = PoolMalloc(pool_, 30);
  PoolThreadCacheStatistics after = Statistics();
  EXPECT_EQ(again, blocks[3]); // the newest block of the 32-byte bin
  EXPECT_EQ(after.allocations, freed.allocations + 1);
  EXPECT_EQ(after.hits, freed.hits + 1);
  EXPECT_EQ(after.bytesCached, freed.bytesCached - 32);
  PoolFree(pool_, again);
}

TEST_F(PoolAllocatorTest, MissesAreCountedAsMissesAndGiveDistinctBlocksOfTheirBin) {
  // Requests that miss may be carved together under one lock; each must still count as a miss
  // and be a block of its own, whatever the bin.
  for (std::size_t size : {std::size_t(16), std::size_t(48), std::size_t(1000)}) {
    constexpr std::size_t Count = 100;
    PoolThreadCacheStatistics before = Statistics();
    std::vector<char *> blocks;
    for (std::size_t i = 0; i < Count; ++i) {
      auto *block = static_cast<char *>(PoolMalloc(pool_, size));
      ASSERT_NE(block, nullptr);
      ASSERT_TRUE(IsAligned(block));
      std::memset(block, int(i), size);
      blocks.push_back(block);
    }
    PoolThreadCacheStatistics after = Statistics();
    EXPECT_EQ(after.allocations, before.allocations + Count) << size;
    EXPECT_EQ(after.hits, before.hits) << size;
    EXPECT_EQ(after.bytesCached, before.bytesCached) << size;
    for (std::size_t i = 0; i < Count; ++i) {
      EXPECT_EQ(PoolUsableSize(blocks[i]), ThreadCache::BinSize(ThreadCache::BinForRequest(size)));
      EXPECT_EQ(blocks[i][size - 1], char(i)) << size << " block " << i << " overlaps another";
    }
    for (char *block : blocks) {
      PoolFree(pool_, block);
    }
  }
  // A thread that ends right after its first miss gives back whatever it had carved.
  std::thread([&] { PoolFree(pool_, PoolMalloc(pool_, 64)); }).join();
}

TEST_F(PoolAllocatorTest, SmallRequestsThatMissTakeNoArenaLockAfterTheThreadsFirst) {
  // Once the thread has taken its arena (its first miss), misses of every bin and the blocks the
  // cache gives back when it ages stay in the thread's own memory, without an arena lock.
  PoolFree(pool_, PoolMalloc(pool_, 16));
  const std::uint64_t locks = PoolArenaLockCount(pool_);
  std::vector<void *> blocks;
  for (std::size_t size = 16; size <= 8192; size += 24) {
    blocks.push_back(PoolMalloc(pool_, size));
    ASSERT_GE(PoolUsableSize(blocks.back()), size);
  }
  EXPECT_EQ(PoolArenaLockCount(pool_), locks);
  for (void *block : blocks) {
    PoolFree(pool_, block);
  }
  EXPECT_LT(Statistics().bytesCached, ThreadCache::AgeingThreshold); // it aged
  EXPECT_EQ(PoolArenaLockCount(pool_), locks);
}

TEST_F(PoolAllocatorTest, ABlockFreedThroughAnotherPoolComesBackToItsThread) {
  AllocatorPool *other = PoolCreate(0, 1);
  ASSERT_NE(other, nullptr);
  void *block = PoolMalloc(pool_, 100);
  const PoolThreadCacheStatistics before = Statistics();
  PoolFree(other, block); // not a block of that pool: it must not wait in that pool's cache
  EXPECT_EQ(Statistics().frees, before.frees);
  PoolDestroy(other);
  void *again = PoolMalloc(pool_, 100);
  EXPECT_EQ(again, block);
  PoolFree(pool_, again);
}

TEST_F(PoolAllocatorTest, RequestsAreRoundedUpToTheirBin) {
  struct Case {
    std::size_t request;
    unsigned bin;
  };
  const Case cases[] = {{16, 0},  {17, 1},   {32, 1},   {33, 2},
                        {100, 3}, {4096, 8}, {4097, 9}, {8192, 9}};
  for (const Case &c : cases) {
    EXPECT_EQ(ThreadCache::BinForRequest(c.request), c.bin) << c.request;
    void *block = PoolMalloc(pool_, c.request);
    EXPECT_EQ(PoolUsableSize(block), ThreadCache::BinSize(c.bin)) << c.request;
    PoolFree(pool_, block);
    void *cached[1];
    ASSERT_EQ(PoolCachedBlocks(pool_, c.bin, cached, 1) > 0, true) << c.request;
    EXPECT_EQ(cached[0], block) << c.request;
  }
}

TEST_F(PoolAllocatorTest, RequestsTakeTheirOwnSizeOnlyAfterTheCacheAgedAndWhileNothingIsFreed) {
  // 3000 bytes: its bin (4096) and the next one stay empty here, so every such request reaches
  // the arena and shows whether it was rounded.
  const auto isRounded = [&](std::vector<void *> &kept) {
    void *block = PoolMalloc(pool_, 3000);
    kept.push_back(block);
    return PoolUsableSize(block) == 4096u;
  };
  std::vector<void *> probes;
  std::vector<void *> run(ThreadCache::RoundingLookups);
  const auto lookUpWithoutFreeing = [&] {
    for (void *&block : run) {
      block = PoolMalloc(pool_, 16);
    }
  };
  EXPECT_TRUE(isRounded(probes));
  // A run of look-ups with no free in between, by a cache that never aged (a producer's).
  lookUpWithoutFreeing();
  EXPECT_TRUE(isRounded(probes));
  for (void *block : run) {
    PoolFree(pool_, block);
  }
  // More than the cache keeps: it ages.
  std::vector<void *> blocks(600);
  for (void *&block : blocks) {
    block = PoolMalloc(pool_, 1024);
  }
  for (void *block : blocks) {
    PoolFree(pool_, block);
  }
  // Right after frees: still rounded (steady churn).
  EXPECT_TRUE(isRounded(probes));
  // A run of look-ups with no free after the ageing: the requests take their own size.
  lookUpWithoutFreeing();
  void *unrounded = PoolMalloc(pool_, 3000);
  EXPECT_GE(PoolUsableSize(unrounded), 3000u);
  EXPECT_LT(PoolUsableSize(unrounded), 3100u);
  probes.push_back(unrounded);
  // One free into the cache and they are rounded again.
  PoolFree(pool_, run.back());
  run.pop_back();
  EXPECT_TRUE(isRounded(probes));
  for (void *block : run) {
    PoolFree(pool_, block);
  }
  for (void *block : probes) {
    PoolFree(pool_, block);
  }
}

TEST_F(PoolAllocatorTest, LargestCachedBlockHas8208UsableBytes) {
  // 8208 usable bytes: the most an 8192-byte request can get (its chunk plus an unsplit rest).
  void *largest = PoolMalloc(pool_, 8208);
  void *beyond = PoolMalloc(pool_, 8209);
  ASSERT_EQ(PoolUsableSize(largest), 8208u);
  ASSERT_EQ(PoolUsableSize(beyond), 8224u);
  PoolThreadCacheStatistics before = Statistics();
  PoolFree(pool_, largest);
  PoolFree(pool_, beyond);
  PoolThreadCacheStatistics after = Statistics();
  EXPECT_EQ(after.frees, before.frees + 1);
  EXPECT_EQ(after.bytesCached, before.bytesCached + 8192);
  void *cached[2];
  ASSERT_GE(PoolCachedBlocks(pool_, 9, cached, 2), 1u);
  EXPECT_EQ(cached[0], largest);
}

TEST_F(PoolAllocatorTest, FreeingOneBlockTwiceInARowAborts) {
  void *block = PoolMalloc(pool_, 48);
  PoolFree(pool_, block);
  // The message names the block: the child must see the same address, so fork right here.
  GTEST_FLAG_SET(death_test_style, "fast");
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "Attempt to free already freed memory block %p - aborting!", block);
  EXPECT_DEATH(PoolFree(pool_, block), expected) << expected;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
}

TEST_F(PoolAllocatorTest, AgeingKeepsTheCacheBelowItsBoundOldestFirst) {
  constexpr std::size_t Count = 600;
  std::vector<void *> blocks(Count);
  for (void *&block : blocks) {
    block = PoolMalloc(pool_, 1024);
  }
  for (void *block : blocks) {
    PoolFree(pool_, block);
    ASSERT_LT(Statistics().bytesCached, ThreadCache::AgeingThreshold);
  }
  // What is left is the newest blocks, in order, and nothing else.
  std::vector<void *> cached(Count);
  std::size_t kept = PoolCachedBlocks(pool_, 6, cached.data(), cached.size());
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, Count);
  EXPECT_EQ(Statistics().bytesCached, kept * 1024);
  for (std::size_t i = 0; i < kept; ++i) {
    EXPECT_EQ(cached[i], blocks[Count - 1 - i]) << i;
  }
}

TEST_F(PoolAllocatorTest, ZeroFilledBlocksAreZeroEvenWhenReused) {
  char *dirty = static_cast<char *>(PoolMalloc(pool_, 100));
  std::memset(dirty, 0xAB, 100);
  PoolFree(pool_, dirty);
  for (std::size_t size : {std::size_t(100), std::size_t(20000), std::size_t(1) << 20}) {
    char *block = static_cast<char *>(PoolCalloc(pool_, size / 4, 4));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(block[i], 0) << size << " at " << i;
    }
    std::memset(block, 0xCD, size);
    PoolFree(pool_, block);
  }
  EXPECT_EQ(PoolCalloc(pool_, ~std::size_t(0) / 2, 3), nullptr);
}

TEST_F(PoolAllocatorTest, ResizeKeepsContentAcrossEveryPath) {
  // Grows from the cache, through arena chunks, to a region of its own and back down.
  const std::size_t steps[] = {10, 30, 200, 5000, 9000, 100000, 400000, 2 << 20, 300000, 5000, 12};
  char *block = static_cast<char *>(PoolRealloc(pool_, nullptr, 1));
  ASSERT_NE(block, nullptr);
  block[0] = 0;
  std::size_t filled = 1;
  for (std::size_t size : steps) {
    block = static_cast<char *>(PoolRealloc(pool_, block, size));
    ASSERT_NE(block, nullptr) << size;
    ASSERT_TRUE(IsAligned(block));
    std::size_t kept = filled < size ? filled : size;
    for (std::size_t i = 0; i < kept; ++i) {
      ASSERT_EQ(block[i], char(i * 7)) << size << " at " << i;
    }
    for (std::size_t i = 0; i < size; ++i) {
      block[i] = char(i * 7);
    }
    filled = size;
  }
  PoolFree(pool_, block);
}

TEST_F(PoolAllocatorTest, AResizeTheBlockHoldsWithinTwiceStaysWithoutALookUp) {
  struct Case {
    std::size_t from;
    std::size_t to;
    bool stays;
  };
  // Cached sizes get their bin's size (64, 4096); arena sizes their own (20000 and more). A
  // shrink that would leave more than two granularity units unused goes to the arena.
  const Case cases[] = {{64, 40, true},           {64, 64, true},       {64, 32, false},
                        {64, 65, false},          {4096, 2049, true},   {4096, 2048, false},
                        {20000, 12000, true},     {20000, 9000, false}, {20000, 20001, false},
                        {8 << 20, 5 << 20, false}};
  for (const Case &c : cases) {
    char *block = static_cast<char *>(PoolMalloc(pool_, c.from));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, c.from);
    const PoolThreadCacheStatistics before = Statistics();
    const std::uint64_t locks = PoolArenaLockCount(pool_);
    char *resized = static_cast<char *>(PoolRealloc(pool_, block, c.to));
    ASSERT_NE(resized, nullptr);
    // Staying costs neither a cache look-up nor an arena lock; any other resize takes one.
    const bool lookedUp = Statistics().allocations != before.allocations;
    const bool locked = PoolArenaLockCount(pool_) != locks;
    if (c.stays) {
      EXPECT_EQ(resized, block) << c.from << " to " << c.to;
      EXPECT_FALSE(lookedUp || locked) << c.from << " to " << c.to;
    } else {
      EXPECT_TRUE(lookedUp || locked) << c.from << " to " << c.to;
    }
    std::size_t kept = c.from < c.to ? c.from : c.to;
    EXPECT_EQ(std::count(resized, resized + kept, 0x5A), std::ptrdiff_t(kept));
    PoolFree(pool_, resized);
  }
}

TEST_F(PoolAllocatorTest, BlocksOfAnotherPoolNeverEnterThisPoolsCache) {
  AllocatorPool *other = PoolCreate(0, 1);
  ASSERT_NE(other, nullptr);
  void *foreign = PoolMalloc(other, 64);
  void *own = PoolMalloc(pool_, 64);
  PoolThreadCacheStatistics before = Statistics();
  PoolFree(pool_, foreign); // goes straight back to its arena in the other pool
  EXPECT_EQ(Statistics().frees, before.frees);
  PoolFree(pool_, own);
  EXPECT_EQ(Statistics().frees, before.frees + 1);
  // The other pool goes away with everything it had; this pool's cache holds nothing of it.
  PoolDestroy(other);
  void *cached[4];
  std::size_t count = PoolCachedBlocks(pool_, 2, cached, 4);
  for (std::size_t i = 0; i < count && i < 4; ++i) {
    EXPECT_NE(cached[i], foreign);
  }
  void *reused = PoolMalloc(pool_, 64);
  EXPECT_EQ(reused, own);
  PoolFree(pool_, reused);
}

TEST_F(PoolAllocatorTest, EndingThreadsGiveTheirCacheAndSlotBack) {
  EXPECT_EQ(PoolCacheCount(pool_), 0u);
  // More threads than cache slots, one after the other: each one gets a cache.
  for (unsigned i = 0; i < 300; ++i) {
    PoolThreadCacheStatistics seen{};
    std::thread worker([&] {
      void *block = PoolMalloc(pool_, 100);
      PoolFree(pool_, block);
      seen = PoolGetThreadCacheStatistics(pool_);
    });
    worker.join();
    ASSERT_TRUE(seen.hasCache) << i;
    EXPECT_EQ(seen.frees, 1u);
    ASSERT_EQ(PoolCacheCount(pool_), 0u) << i;
  }
  // The blocks cached by the ended threads went back to the arena: the same block comes again.
  std::vector<void *> seen;
  std::thread first([&] {
    seen.push_back(PoolMalloc(pool_, 5000));
    PoolFree(pool_, seen[0]);
  });
  first.join();
  std::thread second([&] {
    seen.push_back(PoolMalloc(pool_, 5000));
    PoolFree(pool_, seen[1]);
  });
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(PoolAllocatorTest, AProducerReusesBlocksItsConsumerFreedWithoutTakingAnArenaLock) {
  // This thread produces; the consumer thread frees what it made. The second round of requests
  // must be served by the very blocks the consumer gave back, and no arena lock may be taken.
  constexpr std::size_t Count = 200;
  std::vector<void *> made(Count);
  for (void *&block : made) {
    block = PoolMalloc(pool_, 64);
  }
  std::thread consumer([&] {
    for (void *block : made) {
      PoolFree(pool_, block);
    }
  });
  consumer.join();
  const std::uint64_t locks = PoolArenaLockCount(pool_);
  const PoolThreadCacheStatistics before = Statistics();
  std::vector<void *> again(Count);
  for (void *&block : again) {
    block = PoolMalloc(pool_, 64);
  }
  const PoolThreadCacheStatistics after = Statistics();
  EXPECT_EQ(PoolArenaLockCount(pool_), locks);
  EXPECT_EQ(after.hits - before.hits, Count);
  std::sort(made.begin(), made.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, made);
  for (void *block : again) {
    PoolFree(pool_, block);
  }
}

TEST_F(PoolAllocatorTest, AProducerOfEitherPoolGetsBlocksOfEveryBinBackWithoutAnArenaLock) {
  // A fresh producer thread makes blocks of every bin, a fresh consumer thread frees them all;
  // asking again for the same sizes, the producer gets exactly its blocks back, each from the
  // cache, and takes no arena lock. The default pool takes the entry points' shortcuts.
  const std::size_t sizes[] = {20, 40, 100, 200, 500, 1000, 3000, 6000};
  constexpr std::size_t PerSize = 8;
  for (AllocatorPool *pool : {pool_, static_cast<AllocatorPool *>(nullptr)}) {
    SCOPED_TRACE(pool == nullptr ? "default pool" : "private pool");
    // Reserved ahead: in the default pool, growing them would count as the producer's requests.
    std::vector<void *> made;
    std::vector<void *> again;
    made.reserve(std::size(sizes) * PerSize);
    again.reserve(std::size(sizes) * PerSize);
    std::uint64_t locks = 0;
    std::uint32_t hits = 0;
    std::atomic<int> step{0};
    std::thread producer([&] {
      for (std::size_t round = 0; round < PerSize; ++round) {
        for (std::size_t size : sizes) {
          made.push_back(PoolMalloc(pool, size));
        }
      }
      step = 1;
      while (step.load() != 2) {
        std::this_thread::yield();
      }
      locks = PoolArenaLockCount(pool);
      hits = PoolGetThreadCacheStatistics(pool).hits;
      for (std::size_t round = 0; round < PerSize; ++round) {
        for (std::size_t size : sizes) {
          again.push_back(PoolMalloc(pool, size));
        }
      }
      locks = PoolArenaLockCount(pool) - locks;
      hits = PoolGetThreadCacheStatistics(pool).hits - hits;
      for (void *block : again) {
        PoolFree(pool, block);
      }
    });
    while (step.load() != 1) {
      std::this_thread::yield();
    }
    std::thread([&] {
      for (void *block : made) {
        PoolFree(pool, block);
      }
    }).join();
    step = 2;
    producer.join();
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(hits, made.size());
    std::sort(made.begin(), made.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, made);
  }
}

TEST_F(PoolAllocatorTest, ALiveConsumerSendsFreedBlocksBackInChainsOfABatch) {
  // The consumer stays alive between its frees: a batch less one stays with it, a full batch
  // reaches the producer, which reuses every block of it without an arena lock.
  constexpr std::size_t Batch = ThreadCache::OutgoingBatch;
  std::vector<void *> made(2 * Batch - 1);
  for (void *&block : made) {
    block = PoolMalloc(pool_, 64);
  }
  std::atomic<int> step{0};
  std::atomic<std::int32_t> consumerArena{0};
  std::thread consumer([&] {
    consumerArena = PoolGetThreadCacheStatistics(pool_).arena;
    step = 1;
    while (step.load() != 2) {
      std::this_thread::yield();
    }
    for (std::size_t i = 0; i < Batch - 1; ++i) {
      PoolFree(pool_, made[i]);
    }
    step = 3;
    while (step.load() != 4) {
      std::this_thread::yield();
    }
    for (std::size_t i = Batch - 1; i < made.size(); ++i) {
      PoolFree(pool_, made[i]);
    }
    step = 5;
    while (step.load() != 6) {
      std::this_thread::yield();
    }
  });
  while (step.load() != 1) {
    std::this_thread::yield();
  }
  // A thread that has only freed holds no arena, so no block of this thread's arena stays with it.
  EXPECT_EQ(consumerArena.load(), -1);
  EXPECT_EQ(PoolArenaCount(pool_), 1u);
  step = 2;
  while (step.load() != 3) {
    std::this_thread::yield();
  }
  // Nothing sent yet: a request of the bin misses.
  PoolThreadCacheStatistics before = Statistics();
  void *fresh = PoolMalloc(pool_, 64);
  EXPECT_EQ(Statistics().hits, before.hits);
  EXPECT_EQ(std::find(made.begin(), made.end(), fresh), made.end());
  step = 4;
  while (step.load() != 5) {
    std::this_thread::yield();
  }
  // The first full batch came back.
  const std::uint64_t locks = PoolArenaLockCount(pool_);
  before = Statistics();
  std::vector<void *> again(Batch);
  for (void *&block : again) {
    block = PoolMalloc(pool_, 64);
  }
  EXPECT_EQ(PoolArenaLockCount(pool_), locks);
  EXPECT_EQ(Statistics().hits - before.hits, Batch);
  for (void *block : again) {
    EXPECT_NE(std::find(made.begin(), made.begin() + Batch, block), made.begin() + Batch);
  }
  step = 6;
  consumer.join(); // its end sends the rest
  for (std::size_t i = 0; i < Batch - 1; ++i) {
    again.push_back(PoolMalloc(pool_, 64));
  }
  std::sort(again.begin(), again.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(again, made);
  for (void *block : again) {
    PoolFree(pool_, block);
  }
  PoolFree(pool_, fresh);
}

TEST_F(PoolAllocatorTest, BlocksAThreadLeftAliveComeBackToTheNextThreadOfItsCacheSlot) {
  // Two full outgoing chains, so that nothing stays with this thread.
  constexpr std::size_t Count = 2 * ThreadCache::OutgoingBatch;
  void *own = PoolMalloc(pool_, 64); // this thread holds arena 0
  const auto makeBlocks = [&](std::vector<void *> &blocks, std::int32_t &arena) {
    blocks.resize(Count);
    for (void *&block : blocks) {
      block = PoolMalloc(pool_, 64);
    }
    arena = PoolGetThreadCacheStatistics(pool_).arena;
  };
  std::vector<void *> left;
  std::int32_t firstArena = -1;
  std::thread(makeBlocks, std::ref(left), std::ref(firstArena)).join();
  EXPECT_EQ(firstArena, 1);
  // Freed here after their maker ended: they travel back to the pages of its cache slot.
  for (void *block : left) {
    PoolFree(pool_, block);
  }
  std::vector<void *> again;
  std::int32_t secondArena = -1;
  std::thread(makeBlocks, std::ref(again), std::ref(secondArena)).join();
  // The next thread takes the free slot, and with it the pages and the blocks given back to
  // them: the same memory, and no new arena.
  EXPECT_EQ(PoolArenaCount(pool_), 2u);
  std::sort(left.begin(), left.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, left);
  for (void *block : again) {
    PoolFree(pool_, block);
  }
  PoolFree(pool_, own);
}

TEST_F(PoolAllocatorTest, BusyArenasMakeNewOnesUpToSixteenThenTheThreadWaits) {
  std::atomic<int> requested{0};
  std::atomic<int> served{0};
  std::vector<void *> blocks(PoolMaximumArenas);
  std::thread worker([&] {
    // The cache record comes from arena 0, which the test holds from now on.
    PoolGetThreadCacheStatistics(pool_);
    served = -1;
    for (int round = 0; round < int(PoolMaximumArenas); ++round) {
      while (requested.load() <= round) {
        std::this_thread::yield();
      }
      // Above the cache limit: always an arena.
      blocks[std::size_t(round)] = PoolMalloc(pool_, 20000);
      served = round + 1;
    }
  });
  while (served.load() != -1) {
    std::this_thread::yield();
  }
  std::uint32_t held = 0;
  for (int round = 0; round < int(PoolMaximumArenas); ++round) {
    while (held < PoolArenaCount(pool_)) {
      ASSERT_TRUE(PoolHoldArena(pool_, held++));
    }
    requested = round + 1;
    if (round + 1 < int(PoolMaximumArenas)) {
      while (served.load() != round + 1) {
        std::this_thread::yield();
      }
      EXPECT_EQ(PoolArenaCount(pool_), std::uint32_t(round + 2));
    }
  }
  // All sixteen held: the worker must wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(served.load(), int(PoolMaximumArenas) - 1);
  EXPECT_EQ(PoolArenaCount(pool_), PoolMaximumArenas);
  for (std::uint32_t index = 0; index < held; ++index) {
    PoolReleaseArena(pool_, index);
  }
  worker.join();
  EXPECT_EQ(served.load(), int(PoolMaximumArenas));
  for (void *block : blocks) {
    EXPECT_NE(block, nullptr);
    PoolFree(pool_, block);
  }
}

TEST(PoolAllocatorOptions, OnlyKnownOptionsWithSaneValuesAreAccepted) {
  EXPECT_EQ(PoolSetOption(0, 1), 0);
  EXPECT_EQ(PoolSetOption(-4, 1), 0);
  EXPECT_EQ(PoolSetOption(PoolOptionGranularity, 3 << 20), 0);
  EXPECT_EQ(PoolSetOption(PoolOptionGranularity, 1024), 0);
  EXPECT_EQ(PoolSetOption(PoolOptionGranularity, AllocatorParameters::DefaultGranularity), 1);
  EXPECT_EQ(AllocatorParameters::Granularity(), AllocatorParameters::DefaultGranularity);
  std::size_t mmapThreshold = AllocatorParameters::MmapThreshold();
  EXPECT_EQ(PoolSetOption(PoolOptionMmapThreshold, 1 << 20), 1);
  EXPECT_EQ(AllocatorParameters::MmapThreshold(), std::size_t(1) << 20);
  EXPECT_EQ(PoolSetOption(PoolOptionMmapThreshold, mmapThreshold), 1);
}

TEST(PoolAllocatorOptions, FreeingABlockWithItsOwnRegionRaisesTheThresholdsUntilAnOptionSetsThem) {
  if (!AllocatorParameters::AdaptsThresholds()) {
    GTEST_SKIP() << "an earlier test of this process set the thresholds";
  }
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  const std::size_t start = AllocatorParameters::MmapThreshold();
  // Too large for the first region's top: a region of its own.
  void *large = PoolMalloc(pool, 2 << 20);
  ASSERT_TRUE(AllocatorArena::HasOwnRegion(large));
  const std::size_t chunk = PoolUsableSize(large) + AllocatorArena::ChunkOverhead;
  PoolFree(pool, large);
  EXPECT_EQ(AllocatorParameters::MmapThreshold(), chunk);
  EXPECT_EQ(AllocatorParameters::TrimThreshold(), 2 * chunk);
  // The same request now grows the arena instead.
  void *again = PoolMalloc(pool, 2 << 20);
  EXPECT_FALSE(AllocatorArena::HasOwnRegion(again));
  PoolFree(pool, again);
  // A threshold set by option stays.
  EXPECT_EQ(PoolSetOption(PoolOptionMmapThreshold, start), 1);
  void *huge = PoolMalloc(pool, 8 << 20);
  ASSERT_TRUE(AllocatorArena::HasOwnRegion(huge));
  PoolFree(pool, huge);
  EXPECT_EQ(AllocatorParameters::MmapThreshold(), start);
  PoolDestroy(pool);
}

TEST(PoolAllocatorOptions, LargeBuffersReplacedOneAtATimeRarelyTakeNewRegions) {
  if (!AllocatorParameters::AdaptsThresholds()) {
    GTEST_SKIP() << "an earlier test of this process set the thresholds";
  }
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  // Sixteen buffers of 256 KiB to 1 MiB, one replaced per step, as a program replaces its large
  // buffers: once the thresholds have adapted, freed space is reused instead of a region being
  // mapped, unmapped and faulted in again for nearly every buffer.
  constexpr int WarmUpSteps = 100;
  constexpr int Steps = 1100;
  void *blocks[16] = {};
  std::uint32_t random = 1;
  std::size_t regions = 0;
  int stepsWithNewRegions = 0;
  for (int step = 0; step < Steps; ++step) {
    random = random * 1664525u + 1013904223u;
    void *&block = blocks[(random >> 8) % std::size(blocks)];
    PoolFree(pool, block);
    const std::size_t size = (std::size_t(256) << 10) + (random >> 12) % (std::size_t(768) << 10);
    block = PoolMalloc(pool, size);
    ASSERT_NE(block, nullptr);
    static_cast<char *>(block)[size - 1] = 1;
    // A block with a region of its own took a new mapping, even when another one just went.
    const std::size_t now = Platform::VirtualRegionCount();
    const bool mapped = now != regions || AllocatorArena::HasOwnRegion(block);
    stepsWithNewRegions += step >= WarmUpSteps && mapped ? 1 : 0;
    regions = now;
  }
  EXPECT_LE(stepsWithNewRegions, (Steps - WarmUpSteps) / 100);
  for (void *block : blocks) {
    PoolFree(pool, block);
  }
  PoolDestroy(pool);
}

// Blocks above the cache limit go to the arena; the 4095th such free looks for empty segments.
void LookForEmptySegments(AllocatorPool *pool) {
  for (int i = 0; i < 4095; ++i) {
    PoolFree(pool, PoolMalloc(pool, 20000));
  }
}

TEST(PoolAllocatorPools, DestroyingAPoolGivesBackAllItsSystemMemory) {
  ScopedStartThresholds thresholds;
  AllocatorPool *pool = PoolCreate(0, 4);
  ASSERT_NE(pool, nullptr);
  // A large block with a region of its own, still allocated when the pool goes.
  void *large = PoolMalloc(pool, 1 << 20);
  ASSERT_NE(large, nullptr);
  void *small = PoolMalloc(pool, 100);
  PoolFree(pool, small);
  std::size_t held = GetSystemBytes();
  PoolDestroy(pool);
  // One granularity unit for arena 0, two for the large block's region.
  EXPECT_EQ(held - GetSystemBytes(), std::size_t(3) << 20);
}

// Small blocks too: the memory of a destroyed pool's pages, live blocks or freed ones, goes back
// to the system rather than waiting in the process's stock for another pool.
TEST(PoolAllocatorPools, DestroyingAPoolGivesBackTheMemoryOfItsSmallBlocks) {
  constexpr std::size_t Blocks = 24 << 10;
  constexpr std::size_t BlockBytes = 1000;
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  std::vector<void *> blocks(Blocks);
  for (void *&block : blocks) {
    block = PoolMalloc(pool, BlockBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, BlockBytes);
  }
  // Every other block freed: their pages stay half full, the freed blocks in the cache or pages.
  for (std::size_t i = 0; i < Blocks; i += 2) {
    PoolFree(pool, blocks[i]);
  }
  const std::size_t before = Platform::ResidentBytes();
  if (before == 0) {
    GTEST_SKIP() << "resident memory unknown here";
  }
  PoolDestroy(pool);
  const std::size_t after = Platform::ResidentBytes();
  // 24 MiB of blocks: at least three quarters of it leaves.
  EXPECT_GE(before - std::min(before, after), Blocks * BlockBytes * 3 / 4);
}

TEST(PoolAllocatorPools, CreationWithTooLargeACapacityFails) {
  EXPECT_EQ(PoolCreate(std::size_t(1) << 32, 1), nullptr);
  AllocatorPool *pool = PoolCreate(3 << 20, 0); // 0 arenas: the default maximum
  ASSERT_NE(pool, nullptr);
  PoolDestroy(pool);
}

TEST(PoolAllocatorPools, SegmentsThatHoldNothingGoBackAfterARoundOfLargeFrees) {
  ScopedStartThresholds thresholds;
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  std::size_t start = GetSystemBytes();
  std::vector<void *> blocks;
  for (int i = 0; i < 200; ++i) {
    blocks.push_back(PoolMalloc(pool, 100000));
  }
  std::size_t peak = GetSystemBytes();
  EXPECT_GE(peak - start, std::size_t(19) << 20);
  for (void *block : blocks) {
    PoolFree(pool, block);
  }
  LookForEmptySegments(pool);
  EXPECT_LE(GetSystemBytes() - start, std::size_t(2) << 20);
  PoolDestroy(pool);
}

TEST(PoolAllocatorPools, EmptySegmentsWithinTheTrimThresholdStayForTheNextLargeBlocks) {
  ScopedStartThresholds thresholds;
  // Room for three empty one-unit segments besides the free top.
  ASSERT_EQ(PoolSetOption(PoolOptionTrimThreshold, std::size_t(4) << 20), 1);
  ASSERT_EQ(PoolSetOption(PoolOptionMmapThreshold, std::size_t(4) << 20), 1);
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  const std::size_t start = GetSystemBytes();
  // 700 KiB: each one needs a one-unit segment of its own.
  std::vector<void *> blocks;
  for (int i = 0; i < 12; ++i) {
    blocks.push_back(PoolMalloc(pool, 700 << 10));
  }
  for (void *block : blocks) {
    PoolFree(pool, block);
  }
  LookForEmptySegments(pool);
  const std::size_t kept = GetSystemBytes() - start;
  EXPECT_LE(kept, std::size_t(5) << 20); // the threshold and the top's segment
  EXPECT_GE(kept, std::size_t(3) << 20); // not everything went back
  // Large blocks replaced one at a time reuse what was kept: no new mapping.
  for (int i = 0; i < 3; ++i) {
    blocks[std::size_t(i)] = PoolMalloc(pool, 700 << 10);
  }
  EXPECT_EQ(GetSystemBytes() - start, kept);
  for (int i = 0; i < 3; ++i) {
    PoolFree(pool, blocks[std::size_t(i)]);
  }
  PoolDestroy(pool);
}

TEST(PoolAllocatorPools, SegmentsGivenBackAndNeededAgainAreKeptAtTheNextSearch) {
  ScopedStartThresholds thresholds;
  ASSERT_EQ(PoolSetOption(PoolOptionTrimThreshold, std::size_t(2) << 20), 1);
  ASSERT_EQ(PoolSetOption(PoolOptionMmapThreshold, std::size_t(4) << 20), 1);
  AllocatorPool *pool = PoolCreate(0, 1);
  ASSERT_NE(pool, nullptr);
  const std::size_t start = GetSystemBytes();
  // One round: twelve 700 KiB blocks (a one-unit segment each), all freed, then enough large
  // frees for a search for empty segments. Returns the bytes the round mapped.
  std::vector<void *> blocks(12);
  auto round = [&] {
    const std::size_t before = GetSystemBytes();
    for (void *&block : blocks) {
      block = PoolMalloc(pool, 700 << 10);
    }
    const std::size_t mapped = GetSystemBytes() - before;
    for (void *block : blocks) {
      PoolFree(pool, block);
    }
    LookForEmptySegments(pool);
    return mapped;
  };
  const std::size_t unit = AllocatorParameters::Granularity();
  EXPECT_GE(round(), 10 * unit);
  const std::size_t keptFirst = GetSystemBytes() - start;
  EXPECT_LE(keptFirst, std::size_t(4) << 20); // within the trim threshold, besides the top
  // The same blocks again map what went back; the next search keeps up to four trim thresholds
  // more, so that a third round maps next to nothing.
  EXPECT_GE(round(), 8 * unit);
  const std::size_t keptSecond = GetSystemBytes() - start;
  EXPECT_GE(keptSecond, keptFirst + 6 * unit);
  EXPECT_LE(keptSecond, keptFirst + (std::size_t(8) << 20));
  EXPECT_LE(round(), 3 * unit);
  PoolDestroy(pool);
}

} // namespace
} // namespace Qelvane
