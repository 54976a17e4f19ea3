#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::EvaluatorNodeTest;

// How the skeletons split a batch: counts of rounds of sixteen, blocks of four and single values.
struct TLoopTally {
  int Rounds = 0, Blocks = 0, Singles = 0;
  bool operator==(const TLoopTally &) const = default;
};
TLoopTally TypedEvaluatorNodeTally;

// An instrumented policy: the sum of its operands (or the operand plus 100), counting its calls.
struct TTallyBinaryEvaluator {
  using TFirst = float;
  using TSecond = float;
  using TResult = float;
  static constexpr const char *ScriptName = "tally";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<float, float>(text, "TTally"); }
  static float Apply(float a, float b) {
    ++TypedEvaluatorNodeTally.Singles;
    return a + b;
  }
  static void ApplyBlock(float *out, const float *a, const float *b) {
    ++TypedEvaluatorNodeTally.Blocks;
    for (int k = 0; k < 4; ++k) {
      out[k] = a[k] + b[k];
    }
  }
  static void ApplyRound(float *out, const float *a, const float *b) {
    ++TypedEvaluatorNodeTally.Rounds;
    for (int k = 0; k < 16; ++k) {
      out[k] = a[k] + b[k];
    }
  }
};
struct TTallyUnaryEvaluator {
  using TArgument = float;
  using TResult = float;
  static constexpr const char *ScriptName = "tally";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) { FormatEvaluatorText<float>(text, "TTally"); }
  static float Apply(float a) {
    ++TypedEvaluatorNodeTally.Singles;
    return a + 100.0f;
  }
  static void ApplyBlock(float *out, const float *a) {
    ++TypedEvaluatorNodeTally.Blocks;
    for (int k = 0; k < 4; ++k) {
      out[k] = a[k] + 100.0f;
    }
  }
};
// A policy without a four-wide form: every value goes alone.
struct TPlainUnaryEvaluator : TTallyUnaryEvaluator {
  static constexpr bool BlockBatch = false;
};

using TTallyBinary = TTypedBinaryEvaluableWithEvaluator<TTallyBinaryEvaluator, 0>;
using TTallyUnary = TTypedUnaryEvaluableWithEvaluator<TTallyUnaryEvaluator, 0>;

class TypedEvaluatorNode : public EvaluatorNodeTest {
protected:
  void SetUp() override {
    EvaluatorNodeTest::SetUp();
    TypedEvaluatorNodeTally = {};
  }
  std::vector<float> Ramp(std::uint32_t n, float start) {
    std::vector<float> v(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      v[i] = start + float(i);
    }
    return v;
  }
  // Evaluates node for count values into an aligned buffer pre-filled with -1.
  std::vector<float> Run(TAbstractTypedEvaluable &node, std::uint32_t count, std::uint32_t room) {
    TestSupport::TAlignedOutput<float> out(room, -1.0f);
    node.Evaluate(out.Data(), count, nullptr, Context);
    return out.Values();
  }
};

TEST_F(TypedEvaluatorNode, FactoriesChooseTheVariantFromTheChildrenAndClonesKeepIt) {
  TAbstractTypedEvaluable *frames[] = {Single(1.0f), Single(2.0f)};
  TAbstractTypedEvaluable *mixed[] = {Single(1.0f), Batch<float>({2.0f})};
  using TSingleNode = TTypedBinaryEvaluableWithEvaluator<TTallyBinaryEvaluator, 1>;
  std::unique_ptr<TAbstractTypedEvaluable> single(TTallyBinary::Create(frames, nullptr));
  std::unique_ptr<TAbstractTypedEvaluable> batch(TTallyBinary::Create(mixed, nullptr));
  EXPECT_NE(dynamic_cast<TSingleNode *>(single.get()), nullptr);
  EXPECT_NE(dynamic_cast<TTallyBinary *>(batch.get()), nullptr);
  EXPECT_EQ(batch->GetVariability(), Level(TVariabilities::Particle));
  EXPECT_EQ(single->GetValueType(), RTTI::TypeCode::Float);

  std::unique_ptr<TAbstractTypedEvaluable> singleClone(single->Clone(nullptr));
  std::unique_ptr<TAbstractTypedEvaluable> batchClone(batch->Clone(nullptr));
  EXPECT_NE(dynamic_cast<TSingleNode *>(singleClone.get()), nullptr);
  EXPECT_NE(dynamic_cast<TTallyBinary *>(batchClone.get()), nullptr);
  EXPECT_EQ(batchClone->GetChild(0), mixed[0]);
  EXPECT_EQ(batchClone->GetChild(1), mixed[1]);
  EXPECT_EQ(batchClone->GetVariability(), Level(TVariabilities::Particle));

  TAbstractTypedEvaluable *one[] = {Batch<float>({1.0f})};
  std::unique_ptr<TAbstractTypedEvaluable> unary(TTallyUnary::Create(one, nullptr));
  EXPECT_NE(dynamic_cast<TTallyUnary *>(unary.get()), nullptr);
}

