#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/ArithmeticEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::EvaluatorNodeTest;

constexpr float ArithmeticTestInfinity = std::numeric_limits<float>::infinity();

class ArithmeticEvaluators : public EvaluatorNodeTest {
protected:
  // The same on every path: single value, raw function, and batches of 1, 8 (blocks) and 17.
  template <class E> typename E::TResult OnEveryPath(typename E::TFirst a, typename E::TSecond b) {
    const auto single = RunBinarySingle<E>(a, b);
    const auto raw = RunBinaryRaw<E>(a, b);
    EXPECT_EQ(std::memcmp(&single, &raw, sizeof single), 0) << "raw";
    for (std::uint32_t n : {1u, 8u, 17u}) {
      const auto batch = RunBinaryBatch<E>({a}, std::vector<typename E::TSecond>(n, b), n);
      for (const auto &value : batch) {
        EXPECT_EQ(std::memcmp(&single, &value, sizeof single), 0) << "batch of " << n;
      }
    }
    return single;
  }
};

TEST_F(ArithmeticEvaluators, IntegersWrapAndDivisionNeverTraps) {
  EXPECT_EQ((OnEveryPath<TEvaluatorAdd<int, int>>(2147483647, 1)), -2147483648);
  EXPECT_EQ((OnEveryPath<TEvaluatorSub<unsigned, unsigned>>(0u, 1u)), 4294967295u);
  EXPECT_EQ((OnEveryPath<TEvaluatorMul<int, int>>(65536, 65536)), 0);
  EXPECT_EQ((OnEveryPath<TEvaluatorMul<unsigned, unsigned>>(65536u, 65536u)), 0u);
  EXPECT_EQ((OnEveryPath<TEvaluatorMul<int, int>>(-3, 7)), -21);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<int, int>>(-7, 2)), -3);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<int, int>>(7, -2)), -3);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<int, int>>(5, 0)), 0);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<int, int>>(-2147483647 - 1, -1)), -2147483647 - 1);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<unsigned, unsigned>>(4294967295u, 2u)), 2147483647u);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<unsigned, unsigned>>(7u, 0u)), 0u);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<Int3, Int3>>({7, -7, 1}, {2, 2, 3})), (Int3{3, -3, 0}));
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<Int4, Int4>>({-2147483647 - 1, 9, 4, 1}, {-1, 0, 2, 1})),
            (Int4{-2147483647 - 1, 0, 2, 1}));
  EXPECT_EQ((OnEveryPath<TEvaluatorAdd<Int2, Int2>>({2147483647, 1}, {1, 2})),
            (Int2{-2147483647 - 1, 3}));
}

TEST_F(ArithmeticEvaluators, FloatsAndMixedFloat3Operands) {
  EXPECT_EQ((OnEveryPath<TEvaluatorSub<float, Vector3>>(1.0f, {1, 2, 3})), (Vector3{0, -1, -2}));
  EXPECT_EQ((OnEveryPath<TEvaluatorSub<Vector3, float>>({1, 2, 3}, 1.0f)), (Vector3{0, 1, 2}));
  EXPECT_EQ((OnEveryPath<TEvaluatorMul<float, Vector3>>(2.0f, {1, -2, 3})), (Vector3{2, -4, 6}));
  EXPECT_EQ((OnEveryPath<TEvaluatorAdd<Vector3, float>>({1, 2, 3}, 0.5f)),
            (Vector3{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<float, Vector3>>(1.0f, {2, 0, -4})),
            (Vector3{0.5f, ArithmeticTestInfinity, -0.25f}));
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<Vector4, Vector4>>({1, 2, 3, 4}, {0, 1, 1, 1})),
            (Vector4{ArithmeticTestInfinity, 2, 3, 4}));
  EXPECT_EQ((OnEveryPath<TEvaluatorMul<Vector2, Vector2>>({1.5f, -2}, {2, 3})), (Vector2{3, -6}));
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<float, float>>(1.0f, 0.0f)), ArithmeticTestInfinity);
  EXPECT_EQ((OnEveryPath<TEvaluatorDiv<float, float>>(-1.0f, 0.0f)), -ArithmeticTestInfinity);
  EXPECT_TRUE(std::isnan(OnEveryPath<TEvaluatorDiv<float, float>>(0.0f, 0.0f)));
}

