#include "evaluable/ComparisonEvaluators.h"
#include "evaluable/ComparisonEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

namespace Qelvane::Evaluable {
namespace {

constexpr float ComparisonNaN = std::numeric_limits<float>::quiet_NaN();

// One operand pair with the expected results of "<", "<=", ">" and ">=".
template <class T> struct TOrderingCase {
  T A, B;
  bool Inf, InfEq, Sup, SupEq;
};

class ComparisonEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  // Checks the four operators on every path for the cases.
  template <class T> void ExpectOrderings(const std::vector<TOrderingCase<T>> &cases) {
    std::vector<std::tuple<T, T, bool>> inf, infEq, sup, supEq;
    for (const auto &c : cases) {
      inf.emplace_back(c.A, c.B, c.Inf);
      infEq.emplace_back(c.A, c.B, c.InfEq);
      sup.emplace_back(c.A, c.B, c.Sup);
      supEq.emplace_back(c.A, c.B, c.SupEq);
    }
    ExpectBinaryOnEveryPath<TEvaluatorInf<T, T>>(inf);
    ExpectBinaryOnEveryPath<TEvaluatorInfEq<T, T>>(infEq);
    ExpectBinaryOnEveryPath<TEvaluatorSup<T, T>>(sup);
    ExpectBinaryOnEveryPath<TEvaluatorSupEq<T, T>>(supEq);
  }
};

TEST_F(ComparisonEvaluators, FloatsAreOrderedSoNaNComparesFalse) {
  ExpectOrderings<float>(
      {{1.0f, 2.0f, true, true, false, false},
       {2.0f, 1.0f, false, false, true, true},
       {3.0f, 3.0f, false, true, false, true},
       {-0.0f, 0.0f, false, true, false, true},
       {ComparisonNaN, 1.0f, false, false, false, false},
       {1.0f, ComparisonNaN, false, false, false, false},
       {ComparisonNaN, ComparisonNaN, false, false, false, false},
       {-std::numeric_limits<float>::infinity(), -1e38f, true, true, false, false}});
}

TEST_F(ComparisonEvaluators, IntegersCompareSignedOrUnsigned) {
  ExpectOrderings<std::int32_t>({{-1, 0, true, true, false, false},
                                 {5, 5, false, true, false, true},
                                 {2147483647, -2147483647 - 1, false, false, true, true},
                                 {7, 9, true, true, false, false}});
  ExpectOrderings<std::uint32_t>({{4294967295u, 0u, false, false, true, true},
                                  {0u, 1u, true, true, false, false},
                                  {8u, 8u, false, true, false, true}});
}

TEST_F(ComparisonEvaluators, VectorsNeedTheRelationOnEveryComponent) {
  ExpectOrderings<Vector2>({{{1, 2}, {2, 1}, false, false, false, false},
                            {{1, 2}, {2, 3}, true, true, false, false},
                            {{1, 2}, {1, 3}, false, true, false, false},
                            {{1, ComparisonNaN}, {0, 3}, false, false, false, false}});
  ExpectOrderings<Vector3>({{{1, 2, 3}, {2, 3, 4}, true, true, false, false},
                            {{1, 2, 5}, {2, 3, 4}, false, false, false, false},
                            {{-0.0f, 1, 1}, {0, 1, 1}, false, true, false, true}});
  ExpectOrderings<Vector4>({{{1, 2, 3, 4}, {2, 3, 4, 5}, true, true, false, false},
                            {{1, 2, 3, 4}, {2, 3, 4, 4}, false, true, false, false},
                            {{1, 2, 3, ComparisonNaN}, {2, 3, 4, 5}, false, false, false, false}});
  ExpectOrderings<Int2>({{{1, 2}, {2, 1}, false, false, false, false},
                         {{1, 5}, {2, 3}, false, false, false, false},
                         {{-1, -2}, {0, -1}, true, true, false, false}});
  ExpectOrderings<Int3>({{{3, 3, 3}, {3, 3, 3}, false, true, false, true},
                         {{4, 5, 6}, {1, 2, 3}, false, false, true, true}});
  ExpectOrderings<Int4>({{{1, 2, 3, 4}, {1, 2, 3, 5}, false, true, false, false}});
}

TEST_F(ComparisonEvaluators, TextsCompareUnsignedBytes) {
  using TText = TQelString<char>;
  ExpectOrderings<TText>({{TText(), TText("a"), true, true, false, false},
                          {TText("a"), TText(), false, false, true, true},
                          {TText(), TText(), false, true, false, true},
                          {TText("ab"), TText("abc"), true, true, false, false},
                          {TText("abc"), TText("abd"), true, true, false, false},
                          {TText("B"), TText("a"), true, true, false, false},
                          {TText("a\xC3"), TText("az"), false, false, true, true},
                          {TText("same"), TText("same"), false, true, false, true}});
  // A string against itself (one shared block).
  const TText shared("abc");
  EXPECT_FALSE((RunBinarySingle<TEvaluatorInf<TText, TText>>(shared, shared)));
  EXPECT_TRUE((RunBinarySingle<TEvaluatorSupEq<TText, TText>>(shared, shared)));
}

TEST_F(ComparisonEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetComparisonEvaluatorFactories();
  ASSERT_EQ(entries.Count, 40u);
  const char *names[] = {"TEvaluatorInf", "TEvaluatorInfEq", "TEvaluatorSup", "TEvaluatorSupEq"};
  const char *symbols[] = {"<", "<=", ">", ">="};
  const std::int32_t forms[] = {2, 0, 2, 0};
  struct Row {
    const char *Type;
    std::int32_t Code;
    std::uint8_t Blocks;
  };
  const Row rows[] = {{"float", 5, 1}, {"float2", 33, 0},  {"float3", 11, 0}, {"float4", 12, 0},
                      {"int", 2, 1},   {"unsigned", 3, 0}, {"int2", 31, 0},   {"int3", 14, 0},
                      {"int4", 32, 0}, {"estring", 7, 0}};
  std::set<std::string> texts;
  SetBatchSize(2);
  for (std::uint32_t op = 0; op < 4; ++op) {
    for (std::uint32_t r = 0; r < 10; ++r) {
      const TEvaluatorFactoryEntry &e = entries.Items[op * 10 + r];
      EXPECT_STREQ(e.ScriptName, symbols[op]);
      EXPECT_EQ(e.ArgumentCount, 2u);
      EXPECT_EQ(e.ArgumentCodes[0], rows[r].Code);
      EXPECT_EQ(e.ArgumentCodes[1], rows[r].Code);
      EXPECT_EQ(e.ResultCode, 0);
      // Only built and described: the leaves need not match the operand types.
      TAbstractTypedEvaluable *children[] = {Single(Vector4{}), Single(Vector4{})};
      std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
      EXPECT_EQ(node->GetValueType(), 0);
      TTypedEvaluableDescription record;
      node->Describe(&record);
      const std::string text =
          std::string(names[op]) + "<" + rows[r].Type + "," + rows[r].Type + ">";
      EXPECT_EQ(record.Text, text);
      EXPECT_STREQ(record.ScriptName, symbols[op]);
      EXPECT_EQ(record.OperandCount, 2);
      EXPECT_EQ(record.Form, forms[op]) << text;
      EXPECT_EQ(record.VectorisedBatch, rows[r].Blocks) << text;
      texts.insert(text);
    }
  }
  EXPECT_EQ(texts.size(), 40u);
}

} // namespace
} // namespace Qelvane::Evaluable
