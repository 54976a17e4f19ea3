#include "evaluable/FunctionResult.h"
#include "evaluable/tests/EvaluableTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {
namespace {

using CountedReferenceResult = TestSupport::ResultServicesTest;
using TestSupport::TTrackedObject;
using TestSupport::TTrackedThreadSafeObject;

constexpr std::uint32_t CountedTestLevel = 9;

// A context whose batch size at the tests' level is given.
struct TCountedTestContext : TEvaluationContext {
  explicit TCountedTestContext(std::int32_t batchSize) {
    SetVariabilityState(CountedTestLevel, 1, batchSize);
  }
};

TEST_F(CountedReferenceResult, SetAllReleasesTheOldTargetOnceAndCountsTheNewOne) {
  int destroyedX = 0;
  int destroyedY = 0;
  {
    TFunctionResult<TThreadSafeRefCountedValue, 2> result(TCountedTestContext(5), CountedTestLevel,
                                                          false);
    auto *x = new TTrackedThreadSafeObject(destroyedX);
    result.SetAll(TThreadSafeRefCountedValue(x));
    EXPECT_EQ(x->GetRefCount(), 5);
    TThreadSafeRefCountedValue y(new TTrackedThreadSafeObject(destroyedY));
    result.SetAll(y);
    EXPECT_EQ(destroyedX, 1);
    EXPECT_EQ(y->GetRefCount(), 6);
    // A value given its own value keeps its count.
    result.GetValues()[2] = result.GetValues()[2];
    EXPECT_EQ(y->GetRefCount(), 6);
  }
  EXPECT_EQ(destroyedY, 1);
}

TEST_F(CountedReferenceResult, SetAllWhenTheFirstValueHoldsTheOnlyReference) {
  int destroyed = 0;
  TFunctionResult<TRefCountedValue, 2> result(TCountedTestContext(4), CountedTestLevel, false);
  result.GetValues()[0] = TRefCountedValue(new TTrackedObject(destroyed));
  result.SpreadFirstValue();
  EXPECT_EQ(result.GetValues()[0]->GetRefCount(), 4);
  EXPECT_EQ(destroyed, 0);
  result.ResetRange(0, 4);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(CountedReferenceResult, AssignCopiesMatchingCountsAndFillsFromOne) {
  int destroyed = 0;
  TThreadSafeRefCountedValue x(new TTrackedThreadSafeObject(destroyed));
  TFunctionResult<TThreadSafeRefCountedValue, 2> five(TCountedTestContext(5), CountedTestLevel, false);
  TFunctionResult<TThreadSafeRefCountedValue, 2> three(TCountedTestContext(3), CountedTestLevel, false);
  three.SetAll(x);
  five.Assign(three);
  EXPECT_EQ(five.GetValues()[0], nullptr);
  EXPECT_EQ(x->GetRefCount(), 4);
  TFunctionResult<TThreadSafeRefCountedValue, 1> one;
  one.GetValues()[0] = x;
  five.Assign(one);
  EXPECT_EQ(x->GetRefCount(), 10);
}

TEST_F(CountedReferenceResult, CopyRangesRunsTheRecordsInOrder) {
  int destroyed = 0;
  TThreadSafeRefCountedValue objects[5];
  for (auto &object : objects) {
    object = new TTrackedThreadSafeObject(destroyed);
  }
  TFunctionResult<TThreadSafeRefCountedValue, 2> source(TCountedTestContext(5), CountedTestLevel, false);
  TFunctionResult<TThreadSafeRefCountedValue, 2> target(TCountedTestContext(5), CountedTestLevel, false);
  std::copy(std::begin(objects), std::end(objects), source.GetValues());
  const TRangeRecord ranges[] = {{0, 2, 3}, {4, 1, 0}};
  target.CopyRanges(source, {ranges, 2});
  EXPECT_EQ(target.GetValues()[3], objects[0]);
  EXPECT_EQ(target.GetValues()[4], objects[1]);
  EXPECT_EQ(target.GetValues()[0], objects[4]);
  EXPECT_EQ(target.GetValues()[1], nullptr);
  EXPECT_EQ(objects[4]->GetRefCount(), 3);
}

} // namespace
} // namespace Qelvane::Evaluable
