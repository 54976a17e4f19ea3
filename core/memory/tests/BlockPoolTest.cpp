#include "core/memory/BlockPool.h"
#include "core/memory/LockFreeBlockPool.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::ThreadLocalServicesTest;

std::vector<std::uint32_t> ChunkSizes(const TBlockPoolBase &pool) {
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t i = 0; i < pool.GetChunkCount(); ++i) {
    sizes.push_back(pool.GetChunk(i).BlockCount);
  }
  return sizes;
}

// The sequence of chunk block counts from a first chunk, as carving goes on.
std::vector<std::uint32_t> GrowthSequence(std::uint32_t blockSize, std::size_t length) {
  std::vector<std::uint32_t> sizes{TBlockPoolBase::ComputeFirstBlocksPerChunk(blockSize, -1)};
  while (sizes.size() < length) {
    sizes.push_back(TBlockPoolBase::ComputeNextBlocksPerChunk(blockSize, sizes.back()));
  }
  return sizes;
}

TEST(BlockPoolSizing, BlockSizesAndFirstChunks) {
  struct TCase {
    std::uint32_t requested;
    std::uint32_t blockSize;
    std::uint32_t firstChunk;
  };
  const TCase cases[] = {{1, 4, 32},     {5, 8, 32},       {8, 8, 32},      {40, 40, 32},
                         {600, 600, 27}, {1024, 1024, 16}, {3248, 3248, 5}, {20000, 20000, 1}};
  for (const TCase &c : cases) {
    const std::uint32_t size = TBlockPoolBase::ComputeBlockSize(c.requested);
    EXPECT_EQ(size, c.blockSize) << c.requested;
    EXPECT_EQ(TBlockPoolBase::ComputeFirstBlocksPerChunk(size, -1), c.firstChunk) << c.requested;
  }
  // An explicit count is kept below 16 KiB as well.
  EXPECT_EQ(TBlockPoolBase::ComputeFirstBlocksPerChunk(32, 512), 512u);
  EXPECT_EQ(TBlockPoolBase::ComputeFirstBlocksPerChunk(64, 512), 256u);
}

TEST(BlockPoolSizing, ChunksGrowByAQuarterWithinTheLimits) {
  EXPECT_EQ(GrowthSequence(4, 16),
            (std::vector<std::uint32_t>{32, 40, 50, 62, 77, 96, 120, 150, 187, 233, 291, 363, 453,
                                        566, 566, 566}));
  EXPECT_EQ(GrowthSequence(231, 15).back(), 566u);
  EXPECT_EQ(GrowthSequence(1024, 12),
            (std::vector<std::uint32_t>{16, 20, 25, 31, 38, 47, 58, 72, 90, 112, 112, 112}));
  EXPECT_EQ(GrowthSequence(20000, 8), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 6, 6}));
}

// The behaviour both engines share, run on each.
template <class Pool> class BlockPoolEngine : public ThreadLocalServicesTest {};
using Engines = ::testing::Types<TBlockPool, TLockFreeBlockPool>;
TYPED_TEST_SUITE(BlockPoolEngine, Engines);

TYPED_TEST(BlockPoolEngine, CarvesOneChunkAndHandsItsBlocksOutInAddressOrder) {
  for (std::uint32_t requested : {1u, 24u}) {
    TypeParam pool(requested, Domain::DefaultDomain(), "");
    const std::uint32_t size = pool.GetBlockSize();
    auto *first = static_cast<unsigned char *>(pool.Allocate());
    auto *second = static_cast<unsigned char *>(pool.Allocate());
    ASSERT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_EQ(first, pool.GetChunk(0).Chunk);
    EXPECT_EQ(second, first + size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % TBlockPoolBase::ChunkAlignment, 0u);
    pool.Free(second);
    pool.Free(first);
  }
}

