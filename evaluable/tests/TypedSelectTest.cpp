#include "evaluable/TypedSelect.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane::Evaluable::TestSupport {
namespace {

constexpr float SelectNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float SelectInfinity = std::numeric_limits<float>::infinity();

struct TSelectPositionCase {
  std::uint32_t Choices;
  bool Positions;
  float Index;
  std::uint32_t Expected;
};

class TypedSelectTest : public EvaluatorNodeTest {
protected:
  template <class T> std::vector<T> Run(const TAbstractTypedEvaluable &node, std::uint32_t n) {
    return EvaluateValues<T>(node, n);
  }
};

TEST_F(TypedSelectTest, IndexValuesMapToClampedPositions) {
  const TSelectPositionCase cases[] = {
      {4, false, 0.0f, 0},          {4, false, 0.24f, 0},        {4, false, 0.25f, 1},
      {4, false, 0.999f, 3},        {4, false, 1.0f, 3},         {4, false, 7.5f, 3},
      {4, false, -0.3f, 0},         {4, false, SelectNaN, 0},    {4, false, SelectInfinity, 0},
      {4, false, 1e10f, 0},         {3, true, 2.9f, 2},          {3, true, 3.0f, 2},
      {3, true, -0.5f, 0},          {3, true, -1.0f, 0},         {3, true, 2147483648.0f, 0},
      {3, false, 0.0f, 0},          {3, false, 0.33f, 0},        {3, false, 0.34f, 1},
      {3, false, 0.66f, 1},         {3, false, 0.67f, 2},        {3, false, 0.999f, 2},
      {3, false, 1.0f, 2},          {3, false, -0.2f, 0},        {3, false, 5.0f, 2},
      {3, true, 1.9f, 1},           {3, true, 7.0f, 2},          {3, true, 3e9f, 0},
      {1, false, SelectNaN, 0},     {1, true, 12.0f, 0},
  };
  for (const TSelectPositionCase &c : cases) {
    const float scale = SelectIndexScale(c.Choices, c.Positions);
    EXPECT_EQ(ComputeSelectPosition(c.Index, scale, c.Choices), c.Expected)
        << c.Index << " of " << c.Choices << (c.Positions ? " positions" : " fractions");
    const float four[] = {c.Index, c.Index, 0.0f, c.Index};
    std::uint32_t positions[4];
    ComputeSelectPositions4(four, scale, c.Choices, positions);
    EXPECT_EQ(positions[0], c.Expected) << c.Index << " four at a time";
    EXPECT_EQ(positions[3], c.Expected);
    EXPECT_EQ(positions[2], 0u);
  }
}

TEST_F(TypedSelectTest, PerElementIndicesEvaluateEachPickedChoiceOnce) {
  SetBatchSize(4);
  auto *a = Counting<int>(TVariabilities::Particle, {10, 11, 12, 13});
  auto *b = Counting<int>(TVariabilities::Particle, {20, 21, 22, 23});
  auto *unpicked = Counting<int>(TVariabilities::Particle, {30});
  TAbstractTypedEvaluable *choices[] = {a, b, unpicked};
  const TTypedSelect<int> node(Particle(), Batch<float>({0.0f, 1.0f, 0.0f, 1.0f}), {choices, 3},
                               true);
  EXPECT_EQ(Run<int>(node, 4), (std::vector<int>{10, 21, 12, 23}));
  EXPECT_EQ(a->Evaluations, 1u);
  EXPECT_EQ(b->Evaluations, 1u);
  EXPECT_EQ(unpicked->Evaluations, 0u);
  EXPECT_FALSE(node.IsShareable());

  // A picked choice of one value per batch: every element that picks it gets that value.
  const TTypedSelect<int> spread(Particle(), Batch<float>({0.9f, 0.1f, 0.9f, 0.1f}),
                                 {choices + 1, 2}, false);
  Context.SetVariabilityState(TVariabilities::Frame, 1, 1);
  TAbstractTypedEvaluable *mixed[] = {Single(5), b};
  const TTypedSelect<int> withSingle(Particle(), Batch<float>({0.0f, 0.9f, 0.0f, 0.9f}),
                                     {mixed, 2}, false);
  EXPECT_EQ(Run<int>(withSingle, 4), (std::vector<int>{5, 21, 5, 23}));
  EXPECT_EQ(Run<int>(spread, 4), (std::vector<int>{30, 21, 30, 23}));
  EXPECT_EQ(Run<int>(spread, 0), std::vector<int>{}) << "nothing asked, nothing evaluated";
}

TEST_F(TypedSelectTest, OneIndexValueLetsThePickedChoiceWriteTheOutput) {
  SetBatchSize(3);
  auto *skipped = Counting<int>(TVariabilities::Particle, {1});
  auto *picked = Counting<int>(TVariabilities::Particle, {7, 8, 9});
  TAbstractTypedEvaluable *choices[] = {skipped, picked};
  const TTypedSelect<int> node(Particle(), Single(1.0f), {choices, 2}, true);
  EXPECT_EQ(Run<int>(node, 3), (std::vector<int>{7, 8, 9}));
  int values[3] = {};
  TFunctionResult<int, 0> result(values, 3);
  node.Evaluate(values, 3, &result, Context);
  EXPECT_EQ(values[2], 9);
  EXPECT_EQ(skipped->Evaluations, 0u);
  EXPECT_EQ(picked->Evaluations, 2u);
}

TEST_F(TypedSelectTest, ConstantsGiveTheScalarRuleInEveryBatchSize) {
  TAbstractTypedEvaluable *constants[] = {Single(100), Single(200), Single(300)};
  const std::vector<float> keys = {0.0f, 0.1f, 0.2f, 0.3f, 0.5f, 0.9f, 0.95f, 1.0f, SelectNaN};
  const std::vector<int> expected = {100, 100, 100, 100, 200, 300, 300, 300, 100};
  for (std::uint32_t n : {8u, 9u}) {
    SetBatchSize(n);
    const TTypedSelectFromConstants<int> node(Particle(), Batch<float>(keys), {constants, 3},
                                              &Context, false);
    EXPECT_EQ(Run<int>(node, n), std::vector<int>(expected.begin(), expected.begin() + n));
  }
  SetBatchSize(13);
  const TTypedSelectFromConstants<int> positions(Particle(),
                                                 Batch<float>({2.0f, 2.0f, 2.0f, 2.0f, 0.0f,
                                                               1.0f, 2.0f, 9.0f, 1.0f, 1.0f,
                                                               1.0f, 1.0f, -4.0f}),
                                                 {constants, 3}, &Context, true);
  EXPECT_EQ(Run<int>(positions, 13), (std::vector<int>{300, 300, 300, 300, 100, 200, 300, 300,
                                                       200, 200, 200, 200, 100}));
}

TEST_F(TypedSelectTest, ManyConstantsLiveOnTheCountedHeapAndDuplicatesOwnTheirCopy) {
  std::vector<TAbstractTypedEvaluable *> five;
  for (int v = 1; v <= 5; ++v) {
    five.push_back(Single(TQelString<char>(std::to_string(v).c_str())));
  }
  const std::int64_t before = GetEvaluableMemoryBytes();
  auto *node = new TTypedSelectFromConstants<TQelString<char>>(
      Particle(), Single(0.99f), {five.data(), 5}, &Context, false);
  EXPECT_TRUE(node->GetValues().UsesHeapBlock());
  EXPECT_EQ(GetEvaluableMemoryBytes() - before,
            std::int64_t(sizeof(*node) + 5 * sizeof(TQelString<char>)));
  std::unique_ptr<TTypedSelectFromConstants<TQelString<char>>> copy(node->Duplicate());
  delete node;
  const std::vector<TQelString<char>> out = Run<TQelString<char>>(*copy, 1);
  EXPECT_EQ(out[0], "5");
  EXPECT_EQ(out[0].GetBlock(), copy->GetValues()[4].GetBlock()) << "shared, not copied";
  copy.reset();
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);

