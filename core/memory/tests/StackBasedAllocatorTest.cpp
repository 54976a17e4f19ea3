#include "core/memory/StackBasedAllocator.h"
#include "core/memory/Heap.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qelvane {
namespace {

using StackBasedAllocator = TestSupport::ThreadLocalServicesTest;

TEST(StackBasedAllocatorCost, BlocksCostTheirSizePlusTwentyRoundedToSixteen) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 32}, {1, 32}, {12, 32}, {13, 48}, {28, 48}, {29, 64}, {100, 128}, {300000, 300032}};
  for (const auto &[size, cost] : cases) {
    EXPECT_EQ(TStackBasedAllocator::ComputeCost(size), cost) << size;
  }
}

TEST_F(StackBasedAllocator, BlocksFollowEachOtherSixteenBytesPastTheMark) {
  TestSupport::RunOnRegisteredThread([] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    EXPECT_EQ(&GetThreadAllocator(), &allocator);
    TStackBasedAllocator::TChunk *chunk = allocator.GetHead();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Capacity, 262000u);
    TStackBasedAllocation first;
    TStackBasedAllocation second;
    allocator.Allocate(first, 100);
    allocator.Allocate(second, 1);
    EXPECT_EQ(first.Address, chunk->Memory + 16);
    EXPECT_EQ(second.Address, chunk->Memory + 16 + 128);
    EXPECT_EQ(chunk->Used, 128u + 32u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second.Address) % 16, 0u);
    std::memset(first.Address, 0x11, 100);
    std::memset(second.Address, 0x22, 1);
    TStackBasedAllocator::Release(second);
    TStackBasedAllocator::Release(first);
    EXPECT_FALSE(first.HoldsBlock());
    // The first chunk stays, empty, for the next request.
    EXPECT_EQ(allocator.GetHead(), chunk);
    EXPECT_EQ(chunk->Used, 0u);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
  });
}

TEST_F(StackBasedAllocator, ABigRequestBorrowsTheSpareAndGivesItBackWithoutFreeingIt) {
  TStackBasedChunkManager &manager = TStackBasedChunkManager::GetInstance();
  ASSERT_TRUE(manager.IsSpareAvailable());
  TStackBasedAllocator::TChunk *spare = manager.GetSpareChunk();
  EXPECT_EQ(spare->Capacity, 513008u);
  TestSupport::RunOnRegisteredThread([&] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    TStackBasedAllocation filler;
    allocator.Allocate(filler, 200000);
    TStackBasedAllocation big;
    allocator.Allocate(big, 300000);
    EXPECT_EQ(big.Chunk, spare);
    EXPECT_EQ(big.Address, spare->Memory + 16);
    EXPECT_FALSE(manager.IsSpareAvailable());
    EXPECT_EQ(spare->Owner, &allocator);
    std::memset(big.Address, 0x33, 300000);

    // While the spare is lent, another big request gets a chunk of its own, just large enough.
    TestSupport::RunOnRegisteredThread([] {
      TStackBasedAllocator &other = GetThreadAllocator();
      TStackBasedAllocation filler2;
      other.Allocate(filler2, 200000);
      TStackBasedAllocation big2;
      other.Allocate(big2, 300000);
      EXPECT_EQ(big2.Chunk->Capacity, 300048u);
      EXPECT_EQ(other.GetChunkCount(), 2u);
      TStackBasedAllocator::Release(big2);
      EXPECT_EQ(other.GetChunkCount(), 1u);
      TStackBasedAllocator::Release(filler2);
    });

    TStackBasedAllocator::Release(big);
    EXPECT_TRUE(manager.IsSpareAvailable());
    EXPECT_EQ(manager.GetSpareChunk(), spare);
    EXPECT_EQ(spare->Owner, nullptr);
    EXPECT_EQ(spare->Used, 0u);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    TStackBasedAllocator::Release(filler);
  });
}

