#include "evaluable/EvaluableCallHelper.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using EvaluableCallHelper = TestSupport::TypingTest;
using TFloatCallHelper = TEvaluableCallHelper<float, 1>;

void CallHelperClearCache() {
  ASSERT_NE(TNamedCallBackManager::GetInstance(), nullptr);
  EXPECT_TRUE(TNamedCallBackManager::GetInstance()->Invoke("ClearGlobalEvaluableCache"));
}

TEST_F(EvaluableCallHelper, AnEmptyHolderAnswersNothingAndZero) {
  TFloatCallHelper holder;
  EXPECT_EQ(holder.GetTypedEvaluableIfAny(&Context), nullptr);
  EXPECT_EQ(holder.EvaluateInEmptyContext(), 0.0f);
  EXPECT_EQ(holder.Evaluate(Context), 0.0f);
  TEvaluableCallHelper<std::int32_t, 1> emptyInt;
  EXPECT_EQ(emptyInt.EvaluateInEmptyContext(-7, nullptr), -7);
  EXPECT_TRUE(IsIndependentOfBindings(holder));
  EXPECT_EQ(holder.GetTag(), 0u);
}

TEST_F(EvaluableCallHelper, SlotsNameTheCallSiteVariabilities) {
  const TVariability *always = Level(TVariabilities::Always);
  const TVariability *particle = Level(TVariabilities::ParticleAlways);
  const TVariability *frame = Level(TVariabilities::Frame);
  EXPECT_EQ(TFloatCallHelper(nullptr, always).GetTag(), 1u << 30);
  EXPECT_EQ(TFloatCallHelper(nullptr, particle).GetTag(), 2u << 30);
  EXPECT_EQ(TFloatCallHelper(nullptr, frame).GetTag(), 3u << 30);
  EXPECT_EQ(TBaseEvaluableCallHelper::GetTableEntryFromTag(0), nullptr);
  EXPECT_EQ(TBaseEvaluableCallHelper::GetTableEntryFromTag(1u << 30), always);
  EXPECT_EQ(TBaseEvaluableCallHelper::GetTableEntryFromTag(2u << 30 | 5), particle);
  EXPECT_EQ(TBaseEvaluableCallHelper::GetTableEntryFromTag(3u << 30), nullptr);
}

