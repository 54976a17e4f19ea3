#include "core/memory/AllocatorArena.h"
#include "core/memory/AllocatorParameters.h"
#include "core/memory/PoolAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

struct LiveBlock {
  unsigned char *data;
  std::size_t size;
  unsigned char seed;
};

void Fill(const LiveBlock &block) {
  for (std::size_t i = 0; i < block.size; ++i) {
    block.data[i] = static_cast<unsigned char>(block.seed + i * 13);
  }
}

bool Intact(const LiveBlock &block) {
  for (std::size_t i = 0; i < block.size; ++i) {
    if (block.data[i] != static_cast<unsigned char>(block.seed + i * 13)) {
      return false;
    }
  }
  return true;
}

// Holds an arena created for a test and its lock for the whole test (single-threaded use).
class ArenaTest : public testing::Test {
protected:
  void SetUp() override {
    arena_ = AllocatorArena::Create(0, nullptr);
    ASSERT_NE(arena_, nullptr);
    arena_->Lock().Lock();
  }
  void TearDown() override {
    arena_->Lock().Unlock();
    AllocatorArena::Destroy(arena_);
  }

  // Live blocks by address, to catch any overlap between blocks handed out.
  void Track(const LiveBlock &block) {
    auto next = live_.lower_bound(block.data);
    ASSERT_TRUE(next == live_.end() || next->first >= block.data + block.size)
        << "overlaps the next block";
    if (next != live_.begin()) {
      auto previous = std::prev(next);
      ASSERT_LE(previous->first + previous->second.size, block.data) << "overlaps the previous";
    }
    live_[block.data] = block;
  }

  AllocatorArena *arena_ = nullptr;
  std::map<unsigned char *, LiveBlock> live_;
};

std::size_t RandomSize(std::mt19937 &random) {
  switch (random() % 16) {
  case 0:
    return random() % 8; // minimum chunks
  case 1:
  case 2:
    return 200 + random() % 100; // around the small / tree boundary
  case 3:
  case 4:
  case 5:
    return 256 + random() % 65536; // tree bins
  case 6:
    if (random() % 32 == 0) {
      return 256 * 1024 + random() % (1 << 20); // a region of its own
    }
    return 4096 + random() % 200000;
  default:
    return 1 + random() % 240; // small bins
  }
}

TEST_F(ArenaTest, RandomAllocateResizeFreeKeepsBlocksApartAndIntact) {
#if defined(__SANITIZE_THREAD__)
  // One thread: nothing for the thread sanitizer to see, and its checks on every byte of the
  // fill patterns make this the slowest test of that build. The dev and asan builds run it.
  GTEST_SKIP() << "single-threaded; run by the other builds";
#endif
  std::mt19937 random(12345);
  std::vector<unsigned char *> order;
  std::size_t startFootprint = arena_->Footprint();
  for (int step = 0; step < 60000; ++step) {
    unsigned action = random() % 10;
    if (order.empty() || action < 4 || (order.size() < 3000 && action < 5)) {
      LiveBlock block{nullptr, RandomSize(random), static_cast<unsigned char>(random())};
      block.data = static_cast<unsigned char *>(arena_->Allocate(block.size));
      ASSERT_NE(block.data, nullptr);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.data) % 16, 0u);
      ASSERT_GE(AllocatorArena::UsableSize(block.data), block.size);
      ASSERT_EQ(AllocatorArena::OwnerOf(block.data), arena_);
      Fill(block);
      ASSERT_NO_FATAL_FAILURE(Track(block));
      order.push_back(block.data);
      continue;
    }
    std::size_t pick = random() % order.size();
    unsigned char *data = order[pick];
    LiveBlock block = live_[data];
    ASSERT_TRUE(Intact(block)) << "block of " << block.size << " damaged at step " << step;
    live_.erase(data);
    if (action < 8) {
      arena_->Free(data);
      order[pick] = order.back();
      order.pop_back();
    } else {
      std::size_t size = RandomSize(random);
      unsigned char *moved = static_cast<unsigned char *>(arena_->Reallocate(data, size));
      ASSERT_NE(moved, nullptr);
      std::size_t kept = size < block.size ? size : block.size;
      block.data = moved;
      block.size = kept;
      ASSERT_TRUE(Intact(block)) << "resize lost content at step " << step;
      block.size = size;
      Fill(block);
      ASSERT_NO_FATAL_FAILURE(Track(block));
      order[pick] = moved;
    }
  }
  for (unsigned char *data : order) {
    ASSERT_TRUE(Intact(live_[data]));
    arena_->Free(data);
  }
  // Everything free again. Empty segments are looked for after a round of large frees; then
  // only the first region, the one holding the top and empty ones within the trim threshold are
  // left.
  for (int round = 0; round < 4096; ++round) {
    arena_->Free(arena_->Allocate(2000));
  }
  const std::size_t trim = AllocatorParameters::TrimThreshold();
  EXPECT_LE(arena_->SegmentCount(), 2u + trim / AllocatorParameters::Granularity());
  EXPECT_LE(arena_->Footprint(), startFootprint + AllocatorParameters::MmapThreshold() +
                                     2 * AllocatorParameters::Granularity() + trim);
  // And the space is reusable in one piece.
  void *big = arena_->Allocate(200000);
  ASSERT_NE(big, nullptr);
  arena_->Free(big);
}