TEST_F(ArithmeticEvaluators, Float3ByFloatUsesTheRefinedReciprocal) {
  using TDiv = TEvaluatorDiv<Vector3, float>;
  for (float divisor : {0.0f, -0.0f, ArithmeticTestInfinity, -ArithmeticTestInfinity, 1e-40f}) {
    const Vector3 q = OnEveryPath<TDiv>({1, 2, 3}, divisor);
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z)) << divisor;
  }
  // r = estimate of 1/3 (12 bits: 0x3EAAB000), q = (r + r) − (r·r)·3.
  const float r = std::bit_cast<float>(0x3EAAB000u);
  const float q = (r + r) - (r * r) * 3.0f;
  const Vector3 third = OnEveryPath<TDiv>({3, 6, 1}, 3.0f);
  EXPECT_EQ(third, (Vector3{3 * q, 6 * q, 1 * q}));
  EXPECT_NEAR(third.z, 1.0 / 3.0, 1e-6);
}

TEST_F(ArithmeticEvaluators, BatchesOfEveryCountEqualTheSingleValues) {
  for (std::uint32_t n : {7u, 8u, 16u, 17u}) {
    std::vector<Vector3> a(n);
    std::vector<float> s(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      a[i] = {float(i) * 1.25f, -float(i), 3.0f + float(i)};
      s[i] = 0.75f + float(i) * 0.3f;
    }
    const auto div = RunBinaryBatch<TEvaluatorDiv<Vector3, float>>(a, s, n);
    const auto mul = RunBinaryBatch<TEvaluatorMul<float, Vector3>>(s, a, n);
    const auto add = RunBinaryBatch<TEvaluatorAdd<Vector3, Vector3>>({a[1]}, a, n);
    for (std::uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(div[i], (RunBinarySingle<TEvaluatorDiv<Vector3, float>>(a[i], s[i])))
          << n << " " << i;
      EXPECT_EQ(mul[i], (Vector3{s[i] * a[i].x, s[i] * a[i].y, s[i] * a[i].z})) << n << " " << i;
      EXPECT_EQ(add[i], (Vector3{a[1].x + a[i].x, a[1].y + a[i].y, a[1].z + a[i].z}));
    }
  }
}

