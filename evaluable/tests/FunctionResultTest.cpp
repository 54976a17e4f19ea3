#include "evaluable/FunctionResult.h"
#include "evaluable/FunctionResultFactories.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/BaseClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using FunctionResult = TestSupport::ResultServicesTest;

// The variability index the tests size their results at; its batch size is set per test.
constexpr std::uint32_t ResultTestLevel = 8;

// A context whose batch size at the tests' level is given.
struct TResultTestContext : TEvaluationContext {
  explicit TResultTestContext(std::int32_t batchSize) {
    SetVariabilityState(ResultTestLevel, 1, batchSize);
  }
};

template <class T, int N> void FillResult(TBaseFunctionResult<T, N> &result, std::vector<T> values) {
  ASSERT_EQ(result.GetCount(), values.size());
  std::copy(values.begin(), values.end(), result.GetValues());
}

template <class T> std::vector<T> ValuesOf(const TTypedFunctionResult<T> &result) {
  return std::vector<T>(result.GetValues(), result.GetValues() + result.GetCount());
}

TEST_F(FunctionResult, TemporaryOfOneValueUsesItsInlineSlot) {
  const TResultTestContext context(1);
  const std::uint32_t usedBefore = GetThreadAllocator().GetHead()->Used;
  TFunctionResult<float, 3> single(context, ResultTestLevel, false);
  EXPECT_EQ(single.GetCount(), 1u);
  EXPECT_FALSE(single.GetStackBlock().HoldsBlock());
  EXPECT_GE(static_cast<void *>(single.GetValues()), static_cast<void *>(&single));
  EXPECT_LT(static_cast<void *>(single.GetValues()), static_cast<void *>(&single + 1));
  EXPECT_EQ(GetThreadAllocator().GetHead()->Used, usedBefore);

  // A node that delivers by reference gets nothing until it attaches a view.
  TFunctionResult<float, 3> byReference(TResultTestContext(40), ResultTestLevel, true);
  EXPECT_EQ(byReference.GetCount(), 0u);
  EXPECT_EQ(byReference.GetValues(), nullptr);
  EXPECT_FALSE(byReference.GetStackBlock().HoldsBlock());
}

TEST_F(FunctionResult, TemporaryBatchesTakeStackBlocksGivenBackInReverse) {
  const TResultTestContext context(5);
  const std::uint32_t usedBefore = GetThreadAllocator().GetHead()->Used;
  {
    TFunctionResult<QelVector<float, 3>, 3> outer(context, ResultTestLevel, false);
    TFunctionResult<TQelString<char>, 3> inner(context, ResultTestLevel, false);
    EXPECT_EQ(outer.GetStackBlock().Size, 5 * sizeof(QelVector<float, 3>));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(outer.GetValues()) % 16, 0u);
    EXPECT_EQ(inner.GetValues()[4], "");
    inner.SetAll(TQelString<char>("kept"));
    EXPECT_GT(GetThreadAllocator().GetHead()->Used, usedBefore);
  }
  EXPECT_EQ(GetThreadAllocator().GetHead()->Used, usedBefore);
}

TEST_F(FunctionResult, PooledResize) {
  TFunctionResult<std::int32_t, 2> result(TResultTestContext(5), ResultTestLevel, false);
  FillResult(result, {1, 2, 3, 4, 5});
  TChunkAllocatorForEvaluableFunctionResult::TEntry *entry = result.GetChunkEntry();
  ASSERT_NE(entry, nullptr);
  // The same count keeps the values.
  result.Resize(5);
  EXPECT_EQ(ValuesOf(result), (std::vector<int>{1, 2, 3, 4, 5}));
  // Within the class (20 and 24 bytes: 24) the block stays.
  result.Resize(6);
  EXPECT_EQ(result.GetChunkEntry(), entry);
  // One value gives the block back and uses the inline slot.
  result.Resize(1);
  EXPECT_EQ(result.GetChunkEntry(), nullptr);
  EXPECT_EQ(TChunkAllocatorForEvaluableFunctionResult::Get().GetBytesInUse(), 0);
  // Zero empties the result but keeps the entry until the next resize or the destructor.
  result.Resize(6);
  entry = result.GetChunkEntry();
  result.Resize(0);
  EXPECT_EQ(result.GetCount(), 0u);
  EXPECT_EQ(result.GetValues(), nullptr);
  EXPECT_FALSE(result.OwnsValues());
  EXPECT_EQ(result.GetChunkEntry(), entry);
}

TEST_F(FunctionResult, PooledResizeBeyondTheLargestClassFailsEmpty) {
  TFunctionResult<TQelString<char>, 2> result(TResultTestContext(3), ResultTestLevel, false);
  result.SetAll(TQelString<char>("x"));
  // 3 x 2^22 bytes is the largest block; one string more does not fit.
  const std::uint32_t tooMany = std::uint32_t((3u << 22) / sizeof(TQelString<char>) + 1);
  EXPECT_THROW(result.Resize(tooMany), std::bad_alloc);
  EXPECT_EQ(result.GetCount(), 0u);
  EXPECT_EQ(result.GetValues(), nullptr);
  EXPECT_FALSE(result.OwnsValues());
  result.Resize(2);
  EXPECT_EQ(ValuesOf(result), std::vector<TQelString<char>>(2, TQelString<char>("")));
}

