#include "core/memory/Heap.h"
#include "core/memory/AllocatorMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

TEST(Heap, HandleCountsLiveBlocksAndReleasesTheRestWithItself) {
  for (bool locked : {false, true}) {
    THeap heap(locked);
    EXPECT_EQ(heap.IsLocked(), locked);
    std::vector<void *> blocks;
    for (std::size_t size : {0u, 1u, 100u, 5000u, 300000u}) {
      void *block = LockedHeapAllocate(&heap, size);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
      std::memset(block, 0xCD, size);
      blocks.push_back(block);
    }
    EXPECT_EQ(heap.LiveCount(), 5);
    LockedHeapFree(&heap, nullptr);
    EXPECT_EQ(heap.LiveCount(), 5);
    LockedHeapFree(&heap, blocks[1]);
    LockedHeapFree(&heap, blocks[3]);
    EXPECT_EQ(heap.LiveCount(), 3);
    // The other blocks go with the heap (a leak would show under the sanitizers).
  }
}

TEST(Heap, LockedHandleSerialisesThreads) {
  THeap heap(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&heap, t] {
      std::vector<void *> mine;
      for (int i = 0; i < 2000; ++i) {
        void *block = LockedHeapAllocate(&heap, 16 + (i % 7) * 24);
        *static_cast<int *>(block) = t;
        mine.push_back(block);
        if (i % 3 == 2) {
          LockedHeapFree(&heap, mine.back());
          mine.pop_back();
        }
      }
      for (void *block : mine) {
        EXPECT_EQ(*static_cast<int *>(block), t);
        LockedHeapFree(&heap, block);
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(Heap, CRuntimeHeapKeepsItsBlocksAndResizes) {
  TWin32Heap heap;
  EXPECT_EQ(heap.Free(nullptr), 0);
  char *block = static_cast<char *>(heap.Allocate(10));
  ASSERT_NE(block, nullptr);
  // The word below the caller's pointer is the C-runtime block, which lies in front of it.
  void *raw;
  std::memcpy(&raw, block - sizeof(void *), sizeof(raw));
  EXPECT_LT(static_cast<char *>(raw), block);
  std::memcpy(block, "0123456789", 10);
  char *grown = static_cast<char *>(heap.Reallocate(block, 1000));
  EXPECT_EQ(std::memcmp(grown, "0123456789", 10), 0);
  char *shrunk = static_cast<char *>(heap.Reallocate(grown, 4));
  EXPECT_EQ(std::memcmp(shrunk, "0123", 4), 0);
  void *other = heap.Reallocate(nullptr, 8);
  EXPECT_EQ(heap.LiveBlockCount(), 2u);
  EXPECT_EQ(heap.Free(shrunk), 1);
  EXPECT_EQ(heap.LiveBlockCount(), 1u);
  (void)other;
}

TEST(Heap, FakeHeapIsTheFrontEnd) {
  TFakeHeap heap;
  EXPECT_EQ(heap.Free(nullptr), 0);
  char *block = static_cast<char *>(heap.Allocate(3));
  std::memcpy(block, "ab", 3);
  block = static_cast<char *>(heap.Reallocate(block, 300));
  EXPECT_STREQ(block, "ab");
  EXPECT_EQ(heap.Free(block), 1);
}

#if QEL_ACTIVE_ALLOCATOR_MODE == 1
TEST(Heap, PooledHeapServesAndResizesFromItsPool) {
  TNedHeap heap(true);
  EXPECT_EQ(heap.Free(nullptr), 0);
  char *block = static_cast<char *>(heap.Allocate(20));
  std::memcpy(block, "pooled", 7);
  block = static_cast<char *>(heap.Reallocate(block, 20000));
  EXPECT_STREQ(block, "pooled");
  EXPECT_EQ(heap.Free(block), 1);
  heap.Allocate(64); // released with the pool
}
#endif

} // namespace
} // namespace Qelvane
