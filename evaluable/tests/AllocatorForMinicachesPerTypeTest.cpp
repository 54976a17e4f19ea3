#include "evaluable/AllocatorForMinicachesPerType.h"
#include "evaluable/EvaluableMemory.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Qelvane::Evaluable {
namespace {

TEST(MinicacheWord, GrowsOneEntryAtATimeAndFindsKeysAgain) {
  const std::int64_t before = GetEvaluableMemoryBytes();
  std::uintptr_t word = 0;
  TMinicacheEntry &first = FindOrAddMinicacheEntry(word, 7);
  EXPECT_EQ(GetMinicacheCount(word), 1u);
  EXPECT_EQ(GetEvaluableMemoryBytes() - before, 16);
  first.OwnerBytes[0] = 0xAB;
  for (std::uint8_t key = 1; key <= 4; ++key) {
    FindOrAddMinicacheEntry(word, std::uint8_t(key + 10));
  }
  // Four to five entries: the array leaves the 64-byte pool for the heap, keeping the entries.
  EXPECT_EQ(GetMinicacheCount(word), 5u);
  EXPECT_EQ(GetEvaluableMemoryBytes() - before, 80);
  EXPECT_EQ(word % 16, 5u);
  TMinicacheEntry &again = FindOrAddMinicacheEntry(word, 7);
  EXPECT_EQ(&again, GetMinicacheEntries(word));
  EXPECT_EQ(again.OwnerBytes[0], 0xAB);
  EXPECT_EQ(GetMinicacheEntries(word)[4].Key, 14);
  EXPECT_EQ(GetMinicacheEntries(word)[4].OwnerBytes[14], 0);
  EXPECT_EQ(GetMinicacheCount(word), 5u);
  FreeMinicache(word);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);
}

TEST(MinicacheWord, SixteenthEntryIsRefusedAndTheWordKept) {
  std::uintptr_t word = 0;
  for (std::uint8_t key = 0; key < 15; ++key) {
    FindOrAddMinicacheEntry(word, key);
  }
  const std::uintptr_t full = word;
  EXPECT_THROW(FindOrAddMinicacheEntry(word, 99), std::length_error);
  EXPECT_EQ(word, full);
  FreeMinicache(word);
}

} // namespace
} // namespace Qelvane::Evaluable