  const TTypedSelectFromConstants<TQelString<char>> four(Particle(), Single(0.0f),
                                                         {five.data(), 4}, &Context, false);
  EXPECT_FALSE(four.GetValues().UsesHeapBlock());
}

TEST_F(TypedSelectTest, FloatSelectionConvertsIntChoices) {
  TAbstractTypedEvaluable *choices[] = {Single(3), Single(0.5f)};
  const TSelectFactoryPair factories = SelectFactoryTable[5];
  std::unique_ptr<TAbstractTypedEvaluable> constant(
      factories.FromConstants(Particle(), Single(0.0f), {choices, 2}, &Context, false));
  auto *stored = dynamic_cast<TTypedSelectFromConstants<float> *>(constant.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetValues()[0], 3.0f);
  EXPECT_EQ(stored->GetValues()[1], 0.5f);

  SetBatchSize(4);
  TAbstractTypedEvaluable *varying[] = {Batch<int>({1, 2, 3, 4}), Single(0.5f)};
  std::unique_ptr<TAbstractTypedEvaluable> typed(
      factories.Typed(Particle(), Batch<float>({0.0f, 0.9f, 0.0f, 0.9f}), {varying, 2}, nullptr,
                      false));
  EXPECT_EQ(Run<float>(*typed, 4), (std::vector<float>{1.0f, 0.5f, 3.0f, 0.5f}));
  std::unique_ptr<TAbstractTypedEvaluable> single(
      factories.Typed(Particle(), Single(0.0f), {varying, 2}, nullptr, false));
  EXPECT_EQ(Run<float>(*single, 4), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST_F(TypedSelectTest, StringChoicesAreSharedAndDuplicatesOutliveTheirOriginal) {
  SetBatchSize(2);
  const TQelString<char> first("first");
  const TQelString<char> second("second");
  TAbstractTypedEvaluable *choices[] = {Single(first), Single(second)};
  auto *node = new TTypedSelect<TQelString<char>>(Particle(), Batch<float>({0.9f, 0.1f}),
                                                  {choices, 2}, false);
  std::unique_ptr<TTypedSelect<TQelString<char>>> copy(node->Duplicate());
  delete node;
  const std::vector<TQelString<char>> out = Run<TQelString<char>>(*copy, 2);
  EXPECT_EQ(out[0].GetBlock(), second.GetBlock());
  EXPECT_EQ(out[1].GetBlock(), first.GetBlock());
  EXPECT_EQ(copy->GetChildCount(), 3u);
}

TEST_F(TypedSelectTest, NoChoiceYieldsTheDefault) {
  SetBatchSize(3);
  const TTypedSelect<int> typed(Particle(), Batch<float>({0.5f}), {nullptr, 0}, false);
  EXPECT_EQ(Run<int>(typed, 3), (std::vector<int>{0, 0, 0}));
  const TTypedSelectFromConstants<int> constant(Particle(), Batch<float>({0.5f}), {nullptr, 0},
                                                &Context, true);
  EXPECT_EQ(Run<int>(constant, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(TypedSelectTest, FactoryTableCoversTheSelectableTypes) {
  const std::int32_t selectable[] = {0, 2, 3, 5, 7, 8, 9, 11, 12, 14, 28, 31, 32, 35};
  std::uint32_t filled = 0;
  for (std::int32_t code = -1; code <= SelectFactoryTableSize; ++code) {
    const TSelectFactoryPair pair = SelectFactoryTable[code];
    EXPECT_EQ(pair.Typed != nullptr, pair.FromConstants != nullptr) << code;
    filled += pair.Typed != nullptr ? 1 : 0;
  }
  EXPECT_EQ(filled, std::size(selectable));
  for (std::int32_t code : selectable) {
    EXPECT_NE(SelectFactoryTable[code].Typed, nullptr) << code;
  }
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
