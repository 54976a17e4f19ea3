#include "evaluable/OperatorEvaluatorCatalogue.h"
#include "evaluable/TypedNodeIdentity.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace Qelvane::Evaluable {
namespace {

using OperatorEvaluatorCatalogue = TestSupport::EvaluatorNodeTest;

TEST_F(OperatorEvaluatorCatalogue, EveryClassPairBuildsBothVariantsDescribesAndClones) {
  SetBatchSize(4);
  // Only built, described and cloned: a 16-byte leaf stands for every operand type.
  TAbstractTypedEvaluable *const single[] = {Single(Vector4{}), Single(Vector4{})};
  TAbstractTypedEvaluable *const batch[] = {Single(Vector4{}),
                                            Batch(std::vector<Vector4>{Vector4{}})};
  TAbstractTypedEvaluable *const batchFirst[] = {batch[1], batch[0]};
  std::set<std::string> texts;
  std::set<std::tuple<std::string, std::int32_t, std::int32_t, std::uint32_t>> signatures;
  std::set<const void *> tags;
  std::uint32_t unary = 0, binary = 0;
  const auto families = GetOperatorEvaluatorFamilies();
  for (std::uint32_t f = 0; f < families.Count; ++f) {
    const auto entries = families.Items[f]();
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      const TEvaluatorFactoryEntry &e = entries.Items[i];
      (e.ArgumentCount == 1 ? unary : binary) += 1;
      EXPECT_TRUE(signatures
                      .emplace(e.ScriptName, e.ArgumentCodes[0],
                               e.ArgumentCount == 2 ? e.ArgumentCodes[1] : -1, e.ArgumentCount)
                      .second)
          << e.ScriptName << " registered twice";
      std::unique_ptr<TAbstractTypedEvaluable> one(e.Create(single, nullptr));
      // Unary nodes read the first child only.
      std::unique_ptr<TAbstractTypedEvaluable> many(
          e.Create(e.ArgumentCount == 2 ? batch : batchFirst, nullptr));
      std::unique_ptr<TAbstractTypedEvaluable> manyFirst(e.Create(batchFirst, nullptr));
      TTypedEvaluableDescription a, b;
      one->Describe(&a);
      many->Describe(&b);
      EXPECT_STREQ(a.Text, b.Text);
      EXPECT_TRUE(texts.insert(a.Text).second) << a.Text << " described twice";
      EXPECT_STREQ(a.ScriptName, e.ScriptName) << a.Text;
      EXPECT_EQ(a.OperandCount, std::int32_t(e.ArgumentCount)) << a.Text;
      EXPECT_EQ(one->GetValueType(), e.ResultCode) << a.Text;
      EXPECT_EQ(many->GetValueType(), e.ResultCode) << a.Text;
      EXPECT_EQ(one->GetRawFunction(), many->GetRawFunction()) << a.Text;
      // The two variants are two classes; a batch child anywhere makes the batch variant.
      EXPECT_NE(one->GetClassTag(), many->GetClassTag()) << a.Text;
      EXPECT_EQ(manyFirst->GetClassTag(), many->GetClassTag()) << a.Text;
      EXPECT_TRUE(tags.insert(one->GetClassTag()).second) << a.Text;
      EXPECT_TRUE(tags.insert(many->GetClassTag()).second) << a.Text;
      // Clones keep the class, the variant and the children.
      for (TAbstractTypedEvaluable *node : {one.get(), many.get()}) {
        std::unique_ptr<TAbstractTypedEvaluable> clone(node->Clone(nullptr));
        ASSERT_NE(clone, nullptr) << a.Text;
        EXPECT_TRUE(AreIdenticalTypedNodes(*clone, *node)) << a.Text;
        EXPECT_EQ(HashTypedNodeIdentity(*clone), HashTypedNodeIdentity(*node)) << a.Text;
        EXPECT_EQ(clone->GetVariability(), node->GetVariability()) << a.Text;
      }
      EXPECT_FALSE(AreIdenticalTypedNodes(*one, *many)) << a.Text;
    }
  }
  // 47 one-operand and 120 two-operand policies, each a pair of classes.
  EXPECT_EQ(unary, 47u);
  EXPECT_EQ(binary, 120u);
  EXPECT_EQ(tags.size(), 2u * (47 + 120));
}

TEST_F(OperatorEvaluatorCatalogue, IdenticalNodesNeedTheSameChildrenInTheSameOrder) {
  TAbstractTypedEvaluable *const ab[] = {Single(1.0f), Single(2.0f)};
  TAbstractTypedEvaluable *const ba[] = {ab[1], ab[0]};
  const auto entries = GetOperatorEvaluatorFamilies().Items[4]();
  const TEvaluatorFactoryEntry &add = entries.Items[0];
  const TEvaluatorFactoryEntry &sub = entries.Items[11];
  std::unique_ptr<TAbstractTypedEvaluable> first(add.Create(ab, nullptr));
  std::unique_ptr<TAbstractTypedEvaluable> second(add.Create(ab, nullptr));
  std::unique_ptr<TAbstractTypedEvaluable> swapped(add.Create(ba, nullptr));
  std::unique_ptr<TAbstractTypedEvaluable> other(sub.Create(ab, nullptr));
  EXPECT_TRUE(AreIdenticalTypedNodes(*first, *second));
  EXPECT_EQ(HashTypedNodeIdentity(*first), HashTypedNodeIdentity(*second));
  EXPECT_FALSE(AreIdenticalTypedNodes(*first, *swapped));
  EXPECT_FALSE(AreIdenticalTypedNodes(*first, *other));
  EXPECT_NE(HashTypedNodeIdentity(*first), HashTypedNodeIdentity(*swapped));
}

} // namespace
} // namespace Qelvane::Evaluable