TYPED_TEST(BlockPoolEngine, BlocksFreedInReverseComeBackLastFreedFirst) {
  for (std::uint32_t requested : {4u, 48u}) {
    TypeParam pool(requested, Domain::DefaultDomain(), "");
    // Enough blocks to span several chunks.
    std::vector<void *> blocks;
    for (int i = 0; i < 200; ++i) {
      blocks.push_back(pool.Allocate());
    }
    EXPECT_EQ(std::set<void *>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(ChunkSizes(pool), (std::vector<std::uint32_t>{32, 40, 50, 62, 77}));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
      pool.Free(*it);
    }
    EXPECT_EQ(pool.Allocate(), blocks.front());
    typename TypeParam::TStatistics statistics;
    pool.GetStatistics(statistics);
    EXPECT_EQ(statistics.BlocksInUse, 1u);
    EXPECT_EQ(statistics.BlocksFree, 260u);
    EXPECT_EQ(statistics.TotalBytes, 261u * pool.GetBlockSize());
    EXPECT_EQ(statistics.Reserved, 0u);
  }
}

TYPED_TEST(BlockPoolEngine, ReleaseFreeChunksKeepsOnlyChunksWithLiveBlocks) {
  for (std::uint32_t requested : {4u, 16u}) {
    TypeParam pool(requested, Domain::DefaultDomain(), "");
    const std::uint32_t size = pool.GetBlockSize();
    std::vector<unsigned char *> blocks;
    for (int i = 0; i < 32 + 40 + 50; ++i) {
      blocks.push_back(static_cast<unsigned char *>(pool.Allocate()));
    }
    ASSERT_EQ(pool.GetChunkCount(), 3u);
    unsigned char *second = pool.GetChunk(1).Chunk;
    unsigned char *live = second + 7 * size;
    for (unsigned char *block : blocks) {
      if (block != live) {
        pool.Free(block);
      }
    }
    EXPECT_EQ(pool.ReleaseFreeChunks(), (32u + 50u) * size);
    ASSERT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_EQ(pool.GetChunk(0).Chunk, second);

    // The kept chunk's free blocks come out in ascending address order, the live one skipped.
    std::vector<unsigned char *> order;
    for (int i = 0; i < 39; ++i) {
      order.push_back(static_cast<unsigned char *>(pool.Allocate()));
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(std::count(order.begin(), order.end(), live), 0);
    EXPECT_EQ(order.front(), second);
    EXPECT_EQ(order.back(), second + 39 * size);

    // The growth is not reset: the next chunk has the grown size.
    pool.Allocate();
    EXPECT_EQ(ChunkSizes(pool), (std::vector<std::uint32_t>{40, 62}));
  }
}

TYPED_TEST(BlockPoolEngine, ReleaseFreeChunksOfAnIdlePoolGivesEverythingBack) {
  TypeParam pool(64, Domain::DefaultDomain(), "");
  std::vector<void *> blocks;
  for (int i = 0; i < 72; ++i) {
    blocks.push_back(pool.Allocate());
  }
  for (void *block : blocks) {
    pool.Free(block);
  }
  EXPECT_EQ(pool.ReleaseFreeChunks(), 72u * 64u);
  EXPECT_EQ(pool.GetChunkCount(), 0u);
  pool.Allocate();
  EXPECT_EQ(ChunkSizes(pool), std::vector<std::uint32_t>{50});
}

TYPED_TEST(BlockPoolEngine, ForEachLiveBlockVisitsTheBlocksNotFreeInAddressOrder) {
  TypeParam pool(32, Domain::DefaultDomain(), "");
  std::vector<void *> blocks;
  for (int i = 0; i < 40; ++i) {
    blocks.push_back(pool.Allocate());
  }
  std::vector<void *> expected;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 3 == 0) {
      expected.push_back(blocks[i]);
    } else {
      pool.Free(blocks[i]);
    }
  }
  std::vector<void *> seen;
  pool.ForEachLiveBlock(
      [](void *block, std::uintptr_t user) {
        reinterpret_cast<std::vector<void *> *>(user)->push_back(block);
      },
      reinterpret_cast<std::uintptr_t>(&seen));
  EXPECT_EQ(seen, expected);
}

TYPED_TEST(BlockPoolEngine, ReleaseAllChunksEmptiesThePool) {
  TypeParam pool(16, Domain::DefaultDomain(), "");
  for (int i = 0; i < 50; ++i) {
    pool.Allocate();
  }
  pool.ReleaseAllChunks();
  EXPECT_EQ(pool.GetChunkCount(), 0u);
  typename TypeParam::TStatistics statistics;
  pool.GetStatistics(statistics);
  EXPECT_EQ(statistics.TotalBytes, 0u);
  EXPECT_NE(pool.Allocate(), nullptr);
}

