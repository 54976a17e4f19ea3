// The infix operators on four-component float vectors, integer vectors, texts and object
// pointers, case by case as the expression language's users write them.
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/ComparisonEvaluators.h"
#include "evaluable/EqualityEvaluators.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Qelvane::Evaluable {
namespace {

using VectorTextPointerOperators = TestSupport::EvaluatorNodeTest;

constexpr float VectorOperatorInfinity = std::numeric_limits<float>::infinity();
constexpr std::int32_t VectorOperatorIntMin = std::numeric_limits<std::int32_t>::min();

TEST_F(VectorTextPointerOperators, VectorArithmeticIsComponentByComponent) {
  ExpectBinaryOnEveryPath<TEvaluatorAdd<Vector4, Vector4>>(
      {{{1, 2, 3, 4}, {10, 20, 30, 40}, {11, 22, 33, 44}}});
  ExpectBinaryOnEveryPath<TEvaluatorDiv<Vector4, Vector4>>(
      {{{1, 2, 3, 4}, {0, 1, 1, 1}, {VectorOperatorInfinity, 2, 3, 4}},
       {{-1, 0, 6, 1}, {0, 1, -2, 4}, {-VectorOperatorInfinity, 0, -3, 0.25f}}});
  ExpectBinaryOnEveryPath<TEvaluatorMul<Int2, Int2>>({{{1, 2}, {3, 4}, {3, 8}}});
  ExpectBinaryOnEveryPath<TEvaluatorAdd<Int2, Int2>>(
      {{{2147483647, 0}, {1, 0}, {VectorOperatorIntMin, 0}}});
  ExpectBinaryOnEveryPath<TEvaluatorSub<Int4, Int4>>(
      {{{0, 5, VectorOperatorIntMin, 1}, {1, 5, 1, -1}, {-1, 0, 2147483647, 2}}});
  // Division truncates toward zero; a zero divisor gives 0 and the one overflowing quotient wraps,
  // component by component, without a hardware exception.
  ExpectBinaryOnEveryPath<TEvaluatorDiv<Int3, Int3>>(
      {{{7, -7, 1}, {2, 2, 3}, {3, -3, 0}},
       {{5, VectorOperatorIntMin, -9}, {0, -1, 0}, {0, VectorOperatorIntMin, 0}}});
}

TEST_F(VectorTextPointerOperators, VectorComparisonsHoldOnlyWhenEveryComponentDoes) {
  ExpectBinaryOnEveryPath<TEvaluatorInf<Vector4, Vector4>>(
      {{{1, 2, 3, 4}, {2, 3, 4, 5}, true}, {{1, 2, 3, 4}, {2, 3, 4, 4}, false}});
  ExpectBinaryOnEveryPath<TEvaluatorInfEq<Vector4, Vector4>>({{{1, 2, 3, 4}, {2, 3, 4, 4}, true}});
  ExpectBinaryOnEveryPath<TEvaluatorInf<Int2, Int2>>(
      {{{1, 5}, {2, 3}, false}, {{2, 3}, {1, 5}, false}});
  ExpectBinaryOnEveryPath<TEvaluatorSupEq<Int2, Int2>>(
      {{{1, 5}, {2, 3}, false}, {{2, 3}, {1, 5}, false}});
  const Vector4 withNaN{1, std::numeric_limits<float>::quiet_NaN(), 3, 4};
  ExpectBinaryOnEveryPath<TEvaluatorEqual<Vector4, Vector4>>({{withNaN, withNaN, false}});
  ExpectBinaryOnEveryPath<TEvaluatorNotEqual<Vector4, Vector4>>({{withNaN, withNaN, true}});
}

TEST_F(VectorTextPointerOperators, AConstantOperandMeetsEveryElementOfABatch) {
  std::vector<Int3> elements;
  for (int i = 0; i < 100; ++i) {
    elements.push_back({i, -i, i * 3});
  }
  const auto sums = RunBinaryBatch<TEvaluatorAdd<Int3, Int3>>({{1, 2, 3}}, elements, 100);
  const auto below = RunBinaryBatch<TEvaluatorInf<Int3, Int3>>({{1, 2, 3}}, elements, 100);
  ASSERT_EQ(sums.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(sums[i], (Int3{1 + i, 2 - i, 3 + i * 3})) << i;
    EXPECT_EQ(below[i], false) << i;
  }
}

TEST_F(VectorTextPointerOperators, TextsCompareAndJoin) {
  using TText = TQelString<char>;
  using TWide = TQelString<char16_t>;
  EXPECT_TRUE((RunBinarySingle<TEvaluatorInf<TText, TText>>(TText("abc"), TText("abd"))));
  EXPECT_TRUE((RunBinarySingle<TEvaluatorInf<TText, TText>>(TText("ab"), TText("abc"))));
  EXPECT_TRUE((RunBinarySingle<TEvaluatorInf<TText, TText>>(TText(), TText("a"))));
  EXPECT_FALSE((RunBinarySingle<TEvaluatorInf<TText, TText>>(TText("a"), TText())));
  const TText text("same");
  EXPECT_FALSE((RunBinarySingle<TEvaluatorInf<TText, TText>>(text, text)));
  EXPECT_TRUE((RunBinarySingle<TEvaluatorEqual<TText, TText>>(text, text)));
  EXPECT_FALSE((RunBinarySingle<TEvaluatorEqual<TText, TText>>(TText(), TText("a"))));
  EXPECT_EQ((RunBinarySingle<TEvaluatorAdd<TText, TWide>>(TText("ab"), TWide(u"cd"))),
            TWide(u"abcd"));
  EXPECT_EQ((RunBinaryRaw<TEvaluatorAdd<TWide, TText>>(TWide(u"cd"), TText("ab"))), TWide(u"cdab"));
  // An empty operand gives the other operand's own text, shared.
  const TText ab("ab");
  const TText joined = RunBinarySingle<TEvaluatorAdd<TText, TText>>(ab, TText());
  EXPECT_EQ(joined.c_str(), ab.c_str());
}

TEST_F(VectorTextPointerOperators, PointersCompareByIdentity) {
  RTTI::TClassWithVirtualDestructor objects[2];
  using TPointer = RTTI::TClassWithVirtualDestructor *;
  ExpectBinaryOnEveryPath<TEvaluatorEqual<TPointer, TPointer>>({{&objects[0], &objects[0], true},
                                                                {&objects[0], &objects[1], false},
                                                                {nullptr, nullptr, true}});
  ExpectBinaryOnEveryPath<TEvaluatorNotEqual<TPointer, TPointer>>(
      {{&objects[0], nullptr, true}, {nullptr, nullptr, false}});
  // Addresses that differ only above bit 31 are two objects.
  const auto low = reinterpret_cast<RTTI::TBaseClass *>(std::uintptr_t{0x1000});
  const auto high = reinterpret_cast<RTTI::TBaseClass *>(std::uintptr_t{0x100001000});
  EXPECT_FALSE(
      (RunBinarySingle<TEvaluatorEqual<RTTI::TBaseClass *, RTTI::TBaseClass *>>(low, high)));
  EXPECT_TRUE(
      (RunBinaryRaw<TEvaluatorNotEqual<RTTI::TBaseClass *, RTTI::TBaseClass *>>(low, high)));
}

} // namespace
} // namespace Qelvane::Evaluable
