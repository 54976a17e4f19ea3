#include "core/runtime/Vector.h"
#include "core/runtime/VectorGrowth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

TEST(VectorGrowth, FollowsTheEngineRule) {
  struct Case {
    std::uint32_t capacity;
    std::uint32_t elementSize;
    std::uint32_t expected;
  };
  for (Case c : {Case{0, 4, 4}, Case{0, 256, 4}, Case{0, 257, 1}, Case{4, 4, 8}, Case{30, 4, 60},
                 Case{31, 4, 60}, Case{60, 4, 124}, Case{1, 300, 2}}) {
    EXPECT_EQ(ComputeVectorGrowth(c.capacity, c.elementSize), c.expected)
        << c.capacity << " x " << c.elementSize;
  }
  EXPECT_THROW(ComputeVectorGrowth(0xF0000000u, 8), std::bad_alloc);
}

TEST(VectorGrowth, AppendingToAFourByteVectorGrowsByTheRule) {
  evector<int> values;
  std::vector<std::uint32_t> capacities;
  for (int i = 0; i < 200; ++i) {
    values.push_back(i);
    if (capacities.empty() || capacities.back() != values.capacity()) {
      capacities.push_back(values.capacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{4, 8, 16, 32, 60, 124, 252}));
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(values[i], i);
  }
}

// Records constructions and destructions, to check element lifetimes.
struct TTracked {
  static inline std::vector<int> Destroyed;
  static inline int Live = 0;
  int Value;
  explicit TTracked(int value = -1) : Value(value) { ++Live; }
  TTracked(const TTracked &other) : Value(other.Value) { ++Live; }
  TTracked(TTracked &&other) noexcept : Value(other.Value) {
    other.Value = -2;
    ++Live;
  }
  TTracked &operator=(const TTracked &) = default;
  TTracked &operator=(TTracked &&other) noexcept {
    Value = other.Value;
    other.Value = -2;
    return *this;
  }
  ~TTracked() {
    if (Value >= 0) {
      Destroyed.push_back(Value);
    }
    --Live;
  }
  bool operator==(const TTracked &other) const { return Value == other.Value; }
};

class Vector : public testing::Test {
protected:
  void SetUp() override { TTracked::Destroyed.clear(); }
  void TearDown() override { EXPECT_EQ(TTracked::Live, 0); }
};

TEST_F(Vector, ClearDestroysLastToFirstAndGivesTheBlockBack) {
  evector<TTracked> values;
  values.Clear(); // never allocated
  for (int i = 0; i < 5; ++i) {
    values.emplace_back(i);
  }
  EXPECT_EQ(values.capacity(), 8u);
  values.Clear();
  EXPECT_EQ(TTracked::Destroyed, (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(values.capacity(), 0u);
  EXPECT_EQ(values.data(), nullptr);
  values.Clear();
}

TEST_F(Vector, ReservationsAreExactAndCopiesTakeTheSourceCount) {
  evector<int> values;
  values.Reserve(10);
  EXPECT_EQ(values.capacity(), 10u);
  values.Reserve(3);
  EXPECT_EQ(values.capacity(), 10u);
  values.ReserveAtLeast(11);
  EXPECT_EQ(values.capacity(), 20u); // 10 doubles to 20 (80 bytes)
  for (int i = 0; i < 7; ++i) {
    values.push_back(i);
  }
  evector<int> copy(values);
  EXPECT_EQ(copy.capacity(), 7u);
  EXPECT_EQ(copy, values);
  evector<int> empty;
  evector<int> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.capacity(), 0u);
  EXPECT_EQ(emptyCopy.data(), nullptr);
  values.ReserveDiscarding(50);
  EXPECT_EQ(values.size(), 0u);
  EXPECT_EQ(values.capacity(), 50u);
}

TEST_F(Vector, AssignmentKeepsOrReplacesTheBlockByTheSourceCapacity) {
  struct Case {
    std::uint32_t sourceCapacity;
    std::uint32_t expectedCapacity;
  };
  for (Case c : {Case{49, 2}, Case{50, 100}, Case{2, 2}}) {
    evector<int> target;
    target.Reserve(100);
    target.push_back(9);
    evector<int> source;
    source.Reserve(c.sourceCapacity);
    source.push_back(1);
    source.push_back(2);
    target = source;
    EXPECT_EQ(target.capacity(), c.expectedCapacity) << c.sourceCapacity;
    EXPECT_EQ(target, source);
  }
  evector<int> small{1, 2, 3};
  evector<int> large;
  for (int i = 0; i < 10; ++i) {
    large.push_back(i);
  }
  small = large; // more elements than room: a block of exactly their count
  EXPECT_EQ(small.capacity(), 10u);
  evector<int> none;
  small = none;
  EXPECT_EQ(small.capacity(), 0u);
  small = small;
}

TEST_F(Vector, InsertEraseAndResizeKeepElementsInOrder) {
  evector<TTracked> values;
  for (int i = 0; i < 6; ++i) {
    values.emplace_back(i * 10);
  }
  const TTracked middle[] = {TTracked(1), TTracked(2)};
  values.Insert(values.begin() + 2, middle, middle + 2);
  values.Insert(values.begin(), TTracked(-0));
  // Inserting a range of the vector itself.
  values.Insert(values.end(), values.begin() + 1, values.begin() + 3);
  std::vector<int> seen;
  for (const TTracked &value : values) {
    seen.push_back(value.Value);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 10, 1, 2, 20, 30, 40, 50, 0, 10}));
  EXPECT_TRUE(values.Contains(TTracked(40)));
  values.Erase(values.begin() + 3, values.begin() + 5);
  values.EraseAt(0);
  values.pop_back();
  seen.clear();
  for (const TTracked &value : values) {
    seen.push_back(value.Value);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 0}));
  EXPECT_FALSE(values.Contains(TTracked(1)));

  values.Resize(3);
  EXPECT_EQ(values.size(), 3u);
  values.Resize(5, values[1]); // the fill value lives in the vector
  EXPECT_EQ(values[4].Value, 10);
  evector<int> zeros;
  zeros.Resize(4);
  EXPECT_EQ(zeros, (evector<int>{0, 0, 0, 0}));
  EXPECT_EQ(zeros.capacity(), 4u);
}

