#include "evaluable/PeriodicEvaluators.h"
#include "evaluable/PeriodicEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::Evaluable {
namespace {

using PeriodicEvaluators = TestSupport::EvaluatorNodeTest;

TEST_F(PeriodicEvaluators, WaveShapesOfPeriodOne) {
  ExpectUnaryOnEveryPath<TEvaluatorCreneau<float, float>>(
      {{0.49f, 0.0f}, {0.5f, 1.0f}, {-0.25f, 1.0f}, {3.0f, 0.0f}, {-1.75f, 0.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorSawtooth<float, float>>(
      {{-0.25f, 0.75f}, {2.5f, 0.5f}, {-3.0f, 0.0f}, {0.0f, 0.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorTriangle<float, float>>(
      {{0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1.0f, 0.0f}, {-0.25f, 0.5f}});
  ExpectUnaryOnEveryPath<TEvaluatorSinusoid<float, float>>(
      {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.25f, 0.5625f}, {-0.25f, 0.5625f}, {7.0f, 0.0f}});
}

TEST_F(PeriodicEvaluators, RoundSendsHalvesUpAloneAndToEvenFourWide) {
  using TRound = TEvaluatorRound<float, float>;
  struct Case {
    float In, Single, FourWide;
  };
  const Case cases[] = {{2.5f, 3.0f, 2.0f},    {-0.5f, 0.0f, 0.0f},   {1.5f, 2.0f, 2.0f},
                        {-2.5f, -2.0f, -2.0f}, {-1.7f, -2.0f, -2.0f}, {0.49f, 0.0f, 0.0f}};
  for (const Case &c : cases) {
    EXPECT_TRUE(TestSupport::SameBits(RunUnarySingle<TRound>(c.In), c.Single)) << c.In;
    for (float v : RunUnaryBatch<TRound>({c.In}, 4)) {
      EXPECT_TRUE(TestSupport::SameBits(v, c.FourWide)) << c.In;
    }
    // The last value of a batch of 5 goes alone.
    EXPECT_TRUE(TestSupport::SameBits(RunUnaryBatch<TRound>({c.In}, 5)[4], c.Single)) << c.In;
  }
  EXPECT_EQ((RunUnarySingle<TEvaluatorRound<Vector3, Vector3>>({2.5f, -1.2f, 7})),
            (Vector3{3, -1, 7}));
  for (const Vector3 &v : RunUnaryBatch<TEvaluatorRound<Vector3, Vector3>>({{2.5f, -1.2f, 7}}, 4)) {
    EXPECT_EQ(v, (Vector3{2, -1, 7}));
  }
}

TEST_F(PeriodicEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetPeriodicEvaluatorFactories();
  struct Row {
    const char *Text, *Script;
    std::int32_t Code;
    std::uint8_t Blocks;
  };
  const Row rows[] = {{"TEvaluatorCreneau<float,float>", "creneau", 5, 0},
                      {"TEvaluatorSinusoid<float,float>", "sinusoid", 5, 1},
                      {"TEvaluatorSawtooth<float,float>", "sawtooth", 5, 1},
                      {"TEvaluatorTriangle<float,float>", "triangle", 5, 1},
                      {"TEvaluatorRound<float,float>", "round", 5, 1},
                      {"TEvaluatorRound<float3,float3>", "round", 11, 1}};
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    EXPECT_STREQ(e.ScriptName, rows[i].Script);
    EXPECT_EQ(e.ArgumentCodes[0], rows[i].Code);
    EXPECT_EQ(e.ResultCode, rows[i].Code);
    TAbstractTypedEvaluable *child[] = {Batch<float>({1.0f})};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(child, nullptr));
    TTypedEvaluableDescription record;
    node->Describe(&record);
    EXPECT_STREQ(record.Text, rows[i].Text);
    EXPECT_STREQ(record.ScriptName, rows[i].Script);
    EXPECT_EQ(record.OperandCount, 1);
    EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
    EXPECT_EQ(record.VectorisedBatch, rows[i].Blocks);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