TEST_F(ArithmeticEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetArithmeticEvaluatorFactories();
  ASSERT_EQ(entries.Count, 48u);
  // Rows in order: type names, whether "+", "-", "*", "/" run in blocks.
  struct Row {
    const char *Types;
    std::int32_t First, Second, Result;
    const char *Blocks;
  };
  const Row rows[] = {{"float,float", 5, 5, 5, "1111"},      {"float2,float2", 33, 33, 33, "1111"},
                      {"float3,float3", 11, 11, 11, "1111"}, {"float4,float4", 12, 12, 12, "0000"},
                      {"float3,float", 11, 5, 11, "1111"},   {"float,float3", 5, 11, 11, "1111"},
                      {"int,int", 2, 2, 2, "1110"},          {"unsigned,unsigned", 3, 3, 3, "1100"},
                      {"int2,int2", 31, 31, 31, "0000"},     {"int3,int3", 14, 14, 14, "0000"},
                      {"int4,int4", 32, 32, 32, "0000"}};
  const char *names[] = {"TEvaluatorAdd", "TEvaluatorSub", "TEvaluatorMul", "TEvaluatorDiv"};
  const char *symbols[] = {"+", "-", "*", "/"};
  std::set<std::string> texts;
  for (std::uint32_t op = 0; op < 4; ++op) {
    for (std::uint32_t r = 0; r < 11; ++r) {
      const TEvaluatorFactoryEntry &e = entries.Items[op * 11 + r];
      const Row &row = rows[r];
      EXPECT_STREQ(e.ScriptName, symbols[op]);
      EXPECT_EQ(e.ArgumentCount, 2u);
      EXPECT_EQ(e.ArgumentCodes[0], row.First);
      EXPECT_EQ(e.ArgumentCodes[1], row.Second);
      EXPECT_EQ(e.ResultCode, row.Result);
      // The node is only built and described: its leaves need not match its operand types.
      SetBatchSize(2);
      TAbstractTypedEvaluable *children[] = {
          Keep(new TestSupport::TValuesLeaf<Vector4>(Level(TVariabilities::Frame), {Vector4{}})),
          Keep(
              new TestSupport::TValuesLeaf<Vector4>(Level(TVariabilities::Particle), {Vector4{}}))};
      std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
      EXPECT_EQ(node->GetValueType(), row.Result);
      TTypedEvaluableDescription record;
      node->Describe(&record);
      const std::string text = std::string(names[op]) + "<" + row.Types + ">";
      EXPECT_EQ(record.Text, text);
      EXPECT_STREQ(record.ScriptName, symbols[op]);
      EXPECT_EQ(record.OperandCount, 2);
      EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormInfix);
      EXPECT_EQ(record.VectorisedBatch, row.Blocks[op] - '0') << text;
      texts.insert(text);
    }
  }
  const char *joins[] = {"estring,estring", "ewstring,ewstring", "estring,ewstring",
                         "ewstring,estring"};
  const std::int32_t joinCodes[][3] = {{7, 7, 7}, {8, 8, 8}, {7, 8, 8}, {8, 7, 8}};
  for (std::uint32_t j = 0; j < 4; ++j) {
    const TEvaluatorFactoryEntry &e = entries.Items[44 + j];
    EXPECT_STREQ(e.ScriptName, "+");
    EXPECT_EQ(e.ArgumentCodes[0], joinCodes[j][0]);
    EXPECT_EQ(e.ArgumentCodes[1], joinCodes[j][1]);
    EXPECT_EQ(e.ResultCode, joinCodes[j][2]);
    TAbstractTypedEvaluable *children[] = {Single(1.0f), Single(2.0f)};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
    TTypedEvaluableDescription record;
    node->Describe(&record);
    texts.insert(record.Text);
    EXPECT_EQ(record.Text, std::string("TEvaluatorAdd<") + joins[j] + ">");
    EXPECT_EQ(record.VectorisedBatch, 0);
    EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormInfix);
  }
  EXPECT_EQ(texts.size(), 48u);
}

TEST_F(ArithmeticEvaluators, TextsJoinWithTheNarrowOperandReadAsUtf8) {
  using TNarrow = TQelString<char>;
  using TWide = TQelString<char16_t>;
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TNarrow>>(TNarrow("ab"), TNarrow("cd"))),
            TNarrow("abcd"));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TNarrow>>(TNarrow("ab"), TNarrow())),
            TNarrow("ab"));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TNarrow>>(TNarrow(), TNarrow("cd"))),
            TNarrow("cd"));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TWide>>(TNarrow("ab"), TWide(u"cd"))),
            TWide(u"abcd"));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TWide, TNarrow>>(TWide(u"cd"), TNarrow("ab"))),
            TWide(u"cdab"));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TWide>>(TNarrow("\xC3\xA9"), TWide(u"!"))),
            TWide(u"\u00E9!"));
  // Not UTF-8: the narrow operand converts to the empty text.
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TNarrow, TWide>>(TNarrow("\xFF"), TWide(u"cd"))),
            TWide(u"cd"));

  // A batch joins every element (plain loop), the one-value operand reused.
  SetBatchSize(3);
  TAbstractTypedEvaluable *children[] = {Single(TNarrow("x")),
                                         Batch<TWide>({TWide(u"1"), TWide(u"22"), TWide()})};
  TTypedBinaryEvaluableWithEvaluator<TEvaluatorAdd<TNarrow, TWide>, 0> node(children, nullptr);
  std::vector<TWide> out(3);
  node.Evaluate(out.data(), 3, nullptr, Context);
  EXPECT_EQ(out, (std::vector<TWide>{TWide(u"x1"), TWide(u"x22"), TWide(u"x")}));
  const auto raw = RunBinaryRaw<TEvaluatorAdd<TWide, TWide>>(TWide(u"a"), TWide(u"b"));
  EXPECT_EQ(raw, TWide(u"ab"));
}

} // namespace
} // namespace Qelvane::Evaluable
