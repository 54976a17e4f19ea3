// Unit flag sets: word layout, the 16-byte saved form, listing and its inverse, the pool that
// free-standing sets come from, and saved bytes from outside (short and mutated streams).
#include "ia/data/FlagSet.h"
#include "core/files/MemoryStream.h"
#include "core/memory/Singleton.h"
#include "core/testsupport/ChildProcessRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<std::uint8_t> FlagSetBytes(TMemoryStream &stream) {
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return std::vector<std::uint8_t>(data, data + stream.GetSize());
}

std::vector<std::uint32_t> FlagSetList(const TFlagSet &set) {
  const evector<std::uint32_t> flags = set.ListFlags();
  return std::vector<std::uint32_t>(flags.begin(), flags.end());
}

TEST(FlagSet, FlagsZeroNineAndLastSaveAsSixteenBytesAndListOnlyDefinedOnes) {
  TFlagSet set;
  set.SetFromList({0, 9, 127});
  EXPECT_EQ(set.GetWord(0), 0x201u);
  EXPECT_EQ(set.GetWord(3), 0x80000000u);
  TMemoryStream stream;
  set.FillState(stream);
  const std::vector<std::uint8_t> expected = {0x01, 0x02, 0, 0, 0, 0, 0, 0,
                                              0,    0,    0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(FlagSetBytes(stream), expected);
  EXPECT_EQ(FlagSetList(set), (std::vector<std::uint32_t>{0, 9}));
}

TEST(FlagSet, SetFromListClearsFirstAndInvertsListing) {
  TFlagSet set;
  set.SetFromList({5, 40, 116, 117});
  set.SetFromList({31, 32, 64, 116});
  EXPECT_FALSE(set.Test(5));
  EXPECT_FALSE(set.Test(40));
  EXPECT_EQ(FlagSetList(set), (std::vector<std::uint32_t>{31, 32, 64, 116}));
  EXPECT_EQ(set.GetWord(0), 0x80000000u);
  EXPECT_EQ(set.GetWord(1), 1u);
  EXPECT_EQ(set.GetWord(2), 1u);
  TFlagSet again;
  const evector<std::uint32_t> listed = set.ListFlags();
  again.SetFromList(listed.data(), listed.size());
  EXPECT_EQ(again, set);
  set.Set(200);
  EXPECT_FALSE(set.Test(200));
}

TEST(FlagSet, LoadingReplacesEveryFlag) {
  TFlagSet saved;
  saved.SetFromList({1, 63, 100, 126});
  TMemoryStream stream;
  saved.FillState(stream);
  stream.SetPosition(0);
  TFlagSet loaded;
  loaded.SetFromList({0, 2, 64});
  ASSERT_TRUE(loaded.LoadState(stream));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(stream.GetPosition(), 16u);
}

TEST(FlagSet, FreeingNullMakesNoPoolAndTheFirstAllocationMakesOne) {
  // In a fresh process: no flag set was allocated there before.
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    using Pool = TPoolAllocation<TFlagSet>;
    ASSERT_EQ(Pool::GetExisting(), nullptr);
    delete static_cast<TFlagSet *>(nullptr);
    EXPECT_EQ(Pool::GetExisting(), nullptr);
    TFlagSet *first = new TFlagSet();
    Pool *pool = Pool::GetExisting();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(Meta::IsSingletonRegistered(pool));
    TFlagSet *second = new TFlagSet();
    EXPECT_EQ(Pool::GetExisting(), pool);
    EXPECT_EQ(pool->GetLiveCount(), 2);
    second->Set(3);
    EXPECT_FALSE(first->Test(3));
    delete first;
    delete second;
    EXPECT_EQ(Pool::GetExisting(), pool) << "freeing every set keeps the pool";
    EXPECT_EQ(pool->GetLiveCount(), 0);
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(FlagSetRobustness, ShortOrMutatedBytesNeverReadPastTheStream) {
  TFlagSet before;
  before.SetFromList({7, 77});
  for (std::uint32_t length = 0; length < TFlagSet::kSavedBytes; ++length) {
    TMemoryStream stream;
    const std::uint8_t bytes[TFlagSet::kSavedBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF};
    stream.Write(bytes, length);
    stream.SetPosition(0);
    TFlagSet set = before;
    EXPECT_FALSE(set.LoadState(stream)) << length;
    EXPECT_EQ(set, before) << "a refused load keeps the flags, length " << length;
  }
  // Any 16 bytes are a valid set: flipped bits land on exactly their flags.
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::uint8_t bytes[TFlagSet::kSavedBytes];
    for (std::uint8_t &byte : bytes) {
      byte = static_cast<std::uint8_t>(random());
    }
    TMemoryStream stream;
    stream.Write(bytes, sizeof(bytes));
    stream.SetPosition(0);
    TFlagSet set;
    ASSERT_TRUE(set.LoadState(stream));
    for (std::uint32_t flag = 0; flag < TFlagSet::kFlagCount; ++flag) {
      ASSERT_EQ(set.Test(flag), ((bytes[flag / 8] >> (flag % 8)) & 1) != 0);
    }
  }
}

} // namespace
} // namespace Qelvane::IA