TEST_F(ArenaTest, ShrinkingInPlaceFreesTheRestAndGrowingUsesTheTop) {
  char *block = static_cast<char *>(arena_->Allocate(4000));
  std::memset(block, 'x', 4000);
  EXPECT_EQ(arena_->Reallocate(block, 1000), block);
  EXPECT_EQ(AllocatorArena::UsableSize(block), 1008u);
  // The freed rest is reused for the next fitting request.
  void *rest = arena_->Allocate(2000);
  EXPECT_EQ(static_cast<char *>(rest), block + 1024);
  arena_->Free(rest);
  char *last = static_cast<char *>(arena_->Allocate(100));
  // Next to the top: grows in place.
  EXPECT_EQ(arena_->Reallocate(last, 50000), last);
  arena_->Free(last);
  EXPECT_EQ(block[999], 'x');
  arena_->Free(block);
}

TEST_F(ArenaTest, GrowingOverAFreeNeighbourKeepsTheBlockInPlace) {
  struct Case {
    std::size_t neighbour; // bytes of the free chunk behind the block
    std::size_t grownTo;
    bool stays;
  };
  // 20000 + 30000 bytes of chunks hold a 50000-byte block (with the neighbour's whole chunk) or
  // a 45000-byte one (the rest freed again); 60000 does not fit and moves.
  const Case cases[] = {{30000, 45000, true}, {30000, 50000, true}, {30000, 60000, false}};
  for (const Case &c : cases) {
    char *block = static_cast<char *>(arena_->Allocate(20000));
    void *neighbour = arena_->Allocate(c.neighbour);
    void *guard = arena_->Allocate(100); // keeps the neighbour out of the top
    std::memset(block, 'g', 20000);
    arena_->Free(neighbour);
    char *grown = static_cast<char *>(arena_->Reallocate(block, c.grownTo));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown == block, c.stays) << c.grownTo;
    EXPECT_GE(AllocatorArena::UsableSize(grown), c.grownTo);
    EXPECT_EQ(std::count(grown, grown + 20000, 'g'), 20000) << c.grownTo;
    if (c.stays) {
      // What the block did not need is free again, between it and the guard.
      char *rest = static_cast<char *>(arena_->Allocate(2000));
      EXPECT_EQ(rest > grown && rest < static_cast<char *>(guard), c.grownTo == 45000);
      arena_->Free(rest);
    }
    std::memset(grown, 'h', c.grownTo);
    arena_->Free(grown);
    arena_->Free(guard);
  }
}

TEST_F(ArenaTest, LargeBlocksWithTheirOwnRegionStayPutWhenTheyFit) {
  // Above the threshold and too large for the top of the first region.
  std::size_t threshold = AllocatorParameters::MmapThreshold();
  if (threshold < 2 * AllocatorParameters::Granularity()) {
    threshold = 2 * AllocatorParameters::Granularity();
  }
  void *block = arena_->Allocate(threshold + 1000);
  ASSERT_TRUE(AllocatorArena::HasOwnRegion(block));
  std::size_t footprint = arena_->Footprint();
  EXPECT_EQ(arena_->Reallocate(block, threshold + 5000), block); // fits the region's spare room
  void *small = arena_->Reallocate(block, 100);                  // too wasteful: moves
  EXPECT_NE(small, block);
  EXPECT_FALSE(AllocatorArena::HasOwnRegion(small));
  EXPECT_LT(arena_->Footprint(), footprint);
  arena_->Free(small);
}

