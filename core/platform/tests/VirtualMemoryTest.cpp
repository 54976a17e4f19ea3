#include "core/platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::Platform {
namespace {

char Owner;
char OtherOwner;

TEST(VirtualMemory, AllocatedRegionsArePageAlignedZeroFilledAndWritable) {
  std::size_t page = VirtualPageSize();
  ASSERT_NE(page, 0u);
  ASSERT_EQ(page & (page - 1), 0u);
  EXPECT_EQ(VirtualAllocate(0, &Owner), nullptr);
  char *region = static_cast<char *>(VirtualAllocate(page + 1, &Owner));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % page, 0u);
  EXPECT_EQ(region[0], 0);
  EXPECT_EQ(region[2 * page - 1], 0); // rounded up to two pages
  std::memset(region, 1, 2 * page);
  VirtualReleaseResult released = VirtualRelease(region, 2 * page);
  EXPECT_TRUE(released.complete);
  EXPECT_EQ(released.bytes, 2 * page);
}

TEST(VirtualMemory, OnlyWholeCommittedRegionsFromTheirBaseAreReleased) {
  std::size_t page = VirtualPageSize();
  char *region = static_cast<char *>(VirtualAllocate(4 * page, &Owner));
  ASSERT_NE(region, nullptr);
  struct Case {
    const char *what;
    char *base;
    std::size_t size;
  };
  const Case refused[] = {
      {"part of a region", region, page},
      {"from inside a region", region + page, 3 * page},
      {"nothing", region, 0},
  };
  std::size_t regions = VirtualRegionCount();
  for (const Case &c : refused) {
    VirtualReleaseResult result = VirtualRelease(c.base, c.size);
    EXPECT_FALSE(result.complete) << c.what;
    EXPECT_EQ(result.bytes, 0u) << c.what;
  }
  EXPECT_EQ(VirtualRegionCount(), regions);
  std::memset(region, 2, 4 * page); // still all there
  EXPECT_TRUE(VirtualRelease(region, 4 * page).complete);
  EXPECT_EQ(VirtualRegionCount(), regions - 1);
  EXPECT_FALSE(VirtualRelease(region, 4 * page).complete); // gone already
}

TEST(VirtualMemory, AWalkStopsAtTheFirstPartThatDoesNotQualify) {
  std::size_t page = VirtualPageSize();
  // Regions until two lie side by side (new mappings usually go right below the last one).
  std::vector<char *> regions;
  char *low = nullptr;
  for (int i = 0; i < 64 && low == nullptr; ++i) {
    char *region = static_cast<char *>(VirtualAllocate(2 * page, &Owner));
    ASSERT_NE(region, nullptr);
    for (char *other : regions) {
      if (other == region + 2 * page) {
        low = region;
      }
    }
    regions.push_back(region);
  }
  if (low == nullptr) {
    for (char *region : regions) {
      VirtualRelease(region, 2 * page);
    }
    GTEST_SKIP() << "the system placed no two regions side by side";
  }
  // Two adjacent regions go back in one call.
  VirtualReleaseResult both = VirtualRelease(low, 4 * page);
  EXPECT_TRUE(both.complete);
  EXPECT_EQ(both.bytes, 4 * page);
  for (char *region : regions) {
    if (region != low && region != low + 2 * page) {
      // The region is released, then the walk finds no region after it and stops.
      VirtualReleaseResult result = VirtualRelease(region, 3 * page);
      EXPECT_EQ(result.bytes, 2 * page);
      if (result.complete) {
        ADD_FAILURE() << "a range past the region's end was reported released";
      }
    }
  }
}

TEST(VirtualMemory, ReservedRegionsMustBeCommittedBeforeRelease) {
  std::size_t page = VirtualPageSize();
  char *region = static_cast<char *>(VirtualReserve(8 * page, &Owner));
  ASSERT_NE(region, nullptr);
  EXPECT_FALSE(VirtualRelease(region, 8 * page).complete);
  EXPECT_FALSE(VirtualCommit(region + page));
  ASSERT_TRUE(VirtualCommit(region));
  EXPECT_FALSE(VirtualCommit(region)); // already committed
  region[8 * page - 1] = 3;
  EXPECT_TRUE(VirtualRelease(region, 8 * page).complete);
}

TEST(VirtualMemory, AnOwnerReleasesAllItsRegionsAtOnce) {
  std::size_t page = VirtualPageSize();
  void *a = VirtualAllocate(page, &OtherOwner);
  void *b = VirtualReserve(3 * page, &OtherOwner);
  void *kept = VirtualAllocate(page, &Owner);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(VirtualReleaseOwned(&OtherOwner), 4 * page);
  EXPECT_EQ(VirtualReleaseOwned(&OtherOwner), 0u);
  EXPECT_TRUE(VirtualRelease(kept, page).complete);
}

} // namespace
} // namespace Qelvane::Platform
