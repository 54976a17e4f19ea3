#include "evaluable/EqualityEvaluators.h"
#include "evaluable/EqualityEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

namespace Qelvane::Evaluable {
namespace {

constexpr float EqualityNaN = std::numeric_limits<float>::quiet_NaN();

// One operand pair with the expected result of "==" ("!=" must be its negation).
template <class T> struct TEqualityCase {
  T A, B;
  bool Equal;
};

// A bool leaf that counts its evaluations, to show that "|" and "&" evaluate both children.
class TCountingBoolLeaf final : public TAparametricTypedEvaluable<bool> {
public:
  TCountingBoolLeaf(const TVariability *level, bool value)
      : TAparametricTypedEvaluable<bool>(level, false, false), Value(value) {}
  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    ++Evaluations;
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<bool *>(out)[i] = Value;
    }
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

  bool Value;
  mutable int Evaluations = 0;
};

class EqualityEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  // Checks "==" and "!=" on every path for the cases.
  template <class T> void ExpectEquality(const std::vector<TEqualityCase<T>> &cases) {
    std::vector<std::tuple<T, T, bool>> equal, notEqual;
    for (const auto &c : cases) {
      equal.emplace_back(c.A, c.B, c.Equal);
      notEqual.emplace_back(c.A, c.B, !c.Equal);
    }
    ExpectBinaryOnEveryPath<TEvaluatorEqual<T, T>>(equal);
    ExpectBinaryOnEveryPath<TEvaluatorNotEqual<T, T>>(notEqual);
  }
};

TEST_F(EqualityEvaluators, FloatsUseTheOrderedEquality) {
  ExpectEquality<float>({{EqualityNaN, EqualityNaN, false},
                         {0.0f, -0.0f, true},
                         {EqualityNaN, 1.0f, false},
                         {1.5f, 1.5f, true},
                         {1.0f, 2.0f, false}});
  ExpectEquality<Vector2>({{{1, 2}, {1, 2}, true}, {{1, 2}, {1, -2}, false}});
  ExpectEquality<Vector3>({{{1, EqualityNaN, 3}, {1, EqualityNaN, 3}, false},
                           {{1, 2, 3}, {1, 2, 4}, false},
                           {{-0.0f, 2, 3}, {0, 2, 3}, true}});
  ExpectEquality<Vector4>({{{1, 2, 3, 4}, {1, 2, 3, 4}, true},
                           {{1, 2, 3, EqualityNaN}, {1, 2, 3, EqualityNaN}, false}});
}

TEST_F(EqualityEvaluators, IntegersAndIntegerVectorsCompareBitPatterns) {
  ExpectEquality<std::int32_t>({{-1, -1, true}, {-1, 1, false}, {0, 0, true}});
  ExpectEquality<std::uint32_t>(
      {{4294967295u, 4294967295u, true}, {4294967295u, 2147483647u, false}});
  ExpectEquality<Int2>({{{1, 2}, {1, 2}, true}, {{1, 2}, {2, 2}, false}});
  ExpectEquality<Int3>({{{7, -7, 1}, {7, -7, 1}, true}, {{7, -7, 1}, {7, -7, 2}, false}});
  ExpectEquality<Int4>({{{1, 2, 3, 4}, {1, 2, 3, 4}, true}, {{0, 2, 3, 4}, {1, 2, 3, 4}, false}});
}

TEST_F(EqualityEvaluators, BoolsTextsAndPointers) {
  ExpectEquality<bool>(
      {{true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}});
  using TText = TQelString<char>;
  ExpectEquality<TText>({{TText(), TText(), true},
                         {TText("abc"), TText("ABC"), false},
                         {TText("abc"), TText("ab") + TText("c"), true},
                         {TText(), TText("a"), false}});
  // Two objects with equal contents are two addresses.
  RTTI::TClassWithVirtualDestructor first, second;
  ExpectEquality<RTTI::TClassWithVirtualDestructor *>(
      {{nullptr, nullptr, true}, {&first, &second, false}, {&first, &first, true}});
  ExpectEquality<RTTI::TBaseClass *>({{nullptr, nullptr, true}});
  RTTI::TClassWithoutVirtualDestructor plain[2];
  ExpectEquality<RTTI::TClassWithoutVirtualDestructor *>(
      {{&plain[0], &plain[1], false}, {&plain[1], &plain[1], true}, {&plain[0], nullptr, false}});
}

TEST_F(EqualityEvaluators, OrAndAreBitwiseAndYieldBools) {
  ExpectBinaryOnEveryPath<TEvaluatorAnd<std::int32_t, std::int32_t>>(
      {{1, 2, false}, {6, 3, true}, {3, 2, true}, {0, 0, false}, {-1, 0, false}});
  ExpectBinaryOnEveryPath<TEvaluatorOr<std::int32_t, std::int32_t>>(
      {{0, 0, false}, {-1, 0, true}, {0, 4, true}});
  ExpectBinaryOnEveryPath<TEvaluatorAnd<bool, bool>>(
      {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}});
  ExpectBinaryOnEveryPath<TEvaluatorOr<bool, bool>>(
      {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}});
}