TEST_F(Vector, AppendingAnElementOfAFullVectorCopiesItFirst) {
  evector<std::string> names{"one", "two", "three", "four"};
  ASSERT_EQ(names.capacity(), 4u);
  names.push_back(names[0]);
  EXPECT_EQ(names[4], "one");
  EXPECT_EQ(names.capacity(), 7u); // 4 x 32 bytes grow into a 256-byte block
}

TEST_F(Vector, InSituVectorStaysInPlaceUntilItOutgrowsItsRoom) {
  TContiguousVectorWithInSituStorage<int, 16> values;
  EXPECT_EQ(values.capacity(), 16u);
  for (int i = 0; i < 16; ++i) {
    values.push_back(i);
  }
  EXPECT_FALSE(values.UsesHeapBlock());
  TContiguousVectorWithInSituStorage<int, 16> sixteen(values);
  EXPECT_FALSE(sixteen.UsesHeapBlock());
  values.push_back(16);
  EXPECT_TRUE(values.UsesHeapBlock());
  EXPECT_EQ(values.capacity(), 32u); // the rule from the 16 in-place slots
  TContiguousVectorWithInSituStorage<int, 16> seventeen(values);
  EXPECT_TRUE(seventeen.UsesHeapBlock());
  EXPECT_EQ(seventeen.capacity(), 17u);
  for (int i = 0; i < 17; ++i) {
    ASSERT_EQ(seventeen[i], i);
  }
  values.Clear();
  EXPECT_FALSE(values.UsesHeapBlock());
  EXPECT_EQ(values.capacity(), 16u);

  evector<int> plain;
  plain = seventeen;
  EXPECT_EQ(plain.size(), 17u);
  TVectorWithInSituStorage<int, 4> fromPlain;
  fromPlain = plain;
  EXPECT_EQ(fromPlain.capacity(), 17u);
}

TEST_F(Vector, InSituVectorsSwapAndMoveWhereverTheirElementsLive) {
  using TSmall = TContiguousVectorWithInSituStorage<TTracked, 2>;
  TSmall inPlace;
  inPlace.emplace_back(1);
  TSmall onHeap;
  for (int i = 10; i < 15; ++i) {
    onHeap.emplace_back(i);
  }
  inPlace.Swap(onHeap);
  EXPECT_EQ(inPlace.size(), 5u);
  EXPECT_TRUE(inPlace.UsesHeapBlock());
  EXPECT_EQ(inPlace[4].Value, 14);
  EXPECT_EQ(onHeap.size(), 1u);
  EXPECT_FALSE(onHeap.UsesHeapBlock());
  EXPECT_EQ(onHeap[0].Value, 1);

  TSmall other;
  other.emplace_back(7);
  other.emplace_back(8);
  onHeap.Swap(other);
  EXPECT_EQ(onHeap.size(), 2u);
  EXPECT_EQ(onHeap[1].Value, 8);
  EXPECT_EQ(other[0].Value, 1);
  onHeap.Swap(onHeap);

  TSmall moved(std::move(inPlace));
  EXPECT_EQ(moved.size(), 5u);
  EXPECT_EQ(inPlace.size(), 0u);
  TSmall movedInPlace(std::move(other));
  EXPECT_EQ(movedInPlace[0].Value, 1);
}

} // namespace
} // namespace Qelvane
