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
  EXPECT_EQ(GetEvaluableMemoryBytes() - before, 32);
  first.Slots[0] = &word;
  for (std::uint8_t key = 1; key <= 4; ++key) {
    FindOrAddMinicacheEntry(word, std::uint8_t(key + 10));
  }
  // Four to five entries: the array leaves the 128-byte pool for the heap, keeping the entries.
  EXPECT_EQ(GetMinicacheCount(word), 5u);
  EXPECT_EQ(GetEvaluableMemoryBytes() - before, 160);
  EXPECT_EQ(word % 16, 5u);
  TMinicacheEntry &again = FindOrAddMinicacheEntry(word, 7);
  EXPECT_EQ(&again, GetMinicacheEntries(word));
  EXPECT_EQ(again.Slots[0], &word);
  EXPECT_EQ(GetMinicacheEntries(word)[4].GetKey(), 14);
  EXPECT_EQ(GetMinicacheEntries(word)[4].GetStamp(), 0u);
  EXPECT_EQ(GetMinicacheEntries(word)[4].Slots[2], nullptr);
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