TEST_F(StackBasedAllocator, AThreadEndingWithTheSpareHandsItBack) {
  TStackBasedChunkManager &manager = TStackBasedChunkManager::GetInstance();
  TStackBasedAllocator::TChunk *spare = manager.GetSpareChunk();
  TestSupport::RunOnRegisteredThread([&] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    TStackBasedAllocation filler;
    TStackBasedAllocation big;
    allocator.Allocate(filler, 262000 - 64);
    allocator.Allocate(big, 1000);
    EXPECT_EQ(big.Chunk, spare);
    // The thread ends holding both blocks.
  });
  EXPECT_TRUE(manager.IsSpareAvailable());
  EXPECT_EQ(spare->Used, 0u);
  EXPECT_EQ(spare->Owner, nullptr);
}

TEST_F(StackBasedAllocator, ASpareForgottenWhileLentIsFreedThroughTheHeapThatGaveIt) {
  TStackBasedChunkManager &manager = TStackBasedChunkManager::GetInstance();
  TStackBasedAllocator::TChunk *spare = manager.GetSpareChunk();
  ASSERT_NE(spare, nullptr);
  const std::int32_t mainHeapBlocks = GetThreadLocalHeap()->LiveCount();
  TestSupport::RunOnRegisteredThread([&] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    THeap *heap = GetThreadLocalHeap();
    TStackBasedAllocation filler;
    TStackBasedAllocation big;
    allocator.Allocate(filler, 200000);
    allocator.Allocate(big, 300000);
    ASSERT_EQ(big.Chunk, spare);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.Address) % 16, 0u);
    const std::int32_t blocks = heap->LiveCount();
    // The core clean-up runs while the spare is lent: the manager forgets it, the borrower keeps
    // it and later hands it back as an ordinary chunk, which must not go to the borrower's heap.
    manager.ReleaseSpareChunk();
    EXPECT_EQ(manager.GetSpareChunk(), nullptr);
    std::memset(big.Address, 0x44, 300000);
    TStackBasedAllocator::Release(big);
    EXPECT_EQ(heap->LiveCount(), blocks);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    TStackBasedAllocator::Release(filler);
  });
  EXPECT_EQ(GetThreadLocalHeap()->LiveCount(), mainHeapBlocks);
  // The next start-up makes a new spare.
  manager.CreateSpareChunk();
  EXPECT_TRUE(manager.IsSpareAvailable());
}

TEST_F(StackBasedAllocator, ABlockReleasedOutOfOrderDoesNotCutTheList) {
  TestSupport::RunOnRegisteredThread([] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    TStackBasedAllocation a;
    TStackBasedAllocation b;
    TStackBasedAllocation c;
    allocator.Allocate(a, 250000);
    allocator.Allocate(b, 600000); // larger than the spare: a chunk of its own
    allocator.Allocate(c, 600000);
    EXPECT_EQ(allocator.GetChunkCount(), 3u);
    TStackBasedAllocator::Release(b); // not the head
    EXPECT_EQ(allocator.GetChunkCount(), 2u);
    EXPECT_EQ(allocator.GetHead(), c.Chunk);
    TStackBasedAllocator::Release(c);
    TStackBasedAllocator::Release(a);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
  });
}

TEST_F(StackBasedAllocator, BuffersUseCallerStorageOrTheThreadAllocator) {
  TestSupport::RunOnRegisteredThread([] {
    TStackBasedAllocator &allocator = GetThreadAllocator();
    const std::uint32_t before = allocator.GetHead()->Used;
    unsigned char storage[64];
    {
      TStackBasedBuffer own(storage, sizeof(storage));
      EXPECT_EQ(own.GetData(), storage);
      EXPECT_FALSE(own.HoldsBlock());
      EXPECT_EQ(own.GetLength(), 64u);
      EXPECT_EQ(allocator.GetHead()->Used, before);
    }
    {
      TStackBasedBuffer scratch(nullptr, 40);
      EXPECT_TRUE(scratch.HoldsBlock());
      EXPECT_EQ(allocator.GetHead()->Used, before + 64);
      scratch.Reallocate(200);
      EXPECT_EQ(allocator.GetHead()->Used, before + 224);
      ReleaseBlock(scratch);
      EXPECT_EQ(scratch.GetLength(), 0u);
      EXPECT_EQ(allocator.GetHead()->Used, before);
      scratch.Reallocate(10);
    }
    EXPECT_EQ(allocator.GetHead()->Used, before);
  });
}

} // namespace
} // namespace Qelvane
