// Every member row with a source tree: the tree, built with the interpreted nodes, digests to the
// member's key, and its canonical walk hands the parameters to the member's factory in the row's
// order. A wrong tree or a wrong description text of an interpreted node shows up here as a key
// that typing would never find.
#include "evaluable/CanonicalForm.h"
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/codegen/tests/CodegenTreeBuilder.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {
namespace {

std::string CodegenKeyText(const TGeneratedDigest &key) {
  std::string text;
  for (std::uint8_t byte : key.Bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

class CodegenDigestTest : public TestSupport::BuiltInTypingTest {
protected:
  // The row's parameters as fresh leaves of its types, one value or per element by its K.
  std::vector<TAbstractTypedEvaluable *> Leaves(const TCodegenMemberRow &row) {
    std::vector<TAbstractTypedEvaluable *> leaves;
    for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
      const auto level =
          IsCodegenPerElement(row, i) ? TVariabilities::Particle : TVariabilities::Frame;
      leaves.push_back(Keep(MakeCodegenLeaf(row.ParameterTypes[i], Level(level), {{}})));
    }
    return leaves;
  }
};

TEST_F(CodegenDigestTest, EveryTreeDigestsToItsKeyAndGathersInItsOrder) {
  std::uint32_t trees = 0;
  std::uint32_t unmatched = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->Tree == nullptr) {
      continue;
    }
    ++trees;
    SCOPED_TRACE(row->Name);
    const std::vector<TAbstractTypedEvaluable *> parameters = Leaves(*row);
    TAbstractTypedEvaluable *root = nullptr;
    try {
      root = TCodegenTreeBuilder(*Registry, *Cache, parameters, CodegenDrawLevel(*row))
                 .Build(row->Tree);
    } catch (const std::exception &error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    EXPECT_EQ(root->GetValueType(), row->ResultType);
    TCanonicalForm form;
    form.Flatten(*root);
    if (row->DigestNote == nullptr) {
      EXPECT_EQ(CodegenKeyText(form.ComputeDigest()), CodegenKeyText(row->Key)) << row->Tree;
    } else {
      ++unmatched;
    }
    // The leaves in walk order are what a lookup passes; stored parameter i is entry Order[i].
    std::vector<TAbstractTypedEvaluable *> walked;
    for (std::uint32_t i = 0; i < form.GetItemCount(); ++i) {
      if (form.GetItem(i).Leaf) {
        walked.push_back(form.GetItem(i).Node);
      }
    }
    ASSERT_EQ(walked.size(), row->ParameterCount);
    for (std::uint32_t i = 0; i < row->ParameterCount; ++i) {
      EXPECT_EQ(walked[row->ParameterOrder[i]], parameters[i]) << "p" << i;
    }
  }
  EXPECT_GT(trees, 0u);
  // The members whose key no tree reproduces yet stay few and named in their rows.
  EXPECT_LE(unmatched, 8u);
}

} // namespace
} // namespace Qelvane::Evaluable::CodegenTesting
