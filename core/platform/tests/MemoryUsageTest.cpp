#include "core/platform/MemoryUsage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Qelvane::Platform {
namespace {

TEST(MemoryUsage, PeakFollowsTouchedMemoryAndStartsOverOnReset) {
  constexpr std::size_t Touched = std::size_t(64) << 20;
  const std::size_t before = ResidentBytes();
  ASSERT_GT(before, 0u);
  {
    std::unique_ptr<char[]> block(new char[Touched]);
    std::memset(block.get(), 1, Touched);
    EXPECT_GE(ResidentBytes(), before + Touched / 2);
  }
  const std::size_t peak = PeakResidentBytes();
  EXPECT_GE(peak, before + Touched / 2);
  // The peak starts over from what is resident now (without the block, unless a sanitizer keeps
  // freed memory in quarantine).
  ASSERT_TRUE(ResetPeakResident());
  EXPECT_LE(PeakResidentBytes(), ResidentBytes() + Touched / 4);
  EXPECT_GE(PeakResidentBytes(), ResidentBytes() / 2);
}

TEST(MemoryUsage, TouchingFreshPagesCountsMinorFaults) {
  constexpr std::size_t Touched = std::size_t(16) << 20;
  const std::size_t before = MinorPageFaults();
  ASSERT_GT(before, 0u); // starting the process faulted pages in already
  std::unique_ptr<char[]> block(new char[Touched]);
  std::memset(block.get(), 1, Touched);
  // At least one fault per huge page (2 MiB), whatever page size the system maps with.
  EXPECT_GE(MinorPageFaults(), before + Touched / (std::size_t(2) << 20));
}

} // namespace
} // namespace Qelvane::Platform