TEST_F(EvaluableCallHelper, AHolderBuildsOncePerGeneration) {
  TestSupport::TTypingTestLeaf *leaf = ValueLeaf(2.5f, TVariabilities::Frame);
  TFloatCallHelper holder(leaf, Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(holder.Evaluate(Context), 2.5f);
  EXPECT_EQ(holder.Evaluate(Context), 2.5f);
  EXPECT_EQ(leaf->Typings, 1u);
  EXPECT_TRUE(holder.IsCurrent());
  EXPECT_EQ(holder.GetTag() >> 30, 2u);
  // A copy of a built holder is current: it evaluates without building.
  TFloatCallHelper copy(holder);
  EXPECT_TRUE(copy.IsCurrent());
  EXPECT_EQ(copy.EvaluateInEmptyContext(), 2.5f);
  EXPECT_EQ(leaf->Typings, 1u);
  CallHelperClearCache();
  EXPECT_FALSE(holder.IsCurrent());
  EXPECT_EQ(holder.Evaluate(Context), 2.5f);
  EXPECT_EQ(holder.Evaluate(Context), 2.5f);
  EXPECT_EQ(leaf->Typings, 2u);
  // A new expression is typed at the next use, not after the next clear.
  holder.SetExpression(ValueLeaf(4.0f, TVariabilities::Frame));
  EXPECT_EQ(holder.Evaluate(Context), 4.0f);
  // Typing while the caller holds the lock.
  TFloatCallHelper locked(ValueLeaf(8.0f, TVariabilities::Frame));
  {
    TScopedLock lock(Cache->GetLock());
    ASSERT_NE(locked.GetTypedEvaluableIfAny(&Context, false, nullptr), nullptr);
  }
  EXPECT_EQ(locked.Evaluate(Context), 8.0f);
  EXPECT_EQ(locked.GetTypedVariability(&Context), Level(TVariabilities::Frame));
}

TEST_F(EvaluableCallHelper, AnExpressionOnBindingsBuildsAtEveryUse) {
  auto *parameter = Untyped(new TestSupport::TTypingTestParameter());
  const TVariability *always = Level(TVariabilities::Always);
  parameter->Build = [always] { return new TestSupport::TValuesLeaf<float>(always, {6.0f}); };
  TFloatCallHelper holder(parameter);
  EXPECT_FALSE(IsIndependentOfBindings(holder));
  for (std::uint32_t use = 1; use <= 3; ++use) {
    EXPECT_EQ(holder.Evaluate(Context), 6.0f);
    EXPECT_EQ(parameter->Typings, use);
    EXPECT_EQ(holder.GetTag() & TBaseEvaluableCallHelper::GenerationMask, 0u);
  }
  // A call over constants depends on nothing.
  RegisterCatalogue("+");
  TFloatCallHelper constant(
      Call("+", {Constant<TConstantFloat>(1.0f), Constant<TConstantFloat>(2.0f)}));
  EXPECT_TRUE(IsIndependentOfBindings(constant));
  EXPECT_EQ(constant.EvaluateInEmptyContext(), 3.0f);
  // A call over a parameter does not.
  EXPECT_FALSE(IsIndependentOfBindings(TFloatCallHelper(Call("+", {parameter, parameter}))));
}

TEST_F(EvaluableCallHelper, AnUntypableExpressionReportsOncePerGenerationAndYieldsZero) {
  Qelvane::TestSupport::MessageBoxCapture capture;
  TestSupport::TTypingTestLeaf *broken = Untyped(new TestSupport::TTypingTestLeaf());
  TFloatCallHelper holder(broken);
  EXPECT_EQ(holder.Evaluate(Context, "TUnitDescriptor"), 0.0f);
  EXPECT_EQ(holder.Evaluate(Context), 0.0f);
  EXPECT_EQ(holder.GetTypedEvaluableIfAny(&Context), nullptr);
  EXPECT_EQ(capture.Count(), 1u);
  EXPECT_EQ(broken->Typings, 1u);
  CallHelperClearCache();
  EXPECT_EQ(holder.EvaluateInEmptyContext(), 0.0f);
  EXPECT_EQ(capture.Count(), 2u);
  EXPECT_EQ(broken->Typings, 2u);
}

TEST_F(EvaluableCallHelper, ABatchFillsTheCallersValuesAndTheOneWordHolderKeepsAForm) {
  SetBatchSize(4);
  auto *spread = Untyped(new TestSupport::TTypingTestLeaf());
  const TVariability *particle = Level(TVariabilities::Particle);
  spread->Build = [particle] {
    return new TestSupport::TValuesLeaf<float>(particle, {1.0f, 2.0f, 3.0f, 4.0f});
  };
  TFloatCallHelper holder(spread, Level(TVariabilities::ParticleAlways));
  TestSupport::TAlignedOutput<float> out(4, 0.0f);
  holder.EvaluateBatch(TValueView<float>{out.Data(), 4}, Context);
  EXPECT_EQ(out.Values(), (std::vector<float>{1, 2, 3, 4}));
  // The running instance's holder: a form given is kept, else one is built from the expression.
  TEvaluableCallHelper<float, 0> instance;
  TAbstractTypedEvaluable *given = holder.GetTypedEvaluableIfAny(&Context);
  instance.Assign(nullptr, nullptr, nullptr, &Context, true, nullptr);
  EXPECT_EQ(instance.GetTypedEvaluable(), nullptr);
  instance.Assign(spread, given, nullptr, &Context, true, nullptr);
  EXPECT_EQ(instance.GetTypedEvaluable(), given);
  TEvaluableCallHelper<float, 0> built;
  built.Assign(ValueLeaf(5.0f, TVariabilities::Frame), nullptr, nullptr, &Context, true, nullptr);
  ASSERT_NE(built.GetTypedEvaluable(), nullptr);
  float value = 0;
  built.GetTypedEvaluable()->EvaluateInto(value, Context);
  EXPECT_EQ(value, 5.0f);
}

TEST_F(EvaluableCallHelper, ThreadsSharingAHolderTypeItOnce) {
  TestSupport::TTypingTestLeaf *leaf = ValueLeaf(1.25f, TVariabilities::Frame);
  TFloatCallHelper holder(leaf);
  constexpr int threadCount = 4;
  constexpr int uses = 200;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&] {
      TEvaluationContext context;
      for (int i = 0; i < uses; ++i) {
        if (holder.Evaluate(context) != 1.25f) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
  // Threads that found the holder stale together type it under the lock: the node answers once,
  // the later ones find its typed form.
  EXPECT_EQ(leaf->Typings, 1u);
}

} // namespace
} // namespace Qelvane::Evaluable
