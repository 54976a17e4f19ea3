#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/IfThenElseAndAssertingRegistration.h"
#include "evaluable/TypedAsserting.h"
#include "evaluable/TypedIfThenElse.h"
#include "evaluable/TypingFrame.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {
namespace {

class IfThenElseAndAssertingTest : public EvaluatorNodeTest {
protected:
  template <class T> std::vector<T> Run(const TAbstractTypedEvaluable &node, std::uint32_t n) {
    std::unique_ptr<T[]> out(new T[n + 1]{});
    node.Evaluate(out.get(), n, nullptr, Context);
    return std::vector<T>(out.get(), out.get() + n + 1);
  }
  TAbstractTypedEvaluable *Message(const char *text) {
    return Counting<TQelString<char>>(TVariabilities::Frame, {TQelString<char>(text)});
  }
};

TEST_F(IfThenElseAndAssertingTest, OneValuedConditionRunsOnlyTheSelectedBranch) {
  SetBatchSize(8);
  auto *elseBranch = Counting<float>(TVariabilities::Particle, {9.0f});
  const TTypedIfThenElse<float> node(Single(true), Single(2.5f), elseBranch);
  const std::vector<float> out = Run<float>(node, 8);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 8), std::vector<float>(8, 2.5f));
  EXPECT_EQ(out[8], 0.0f) << "nothing written past count";
  EXPECT_EQ(elseBranch->Evaluations, 0u);
  EXPECT_EQ(node.GetVariability(), Level(TVariabilities::Particle));

  SetBatchSize(4);
  auto *thenBranch = Counting<int>(TVariabilities::Particle, {7});
  const TTypedIfThenElse<int> copying(Single(false), thenBranch, Batch<int>({4, 3, 2, 1}));
  EXPECT_EQ(Run<int>(copying, 4), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(thenBranch->Evaluations, 0u);
  EXPECT_EQ(Run<int>(copying, 0), std::vector<int>{0}) << "count 0 writes nothing";
}

TEST_F(IfThenElseAndAssertingTest, PerElementConditionMergesBothBranches) {
  SetBatchSize(4);
  const TTypedIfThenElse<int> node(Batch<bool>({true, false, false, true}), Single(1),
                                   Batch<int>({10, 20, 30, 40}));
  EXPECT_EQ(Run<int>(node, 4), (std::vector<int>{1, 20, 30, 1, 0}));
  const TTypedIfThenElse<bool> flags(Batch<bool>({true, false, false, true}), Single(false),
                                     Single(true));
  const std::vector<bool> out = Run<bool>(flags, 4);
  EXPECT_EQ(out, (std::vector<bool>{false, true, true, false, false}));
}

TEST_F(IfThenElseAndAssertingTest, AChildOfAnUnexpectedCountSpreadsItsFirstValue) {
  SetBatchSize(4);
  Context.SetVariabilityState(TVariabilities::Spawner, 1, 2);
  auto *two = Keep(new TValuesLeaf<int>(Level(TVariabilities::Spawner), {5, 6}));
  const TTypedIfThenElse<int> single(Single(true), two, Single(0));
  EXPECT_EQ(Run<int>(single, 4), (std::vector<int>{5, 5, 5, 5, 0}));
  const TTypedIfThenElse<int> merged(Batch<bool>({true, false, true, false}), two, Single(0));
  EXPECT_EQ(Run<int>(merged, 4), (std::vector<int>{5, 0, 5, 0, 0}));
}

TEST_F(IfThenElseAndAssertingTest, StringOutputsShareTheBranchTexts) {
  SetBatchSize(3);
  const TQelString<char> yes("yes");
  const TQelString<char> no("no");
  std::vector<TQelString<char>> out(3);
  {
    const TTypedIfThenElse<TQelString<char>> node(Batch<bool>({true, false, true}), Single(yes),
                                                  Single(no));
    node.Evaluate(out.data(), 3, nullptr, Context);
  }
  Leaves.clear();
  EXPECT_EQ(out[0].GetBlock(), yes.GetBlock());
  EXPECT_EQ(out[1].GetBlock(), no.GetBlock());
  EXPECT_EQ(out[2], "yes");
}

TEST_F(IfThenElseAndAssertingTest, CloneKeepsClassAndChildren) {
  TAbstractTypedEvaluable *condition = Single(true);
  const TTypedIfThenElse<float> node(condition, Single(1.0f), Single(2.0f));
  std::unique_ptr<TAbstractTypedEvaluable> clone(node.Clone(nullptr));
  ASSERT_NE(dynamic_cast<TTypedIfThenElse<float> *>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetChild(0), condition);
  EXPECT_EQ(clone->GetValueType(), 5);
  EXPECT_EQ(Run<float>(*clone, 1)[0], 1.0f);

  const TTypedAsserting<int> checked(Message("m"), condition, Single(1), nullptr);
  std::unique_ptr<TAbstractTypedEvaluable> checkedClone(checked.Clone(nullptr));
  EXPECT_EQ(checkedClone->GetChildCount(), 3u);
  EXPECT_EQ(checkedClone->GetValueType(), 2);
}

TEST_F(IfThenElseAndAssertingTest, FailingElementsAreReportedAndTakeTheFallback) {
  SetBatchSize(4);
  auto *message = Counting<TQelString<char>>(TVariabilities::Frame, {TQelString<char>("bad")});
  const TTypedAsserting<int> node(message, Batch<bool>({true, false, true, false}),
                                  Batch<int>({1, 2, 3, 4}), Single(0));
  Qelvane::TestSupport::MessageBoxCapture capture;
  EXPECT_EQ(Run<int>(node, 4), (std::vector<int>{1, 0, 3, 0, 0}));
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_EQ(message->Evaluations, 2u);
  EXPECT_EQ(capture.Requests()[0].text, u"bad");
  EXPECT_TRUE(capture.Requests()[0].caption.ends_with(u"Evaluable Assert Failed"));
}