TEST_F(EqualityEvaluators, BoolBatchesOfEveryCountAgreeWithSingleValues) {
  // Per element: a pattern of bools against one value, counts around the blocks of four.
  const std::vector<bool> pattern = {true, false, false, true, true, true, false};
  for (bool single : {false, true}) {
    for (std::uint32_t n : {1u, 3u, 4u, 7u, 8u, 15u, 16u, 33u}) {
      std::vector<bool> values;
      for (std::uint32_t i = 0; i < n; ++i) {
        values.push_back(pattern[i % pattern.size()]);
      }
      // A one-element batch list would read as a one-value leaf: give two when n is 1.
      std::vector<bool> batch = values;
      if (batch.size() == 1) {
        batch.push_back(batch[0]);
      }
      const auto eq = RunBinaryBatch<TEvaluatorEqual<bool, bool>>({single}, batch, n);
      const auto ne = RunBinaryBatch<TEvaluatorNotEqual<bool, bool>>(batch, {single}, n);
      const auto orValues = RunBinaryBatch<TEvaluatorOr<bool, bool>>(batch, {single}, n);
      const auto andValues = RunBinaryBatch<TEvaluatorAnd<bool, bool>>({single}, batch, n);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(TestSupport::SameBits(eq[i], bool(values[i] == single))) << n << " " << i;
        EXPECT_TRUE(TestSupport::SameBits(ne[i], bool(values[i] != single))) << n << " " << i;
        EXPECT_TRUE(TestSupport::SameBits(orValues[i], bool(values[i] || single)));
        EXPECT_TRUE(TestSupport::SameBits(andValues[i], bool(values[i] && single)));
      }
    }
  }
}

TEST_F(EqualityEvaluators, OrAndEvaluateTheRightOperandEvenWhenTheLeftDecides) {
  auto *left = new TCountingBoolLeaf(Level(TVariabilities::Frame), true);
  auto *right = new TCountingBoolLeaf(Level(TVariabilities::Frame), false);
  Keep(left);
  Keep(right);
  TAbstractTypedEvaluable *children[] = {left, right};
  std::unique_ptr<TAbstractTypedEvaluable> orNode(
      TTypedBinaryEvaluableWithEvaluator<TEvaluatorOr<bool, bool>, 1>::Create(children, nullptr));
  bool out = false;
  orNode->Evaluate(&out, 1, nullptr, Context);
  EXPECT_TRUE(out);
  EXPECT_EQ(right->Evaluations, 1);
  left->Value = false;
  std::unique_ptr<TAbstractTypedEvaluable> andNode(
      TTypedBinaryEvaluableWithEvaluator<TEvaluatorAnd<bool, bool>, 1>::Create(children, nullptr));
  andNode->Evaluate(&out, 1, nullptr, Context);
  EXPECT_FALSE(out);
  EXPECT_EQ(right->Evaluations, 2);
  EXPECT_EQ(left->Evaluations, 2);
}

TEST_F(EqualityEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetEqualityEvaluatorFactories();
  ASSERT_EQ(entries.Count, 32u);
  struct Row {
    const char *Type;
    std::int32_t Code;
    std::uint8_t Blocks;
  };
  const Row rows[] = {{"float", 5, 1},
                      {"float2", 33, 0},
                      {"float3", 11, 0},
                      {"float4", 12, 0},
                      {"int", 2, 1},
                      {"unsigned", 3, 0},
                      {"int2", 31, 0},
                      {"int3", 14, 0},
                      {"int4", 32, 0},
                      {"bool", 0, 1},
                      {"estring", 7, 0},
                      {"PBaseClass", 35, 0},
                      {"TClassWithVirtualDestructor*", 21, 0},
                      {"TClassWithoutVirtualDestructor*", 36, 0}};
  struct Expected {
    std::string Text;
    const char *Script;
    std::int32_t Code, Form;
    std::uint8_t Blocks;
  };
  std::vector<Expected> expected;
  for (const char *name : {"TEvaluatorEqual", "TEvaluatorNotEqual"}) {
    for (const Row &row : rows) {
      expected.push_back({std::string(name) + "<" + row.Type + "," + row.Type + ">",
                          name[10] == 'E' ? "==" : "!=", row.Code, 0, row.Blocks});
    }
  }
  expected.push_back({"TEvaluatorOr<bool,bool>", "|", 0, 2, 1});
  expected.push_back({"TEvaluatorOr<int,int>", "|", 2, 2, 0});
  expected.push_back({"TEvaluatorAnd<bool,bool>", "&", 0, 2, 1});
  expected.push_back({"TEvaluatorAnd<int,int>", "&", 2, 2, 0});
  std::set<std::string> texts;
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    const Expected &x = expected[i];
    EXPECT_STREQ(e.ScriptName, x.Script) << x.Text;
    EXPECT_EQ(e.ArgumentCount, 2u);
    EXPECT_EQ(e.ArgumentCodes[0], x.Code) << x.Text;
    EXPECT_EQ(e.ArgumentCodes[1], x.Code) << x.Text;
    EXPECT_EQ(e.ResultCode, 0);
    TAbstractTypedEvaluable *children[] = {Single(Vector4{}), Single(Vector4{})};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
    TTypedEvaluableDescription record;
    node->Describe(&record);
    EXPECT_EQ(record.Text, x.Text);
    EXPECT_STREQ(record.ScriptName, x.Script);
    EXPECT_EQ(record.OperandCount, 2);
    EXPECT_EQ(record.Form, x.Form) << x.Text;
    EXPECT_EQ(record.VectorisedBatch, x.Blocks) << x.Text;
    texts.insert(record.Text);
  }
  EXPECT_EQ(texts.size(), 32u);
}

} // namespace
} // namespace Qelvane::Evaluable
