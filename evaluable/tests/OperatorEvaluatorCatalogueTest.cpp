#include "evaluable/OperatorEvaluatorCatalogue.h"
#include "evaluable/TypedNodeIdentity.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using OperatorEvaluatorCatalogue = TestSupport::EvaluatorNodeTest;

// The first entry of the catalogue with that name and argument codes.
const TEvaluatorFactoryEntry *FindCatalogueEntry(const char *name,
                                                 std::initializer_list<std::int32_t> codes) {
  const auto families = GetOperatorEvaluatorFamilies();
  for (std::uint32_t f = 0; f < families.Count; ++f) {
    const auto entries = families.Items[f]();
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      const TEvaluatorFactoryEntry &e = entries.Items[i];
      if (std::string(e.ScriptName) == name && e.ArgumentCount == codes.size() &&
          std::equal(codes.begin(), codes.end(), e.ArgumentCodes)) {
        return &e;
      }
    }
  }
  return nullptr;
}

TEST_F(OperatorEvaluatorCatalogue, EveryEntryBuildsItsVariantsDescribesAndClones) {
  SetBatchSize(4);
  // Only built, described and cloned: a 16-byte leaf stands for every operand type.
  constexpr std::uint32_t most = TEvaluatorFactoryEntry::MaxArguments;
  TAbstractTypedEvaluable *single[most], *batchFirst[most], *batchLast[most];
  for (std::uint32_t i = 0; i < most; ++i) {
    single[i] = batchFirst[i] = batchLast[i] = Single(Vector4{});
  }
  TAbstractTypedEvaluable *const batch = Batch(std::vector<Vector4>{Vector4{}});
  batchFirst[0] = batch;
  std::set<std::tuple<std::string, std::vector<std::int32_t>>> signatures;
  // Each class with the text it describes itself by: the names an entry is registered under
  // more than once (an explicit and an implicit conversion) share the class.
  std::map<const void *, std::string> classes;
  std::uint32_t byArity[most + 1] = {}, aliases = 0, oneClassEntries = 0;
  const auto families = GetOperatorEvaluatorFamilies();
  for (std::uint32_t f = 0; f < families.Count; ++f) {
    const auto entries = families.Items[f]();
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      const TEvaluatorFactoryEntry &e = entries.Items[i];
      ASSERT_GE(e.ArgumentCount, 1u);
      ASSERT_LE(e.ArgumentCount, most);
      ++byArity[e.ArgumentCount];
      EXPECT_TRUE(
          signatures
              .emplace(e.ScriptName, std::vector<std::int32_t>(e.ArgumentCodes,
                                                               e.ArgumentCodes + e.ArgumentCount))
              .second)
          << e.ScriptName << " registered twice";
      batchLast[e.ArgumentCount - 1] = batch;
      std::unique_ptr<TAbstractTypedEvaluable> one(e.Create(single, nullptr));
      std::unique_ptr<TAbstractTypedEvaluable> many(e.Create(batchFirst, nullptr));
      std::unique_ptr<TAbstractTypedEvaluable> manyLast(e.Create(batchLast, nullptr));
      batchLast[e.ArgumentCount - 1] = single[e.ArgumentCount - 1];
      TTypedEvaluableDescription a, b;
      one->Describe(&a);
      many->Describe(&b);
      EXPECT_STREQ(a.Text, b.Text);
      EXPECT_EQ(a.OperandCount, std::int32_t(e.ArgumentCount)) << a.Text;
      EXPECT_EQ(one->GetValueType(), e.ResultCode) << a.Text;
      EXPECT_EQ(many->GetValueType(), e.ResultCode) << a.Text;
      EXPECT_EQ(one->GetRawFunction(), many->GetRawFunction()) << a.Text;
      // A batch child anywhere makes the batch variant.
      EXPECT_EQ(manyLast->GetClassTag(), many->GetClassTag()) << a.Text;
      if (one->GetClassTag() == many->GetClassTag()) {
        // One class serves single values and batches alike.
        ++oneClassEntries;
      }
      if (classes.count(one->GetClassTag()) != 0) {
        // A conversion registered under a second name (explicit and implicit).
        ++aliases;
      }
      for (TAbstractTypedEvaluable *node : {one.get(), many.get()}) {
        const auto known = classes.emplace(node->GetClassTag(), a.Text);
        EXPECT_EQ(known.first->second, a.Text) << "two policies share a class";
      }
      // Clones keep the class, the variant and the children.
      for (TAbstractTypedEvaluable *node : {one.get(), many.get()}) {
        std::unique_ptr<TAbstractTypedEvaluable> clone(node->Clone(nullptr));
        ASSERT_NE(clone, nullptr) << a.Text;
        EXPECT_TRUE(AreIdenticalTypedNodes(*clone, *node)) << a.Text;
        EXPECT_EQ(HashTypedNodeIdentity(*clone), HashTypedNodeIdentity(*node)) << a.Text;
        EXPECT_EQ(clone->GetVariability(), node->GetVariability()) << a.Text;
      }
    }
  }
  // 172 one-operand, 147 two-operand entries; "ToFloat3" and "ToVector" of three components,
  // "ToVector" of two and of four.
  EXPECT_EQ(byArity[1], 172u);
  EXPECT_EQ(byArity[2], 147u);
  EXPECT_EQ(byArity[3], 3u);
  EXPECT_EQ(byArity[4], 2u);
  // 31 entries repeat a conversion under its second name ("ToInt", "ToUnsigned", "ToFloat" twice
  // each, "ImplicitToFloat2", "3" and "4" four times each, "ImplicitToEstring" eleven times,
  // "ImplicitToTFileName" twice); the six "ToVector" nodes are one class each, every other
  // policy a pair of classes.
  EXPECT_EQ(aliases, 31u);
  EXPECT_EQ(oneClassEntries, 6u);
  EXPECT_EQ(classes.size(), 2u * (172 + 147 + 3 + 2 - 31 - 6) + 6);
}

TEST_F(OperatorEvaluatorCatalogue, IdenticalNodesNeedTheSameChildrenInTheSameOrder) {
  TAbstractTypedEvaluable *const ab[] = {Single(1.0f), Single(2.0f)};
  TAbstractTypedEvaluable *const ba[] = {ab[1], ab[0]};
  const TEvaluatorFactoryEntry &add = *FindCatalogueEntry("+", {5, 5});
  const TEvaluatorFactoryEntry &sub = *FindCatalogueEntry("-", {5, 5});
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