TEST_F(IfThenElseAndAssertingTest, IgnoreAlwaysSilencesEveryNodeOnTheSameChildren) {
  SetBatchSize(2);
  TAbstractTypedEvaluable *message = Message("silence me");
  TAbstractTypedEvaluable *condition = Single(false);
  TAbstractTypedEvaluable *value = Single(1);
  TAbstractTypedEvaluable *fallback = Single(2);
  Qelvane::TestSupport::MessageBoxCapture capture({EvaluableAssertAnswerIgnoreAlways});
  const TTypedAsserting<int> first(message, condition, value, fallback);
  EXPECT_EQ(Run<int>(first, 2), (std::vector<int>{2, 2, 0}));
  const TTypedAsserting<int> twin(message, condition, value, fallback);
  EXPECT_EQ(Run<int>(twin, 2), (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(capture.Count(), 1u);
  const TTypedAsserting<int> other(message, condition, value, nullptr);
  EXPECT_EQ(Run<int>(other, 2), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(capture.Count(), 2u) << "no fallback is another key";
}

TEST_F(IfThenElseAndAssertingTest, OneValuedConditionEvaluatesOnlyItsSource) {
  SetBatchSize(6);
  Qelvane::TestSupport::MessageBoxCapture capture;
  auto *value = Counting<int>(TVariabilities::Frame, {3});
  auto *fallback = Counting<int>(TVariabilities::Frame, {-1});
  const TTypedAsserting<int> holding(Message("a"), Single(true), value, fallback);
  EXPECT_EQ(Run<int>(holding, 6), (std::vector<int>{3, 3, 3, 3, 3, 3, 0}));
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(fallback->Evaluations, 0u);

  const TTypedAsserting<int> failing(Message("b"), Single(false), value, fallback);
  EXPECT_EQ(Run<int>(failing, 2), (std::vector<int>{-1, -1, 0}));
  EXPECT_EQ(capture.Count(), 1u);
  EXPECT_EQ(value->Evaluations, 1u) << "the value is not evaluated when the fallback is chosen";

  const TTypedAsserting<int> unguarded(Message("c"), Single(false), value, nullptr);
  EXPECT_EQ(Run<int>(unguarded, 2), (std::vector<int>{3, 3, 0}));
  EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(IfThenElseAndAssertingTest, WithoutFallbackEveryElementIsChecked) {
  SetBatchSize(2);
  Qelvane::TestSupport::MessageBoxCapture capture;
  const TTypedAsserting<int> node(Message("d"), Batch<bool>({true, false}), Batch<int>({5, 6}),
                                  nullptr);
  EXPECT_EQ(Run<int>(node, 2), (std::vector<int>{5, 6, 0}));
  EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(IfThenElseAndAssertingTest, RegistryHoldsEveryOverloadAndBuildsTheNodes) {
  TEvaluableOverloadRegistry registry;
  RegisterIfThenElseAndAssertingOverloads(registry);
  const TOverloadList *ifte = registry.FindList(TIntrinsicNameToken("ifte"));
  const TOverloadList *asserting = registry.FindList(TIntrinsicNameToken("asserting"));
  ASSERT_NE(ifte, nullptr);
  ASSERT_NE(asserting, nullptr);
  EXPECT_EQ(ifte->Records.size(), 16u);
  EXPECT_EQ(asserting->Records.size(), 32u);
  const std::int32_t expectedOrder[] = {5, 33, 11, 12, 2, 31, 14, 32, 3, 0, 7, 8, 35, 21, 36, 29};
  for (std::uint32_t i = 0; i < 16; ++i) {
    const auto &types = ifte->Records[i].Signature.ArgumentTypes;
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], 0);
    EXPECT_EQ(types[1], expectedOrder[i]);
    EXPECT_EQ(types[2], expectedOrder[i]);
    EXPECT_EQ(asserting->Records[2 * i].Signature.ArgumentTypes.size(), 3u);
    EXPECT_EQ(asserting->Records[2 * i + 1].Signature.ArgumentTypes.size(), 4u);
    EXPECT_EQ(asserting->Records[2 * i + 1].Signature.ArgumentTypes[0], 7);
    EXPECT_EQ(asserting->Records[2 * i + 1].Signature.ArgumentTypes[3], expectedOrder[i]);
  }

  TTypingFrame frame;
  TAbstractTypedEvaluable *conditional[] = {Single(true), Single(false), Single(true)};
  std::unique_ptr<TAbstractTypedEvaluable> boolNode(
      registry.CreateExact(TIntrinsicNameToken("ifte"), conditional, 3, &frame));
  EXPECT_NE(dynamic_cast<TTypedIfThenElse<bool> *>(boolNode.get()), nullptr);
  TAbstractTypedEvaluable *checked[] = {Message("e"), Single(true), Single(1.5f), Single(0.5f)};
  std::unique_ptr<TAbstractTypedEvaluable> three(
      registry.CreateExact(TIntrinsicNameToken("asserting"), checked, 3, &frame));
  std::unique_ptr<TAbstractTypedEvaluable> four(
      registry.CreateExact(TIntrinsicNameToken("asserting"), checked, 4, &frame));
  auto *withoutFallback = dynamic_cast<TTypedAsserting<float> *>(three.get());
  auto *withFallback = dynamic_cast<TTypedAsserting<float> *>(four.get());
  ASSERT_NE(withoutFallback, nullptr);
  ASSERT_NE(withFallback, nullptr);
  EXPECT_EQ(withoutFallback->GetFallback(), nullptr);
  EXPECT_EQ(withFallback->GetFallback(), checked[3]);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