TEST_F(ArenaTest, RequestsUpToTheSmallLimitReuseTheirExactSmallBin) {
  // The largest small chunk is 255 bytes rounded down to 240; less the alignment mask (15) and the
  // overhead (16) that leaves requests of up to 224 bytes for the exact small bins. A freed chunk
  // first waits in its quick bin; the quick bins merge before the arena grows (here for a request
  // larger than its top), which puts the chunk, between two blocks in use, in its small bin. From
  // there it must serve the next request of the same size: a request past the small limit would
  // look in the trees and the top instead.
  std::vector<void *> kept;
  for (std::size_t request : {std::size_t(200), std::size_t(217), std::size_t(218),
                              std::size_t(221), std::size_t(224)}) {
    kept.push_back(arena_->Allocate(16)); // the freed chunk's neighbours stay in use
    void *first = arena_->Allocate(request);
    kept.push_back(arena_->Allocate(16));
    arena_->Free(first);
    void *grown = arena_->Allocate(arena_->Footprint());
    ASSERT_NE(grown, nullptr) << request;
    void *again = arena_->Allocate(request);
    EXPECT_EQ(again, first) << request;
    kept.push_back(again);
    arena_->Free(grown);
  }
  for (void *block : kept) {
    arena_->Free(block);
  }
}

TEST_F(ArenaTest, FreedChunksUpToAKibibyteComeBackForTheirSizeAndMergeBeforeTheArenaGrows) {
  // A freed 1000-byte block serves the next request of its size (or 16 bytes less) unchanged.
  std::vector<void *> blocks;
  for (std::size_t request : {1000u, 1000u, 984u, 1024u, 16u}) {
    void *first = arena_->Allocate(request);
    void *guard = arena_->Allocate(16);
    arena_->Free(first);
    EXPECT_EQ(arena_->Allocate(request), first) << request;
    blocks.push_back(first);
    blocks.push_back(guard);
  }
  for (void *block : blocks) {
    arena_->Free(block);
  }
  // Fill most of the first region with such blocks and free them all: a request larger than
  // any of them must be served by the merged space, not by a new region.
  const std::size_t footprint = arena_->Footprint();
  const std::size_t count = AllocatorParameters::Granularity() / 2 / 1040;
  blocks.clear();
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(arena_->Allocate(i % 2 == 0 ? 1000 : 500));
  }
  for (void *block : blocks) {
    arena_->Free(block);
  }
  void *large = arena_->Allocate(AllocatorParameters::Granularity() * 3 / 4);
  ASSERT_NE(large, nullptr);
  EXPECT_FALSE(AllocatorArena::HasOwnRegion(large));
  EXPECT_EQ(arena_->Footprint(), footprint);
  EXPECT_EQ(arena_->SegmentCount(), 1u);
  arena_->Free(large);
}

TEST_F(ArenaTest, FreeingAQuickChunkTwiceInARowEndsTheProcess) {
  void *block = arena_->Allocate(500);
  void *guard = arena_->Allocate(16);
  arena_->Free(block);
  EXPECT_DEATH(arena_->Free(block), "");
  arena_->Free(guard);
}

TEST(ArenaCreation, CapacityIsBoundedBy32BitSizes) {
  std::size_t limit =
      (std::size_t(1) << 32) - (AllocatorParameters::PageSize() + AllocatorArena::RecordBytes());
  AllocatorParameters::Ensure();
  EXPECT_EQ(AllocatorArena::Create(limit, nullptr), nullptr);
  AllocatorArena *arena = AllocatorArena::Create(5 << 20, nullptr);
  ASSERT_NE(arena, nullptr);
  EXPECT_GE(arena->Footprint(), std::size_t(5 << 20) + AllocatorArena::RecordBytes());
  arena->Lock().Lock();
  void *block = arena->Allocate(5 << 20); // the capacity serves it without growing
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(arena->SegmentCount(), 1u);
  arena->Lock().Unlock();
  AllocatorArena::Destroy(arena);
}

TEST(ArenaDamage, ABlockWithADamagedFooterEndsTheProcess) {
  EXPECT_DEATH(
      {
        char *block = static_cast<char *>(PoolMalloc(nullptr, 20000));
        std::size_t usable = AllocatorArena::UsableSize(block);
        std::memset(block, 0, usable + 8); // runs over into the footer
        PoolFree(nullptr, block);
      },
      "");
}

TEST(ArenaDamage, FreeingALargeBlockTwiceEndsTheProcess) {
  EXPECT_DEATH(
      {
        void *keep = PoolMalloc(nullptr, 30000);
        void *block = PoolMalloc(nullptr, 20000);
        void *after = PoolMalloc(nullptr, 30000);
        PoolFree(nullptr, block);
        PoolFree(nullptr, block);
        PoolFree(nullptr, keep);
        PoolFree(nullptr, after);
      },
      "");
}

} // namespace
} // namespace Qelvane