TEST_F(FunctionResult, PooledStringsResizedAreAllEmpty) {
  TFunctionResult<TQelString<char>, 2> result(TResultTestContext(3), ResultTestLevel, false);
  result.SetAll(TQelString<char>("old"));
  result.Resize(5);
  EXPECT_EQ(ValuesOf(result), std::vector<TQelString<char>>(5, TQelString<char>("")));
}

TEST_F(FunctionResult, AssignFillsFromOneCopiesEqualCountsIgnoresOthers) {
  TFunctionResult<float, 2> target(TResultTestContext(4), ResultTestLevel, false);
  FillResult(target, {1, 2, 3, 4});
  TFunctionResult<float, 1> one;
  one.GetValues()[0] = 9;
  target.Assign(one);
  EXPECT_EQ(ValuesOf(target), (std::vector<float>{9, 9, 9, 9}));

  TFunctionResult<float, 2> three(TResultTestContext(3), ResultTestLevel, false);
  FillResult(three, {5, 6, 7});
  target.Assign(three);
  EXPECT_EQ(ValuesOf(target), (std::vector<float>{9, 9, 9, 9}));

  TFunctionResult<float, 2> four(TResultTestContext(4), ResultTestLevel, false);
  FillResult(four, {5, 6, 7, 8});
  target.Assign(four);
  EXPECT_EQ(ValuesOf(target), (std::vector<float>{5, 6, 7, 8}));
}

TEST_F(FunctionResult, InterpolatePicksForIntsAndBlendsForFloats) {
  struct Case {
    float Weight;
    int Second;
    int Expected;
    bool Exact;
  };
  // values[0] = 10 (first), values[1] = Second; the write goes to values[2].
  const Case cases[] = {{0.5f, 20, 20, false}, {0.7f, 20, 10, false}, {0.3f, 20, 20, false},
                        {0.0f, 20, 20, true},  {1.0f, 20, 10, true},  {0.5f, 10, 10, true}};
  for (const Case &c : cases) {
    TFunctionResult<std::int32_t, 2> ints(TResultTestContext(3), ResultTestLevel, false);
    FillResult(ints, {10, c.Second, 0});
    const TInterpolationRecord record{2, 0, 1, c.Weight};
    EXPECT_EQ(ints.Interpolate({&record, 1}), c.Exact) << c.Weight;
    EXPECT_EQ(ints.GetValues()[2], c.Expected) << c.Weight;
  }
  TFunctionResult<QelVector<float, 2>, 2> floats(TResultTestContext(3), ResultTestLevel, false);
  FillResult(floats, {{0, 10}, {4, 20}, {}});
  const TInterpolationRecord record{2, 0, 1, 0.25f};
  EXPECT_TRUE(floats.Interpolate({&record, 1}));
  EXPECT_EQ(floats.GetValues()[2], (QelVector<float, 2>{1, 12.5f}));
}

TEST_F(FunctionResult, ViewsAreRefusedBySingleResultsAndByViewsUnlessAllowed) {
  alignas(16) float external[3] = {1, 2, 3};
  TFunctionResult<float, 1> single;
  EXPECT_FALSE(single.AttachView({external, 3}, true));
  EXPECT_EQ(single.GetCount(), 1u);

  float first = 0;
  TFunctionResult<float, 0> view(&first, 1);
  EXPECT_FALSE(view.SetView(external, 3, false));
  EXPECT_EQ(view.GetValues(), &first);
  EXPECT_TRUE(view.SetView(external, 3, true));
  EXPECT_EQ(view.GetCount(), 3u);

  // Pooled results view in any case and give their block back.
  TFunctionResult<float, 2> pooled(TResultTestContext(6), ResultTestLevel, false);
  EXPECT_TRUE(pooled.AttachView({external, 3}, false));
  EXPECT_EQ(pooled.GetChunkEntry(), nullptr);
  EXPECT_FALSE(pooled.OwnsValues());
  EXPECT_EQ(pooled.GetValues(), external);
}

TEST_F(FunctionResult, CloneOfAViewOwnsACopy) {
  alignas(16) std::int32_t external[3] = {4, 5, 6};
  TFunctionResult<std::int32_t, 0> view(external, 3);
  std::unique_ptr<TTypedFunctionResult<std::int32_t>> clone(view.Clone());
  auto *pooled = dynamic_cast<TBaseFunctionResult<std::int32_t, 2> *>(clone.get());
  ASSERT_NE(pooled, nullptr);
  EXPECT_TRUE(pooled->OwnsValues());
  EXPECT_NE(pooled->GetValues(), external);
  EXPECT_EQ(ValuesOf(*clone), (std::vector<std::int32_t>{4, 5, 6}));
}

