#include "core/memory/ElementArrays.h"
#include "core/memory/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

TEST(SmallBlockPoolTest, SizesRoundingToTheSameGranuleShareOnePool) {
  EXPECT_EQ(&GetSmallBlockPool(17), &GetSmallBlockPool(24));
  EXPECT_NE(&GetSmallBlockPool(24), &GetSmallBlockPool(25));
  EXPECT_EQ(GetSmallBlockPool(25).GetBlockSize(), 32u);
  // The named locks belong to the pools of pointer values, pointer-set nodes and status values.
  EXPECT_EQ(&GetSmallBlockPoolLock4(), &GetSmallBlockPool(8).GetLock());
  EXPECT_EQ(&GetSmallBlockPoolLock20(), &GetSmallBlockPool(40).GetLock());
  EXPECT_EQ(&GetSmallBlockPoolLock40(), &GetSmallBlockPool(40).GetLock());
}

TEST(SmallBlockPoolTest, OrderedSetNodesComeFromThePoolAndGoBack) {
  TSmallBlockPool &pool = GetSmallBlockPool(sizeof(std::_Rb_tree_node<std::uint64_t>));
  const std::uint32_t before = pool.GetLiveBlockCount();
  {
    std::set<std::uint64_t, std::less<>, small_block_allocator<std::uint64_t>> values;
    for (std::uint64_t i = 0; i < 100; ++i) {
      values.insert(i * 7919 % 101);
    }
    EXPECT_EQ(pool.GetLiveBlockCount(), before + 100);
  }
  EXPECT_EQ(pool.GetLiveBlockCount(), before);
}

TEST(SmallBlockPoolTest, ThreadsShareAPoolSafely) {
  TSmallBlockPool &pool = GetSmallBlockPool(48);
  const std::uint32_t before = pool.GetLiveBlockCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool] {
      std::vector<void *> blocks;
      for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 20; ++i) {
          blocks.push_back(pool.Allocate());
        }
        for (void *block : blocks) {
          pool.Free(block);
        }
        blocks.clear();
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(pool.GetLiveBlockCount(), before);
}

TEST(ElementArraysTest, OverflowingCountsThrowInsteadOfWrapping) {
  void *points = AllocateArray16(3);
  void *lines = AllocateArrayOf40(3);
  EXPECT_NE(points, nullptr);
  EXPECT_NE(lines, nullptr);
  Qelvane_free(AllocationKindStandard, points);
  Qelvane_free(AllocationKindStandard, lines);
  EXPECT_THROW(AllocateArray16(SIZE_MAX / 8), std::bad_alloc);
  EXPECT_THROW(AllocateArrayOf40(SIZE_MAX / 20), std::bad_alloc);
}

} // namespace
} // namespace Qelvane