// Every block handed out is owned by exactly one thread at a time. The pool is filled first, so
// that its blocks are known and each gets an ownership flag; the threads then hold fewer blocks
// than that at once, and taking a flag that is already set means a block was handed out twice.
TEST(LockFreeBlockPool, ThreadsAllocatingAndFreeingNeverShareABlock) {
  constexpr int ThreadCount = 8;
  constexpr int Rounds = 40000;
  constexpr std::size_t Held = 40;
  constexpr int Known = 600;
  TLockFreeBlockPool pool(24, Domain::DefaultDomain(), "");
  std::vector<void *> known;
  for (int i = 0; i < Known; ++i) {
    known.push_back(pool.Allocate());
  }
  for (void *block : known) {
    pool.Free(block);
  }
  std::sort(known.begin(), known.end());
  std::vector<std::atomic<std::uint8_t>> owned(known.size());
  std::atomic<int> faults{0};
  auto flagOf = [&](void *block) -> std::atomic<std::uint8_t> * {
    auto position = std::lower_bound(known.begin(), known.end(), block);
    return position != known.end() && *position == block ? &owned[position - known.begin()]
                                                         : nullptr;
  };
  std::atomic<int> ready{0};
  auto worker = [&](unsigned seed) {
    ++ready;
    while (ready.load() < ThreadCount) {
      std::this_thread::yield();
    }
    std::vector<void *> mine;
    for (int round = 0; round < Rounds; ++round) {
      seed = seed * 1103515245u + 12345u;
      if (mine.size() < Held && (mine.empty() || (seed >> 16) % 3 != 0)) {
        void *block = pool.Allocate();
        std::atomic<std::uint8_t> *flag = flagOf(block);
        if (flag == nullptr || flag->exchange(1) != 0) {
          ++faults;
        }
        mine.push_back(block);
      } else {
        const std::size_t pick = (seed >> 8) % mine.size();
        void *block = mine[pick];
        mine[pick] = mine.back();
        mine.pop_back();
        std::atomic<std::uint8_t> *flag = flagOf(block);
        if (flag == nullptr || flag->exchange(0) != 1) {
          ++faults;
        }
        pool.Free(block);
      }
    }
    for (void *block : mine) {
      flagOf(block)->store(0);
      pool.Free(block);
    }
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < ThreadCount; ++id) {
    threads.emplace_back(worker, 17u + id);
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(faults.load(), 0);
  TLockFreeBlockPool::TStatistics statistics;
  pool.GetStatistics(statistics);
  EXPECT_EQ(statistics.BlocksInUse, 0u);
  // No chunk was carved during the race: the threads never held every known block.
  EXPECT_EQ(statistics.TotalBytes, statistics.BlocksFree * pool.GetBlockSize());
  EXPECT_EQ(pool.GetChunkCount(), 8u);
}

// Threads that find the list empty at once each carve a chunk; every block still goes to one
// owner.
TEST(LockFreeBlockPool, ConcurrentCarvingHandsOutDistinctBlocks) {
  constexpr int ThreadCount = 8;
  constexpr int PerThread = 2000;
  TLockFreeBlockPool pool(16, Domain::DefaultDomain(), "");
  std::vector<std::vector<void *>> taken(ThreadCount);
  std::vector<std::thread> threads;
  for (int id = 0; id < ThreadCount; ++id) {
    threads.emplace_back([&, id] {
      for (int i = 0; i < PerThread; ++i) {
        taken[id].push_back(pool.Allocate());
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  std::set<void *> distinct;
  for (const auto &blocks : taken) {
    distinct.insert(blocks.begin(), blocks.end());
  }
  EXPECT_EQ(distinct.size(), std::size_t(ThreadCount * PerThread));
  for (const auto &blocks : taken) {
    for (void *block : blocks) {
      pool.Free(block);
    }
  }
}

} // namespace
} // namespace Qelvane