TEST_F(TypedEvaluatorNode, BatchCountsFollowTheChildren) {
  SetBatchSize(4);
  TAbstractTypedEvaluable *singles[] = {Single(1.0f), Single(2.0f)};
  TAbstractTypedEvaluable *batches[] = {Single(1.0f), Batch<float>({10.0f, 20.0f, 30.0f, 40.0f})};
  TTallyBinary overSingles(singles, nullptr);
  TTallyBinary overBatch(batches, nullptr);
  // Count 0: one value when every child holds one, none otherwise.
  EXPECT_EQ(Run(overSingles, 0, 2), (std::vector<float>{3.0f, -1.0f}));
  EXPECT_EQ(Run(overBatch, 0, 2), (std::vector<float>{-1.0f, -1.0f}));
  // Count 1 over a batch child takes its first value.
  EXPECT_EQ(Run(overBatch, 1, 2), (std::vector<float>{11.0f, -1.0f}));
  // Both one-value children are broadcast over eight values.
  EXPECT_EQ(Run(overSingles, 8, 9), (std::vector<float>{3, 3, 3, 3, 3, 3, 3, 3, -1}));
  // A single-value node writes out[0] only.
  TTypedBinaryEvaluableWithEvaluator<TTallyBinaryEvaluator, 1> single(singles, nullptr);
  EXPECT_EQ(Run(single, 5, 3), (std::vector<float>{3.0f, -1.0f, -1.0f}));
}

TEST_F(TypedEvaluatorNode, BlockLoopsSplitBatchesIntoRoundsBlocksAndSingleValues) {
  struct Case {
    std::uint32_t N;
    bool FirstIsBatch;
    TLoopTally Expected;
  };
  // Rounds of sixteen need two batch operands.
  const Case cases[] = {{37, false, {0, 9, 1}}, {37, true, {2, 1, 1}}, {7, true, {0, 0, 7}},
                        {8, false, {0, 2, 0}},  {16, true, {1, 0, 0}}, {17, true, {1, 0, 1}}};
  for (const Case &c : cases) {
    SetBatchSize(c.N);
    TAbstractTypedEvaluable *children[] = {
        c.FirstIsBatch ? Batch(Ramp(c.N, 1000.0f)) : Single(1000.0f), Batch(Ramp(c.N, 0.0f))};
    TTallyBinary node(children, nullptr);
    TypedEvaluatorNodeTally = {};
    const std::vector<float> out = Run(node, c.N, c.N + 1);
    EXPECT_EQ(TypedEvaluatorNodeTally, c.Expected) << c.N << " " << c.FirstIsBatch;
    for (std::uint32_t i = 0; i < c.N; ++i) {
      ASSERT_EQ(out[i], 1000.0f + (c.FirstIsBatch ? 2.0f : 1.0f) * float(i)) << i;
    }
    EXPECT_EQ(out[c.N], -1.0f);
  }
}

TEST_F(TypedEvaluatorNode, UnaryBlockLoopAndPlainLoop) {
  struct Case {
    std::uint32_t N;
    TLoopTally Expected;
  };
  const Case cases[] = {{5, {0, 1, 1}}, {3, {0, 0, 3}}, {37, {0, 9, 1}}};
  for (const Case &c : cases) {
    SetBatchSize(c.N);
    TAbstractTypedEvaluable *child[] = {Batch(Ramp(c.N, 0.0f))};
    TTallyUnary node(child, nullptr);
    TypedEvaluatorNodeTally = {};
    const std::vector<float> out = Run(node, c.N, c.N);
    EXPECT_EQ(TypedEvaluatorNodeTally, c.Expected) << c.N;
    EXPECT_EQ(out, Ramp(c.N, 100.0f));
  }
  SetBatchSize(6);
  TAbstractTypedEvaluable *child[] = {Batch(Ramp(6, 0.0f))};
  TTypedUnaryEvaluableWithEvaluator<TPlainUnaryEvaluator, 0> plain(child, nullptr);
  TypedEvaluatorNodeTally = {};
  EXPECT_EQ(Run(plain, 6, 6), Ramp(6, 100.0f));
  EXPECT_EQ(TypedEvaluatorNodeTally, (TLoopTally{0, 0, 6}));
}

TEST_F(TypedEvaluatorNode, RawFunctionsReadOperandsAtTheirOffsetsAndDescribeFillsTheRecord) {
  TAbstractTypedEvaluable *children[] = {Single(1.0f), Single(2.0f)};
  TTallyBinary node(children, nullptr);
  alignas(16) std::uint8_t buffer[16] = {};
  const float a = 2.5f, b = 4.0f;
  std::memcpy(buffer + 4, &a, 4);
  std::memcpy(buffer + 12, &b, 4);
  const std::uint32_t offsets[] = {8, 4, 12};
  node.GetRawFunction()(buffer, offsets, Context);
  float result;
  std::memcpy(&result, buffer + 8, 4);
  EXPECT_EQ(result, 6.5f);
  EXPECT_EQ(children[0]->GetRawFunction(), &IgnoreRawFunctionCall);

  TTypedEvaluableDescription record;
  std::strcpy(record.Text, "stale text that must go");
  node.Describe(&record);
  EXPECT_STREQ(record.Text, "TTally<float,float>");
  EXPECT_STREQ(record.ScriptName, "tally");
  EXPECT_EQ(record.OperandCount, 2);
  EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
  EXPECT_EQ(record.VectorisedBatch, 1);
  TAbstractTypedEvaluable *child[] = {Single(1.0f)};
  TTypedUnaryEvaluableWithEvaluator<TPlainUnaryEvaluator, 1> unary(child, nullptr);
  unary.Describe(&record);
  EXPECT_STREQ(record.Text, "TTally<float>");
  EXPECT_EQ(record.OperandCount, 1);
  EXPECT_EQ(record.VectorisedBatch, 0);
}

} // namespace
} // namespace Qelvane::Evaluable