TEST_F(FunctionResult, BatchOperationsMoveItemsByIndex) {
  TFunctionResult<std::uint32_t, 2> result(TResultTestContext(6), ResultTestLevel, false);
  FillResult(result, {0, 1, 2, 3, 4, 5});
  const TIndexPair swaps[] = {{0, 5}, {1, 4}};
  result.ApplySwaps({swaps, 2});
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{5, 4, 2, 3, 1, 0}));
  const TIndexPair copies[] = {{2, 0}, {3, 2}};
  result.ApplyCopies({copies, 2});
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{5, 4, 5, 5, 1, 0}));
  const std::uint32_t gather[] = {1, 4, 5};
  result.Gather({gather, 3});
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{4, 1, 0, 5, 1, 0}));
  result.ResetRange(1, 2);
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{4, 0, 0, 5, 1, 0}));

  TFunctionResult<std::uint32_t, 2> source(TResultTestContext(3), ResultTestLevel, false);
  FillResult(source, {7, 8, 9});
  const std::uint32_t runs[] = {2, 0, 3};
  result.ExpandRuns(source, 1, 0, {runs, 3});
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{4, 7, 7, 9, 9, 9}));
  result.FillRange(source, 0, 1, 2);
  EXPECT_EQ(ValuesOf(result), (std::vector<std::uint32_t>{8, 8, 7, 9, 9, 9}));
  std::uint32_t out[6];
  result.CopyTo(out);
  EXPECT_EQ(out[5], 9u);

  alignas(16) unsigned char memory[sizeof(TFunctionResult<std::uint32_t, 0>)];
  TTypedFunctionResult<std::uint32_t> *first = result.MakeFirstValueView(memory);
  EXPECT_EQ(first->GetCount(), 1u);
  first->GetValues()[0] = 3;
  result.SpreadFirstValue();
  EXPECT_EQ(ValuesOf(result), std::vector<std::uint32_t>(6, 3));
  first->~TTypedFunctionResult();
}

TEST_F(FunctionResult, FactoriesKnowTheResultTypesOnly) {
  std::unique_ptr<TAbstractFunctionResult> file(CreateDefaultSingleResult(RTTI::TypeCode::FileName));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetValueKind(), RTTI::TypeCode::FileName);
  EXPECT_EQ(CreateDefaultSingleResult(RTTI::TypeCode::Double), nullptr);
  EXPECT_EQ(CreateDefaultSingleResult(99), nullptr);

  std::unique_ptr<TAbstractFunctionResult> batch(
      CreateBatchResult(RTTI::TypeCode::LocalisationToken, TResultTestContext(7), ResultTestLevel));
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->GetCount(), 7u);
  EXPECT_EQ(static_cast<TTypedFunctionResult<TLocalisationToken> *>(batch.get())->GetValues()[6],
            TLocalisationToken());
  EXPECT_EQ(CreateBatchResult(RTTI::TypeCode::Float4x4, TResultTestContext(2), ResultTestLevel),
            nullptr);
}

TEST_F(FunctionResult, SingleResultsFromAtomsCopyTheValueButNeverObjectPointers) {
  RTTI::TAtomRef vector = RTTI::MakeAtom(QelVector<int, 3>{1, 2, 3});
  std::unique_ptr<TAbstractFunctionResult> fromVector(CreateSingleResultFromAtom(*vector));
  ASSERT_NE(fromVector, nullptr);
  const QelVector<int, 3> expected{1, 2, 3};
  using TInt3Result = TTypedFunctionResult<QelVector<int, 3>>;
  EXPECT_EQ(static_cast<TInt3Result *>(fromVector.get())->GetValues()[0], expected);

  RTTI::TAtomRef pointer = RTTI::MakeAtom(static_cast<RTTI::TBaseClass *>(nullptr));
  EXPECT_EQ(pointer->GetTypeCode(), RTTI::TypeCode::BaseClassPointer);
  EXPECT_EQ(CreateSingleResultFromAtom(*pointer), nullptr);

  RTTI::TAtomRef matrix = RTTI::MakeAtom(std::int64_t(5));
  EXPECT_EQ(CreateSingleResultFromAtom(*matrix), nullptr);
}

TEST(FunctionResultBlocks, EachResultTakesTheSmallestBlockThatHoldsIt) {
  const std::pair<std::size_t, std::uint32_t> sizes[] = {
      {sizeof(TFunctionResult<bool, 1>), TFunctionResult<bool, 1>::BlockSize},
      {sizeof(TFunctionResult<QelVector<float, 4>, 1>),
       TFunctionResult<QelVector<float, 4>, 1>::BlockSize},
      {sizeof(TFunctionResult<TFileName, 2>), TFunctionResult<TFileName, 2>::BlockSize},
      {sizeof(TFunctionResult<float, 3>), TFunctionResult<float, 3>::BlockSize}};
  for (const auto &[size, block] : sizes) {
    EXPECT_GE(block, size);
    EXPECT_LT(block, size + 16);
    EXPECT_EQ(block % 16, 0u);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
