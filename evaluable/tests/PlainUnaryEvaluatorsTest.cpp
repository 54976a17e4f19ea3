#include "evaluable/PlainUnaryEvaluators.h"
#include "evaluable/PlainUnaryEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane::Evaluable {
namespace {

using PlainUnaryEvaluators = TestSupport::EvaluatorNodeTest;

TEST_F(PlainUnaryEvaluators, Ilog2AndRotationFromVectorXY) {
  ExpectUnaryOnEveryPath<TEvaluatorLog2Entier>(
      {{1u, 0u}, {2u, 1u}, {3u, 1u}, {2147483648u, 31u}, {4294967295u, 31u}, {0u, 0u}});
  ExpectUnaryOnEveryPath<TEvaluatorRotationFromVectorXY<2>>(
      {{{0, 1}, 0.25f}, {{-1, 0}, 0.5f}, {{0, -1}, -0.25f}, {{-1, -0.0f}, -0.5f}, {{1, 0}, 0.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorRotationFromVectorXY<3>>(
      {{{1, 0, 5}, 0.0f}, {{0, 2, -1}, 0.25f}});
  ExpectUnaryOnEveryPath<TEvaluatorRotationFromVectorXY<4>>({{{0, -3, 1, 1}, -0.25f}});
}

TEST_F(PlainUnaryEvaluators, LibraryFunctionsInDoublePrecision) {
  ExpectUnaryOnEveryPath<TEvaluator_tan<float, float>>(
      {{0.5f, float(std::tan(double(0.5f)))}, {0.0f, 0.0f}});
  ExpectUnaryOnEveryPath<TEvaluator_tan<float, int>>({{1, float(std::tan(1.0))}});
  ExpectUnaryOnEveryPath<TEvaluator_acos<float, float>>(
      {{1.0f, 0.0f}, {-1.0f, float(M_PI)}, {0.3f, float(std::acos(double(0.3f)))}});
  ExpectUnaryOnEveryPath<TEvaluator_asin<float, int>>({{1, float(M_PI / 2)}, {0, 0.0f}});
  ExpectUnaryOnEveryPath<TEvaluator_atan<float, float>>({{1.0f, float(M_PI / 4)}});
  ExpectUnaryOnEveryPath<TEvaluator_atan<float, int>>({{-1, float(-M_PI / 4)}});
  EXPECT_TRUE(std::isnan(RunUnarySingle<TEvaluator_acos<float, float>>(1.5f)));
  EXPECT_TRUE(std::isnan(RunUnarySingle<TEvaluator_asin<float, int>>(2)));
}

TEST_F(PlainUnaryEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetPlainUnaryEvaluatorFactories();
  struct Row {
    const char *Text, *Script;
    std::int32_t Argument, Result;
  };
  const Row rows[] = {{"TEvaluator_tan<float,float>", "tan", 5, 5},
                      {"TEvaluator_tan<float,int>", "tan", 2, 5},
                      {"TEvaluator_acos<float,float>", "acos", 5, 5},
                      {"TEvaluator_acos<float,int>", "acos", 2, 5},
                      {"TEvaluator_asin<float,float>", "asin", 5, 5},
                      {"TEvaluator_asin<float,int>", "asin", 2, 5},
                      {"TEvaluator_atan<float,float>", "atan", 5, 5},
                      {"TEvaluator_atan<float,int>", "atan", 2, 5},
                      {"TEvaluatorLog2Entier", "ilog2", 3, 3},
                      {"TEvaluatorRotationFromVectorXY<2>", "RotationFromVectorXY", 33, 5},
                      {"TEvaluatorRotationFromVectorXY<3>", "RotationFromVectorXY", 11, 5},
                      {"TEvaluatorRotationFromVectorXY<4>", "RotationFromVectorXY", 12, 5}};
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    EXPECT_STREQ(e.ScriptName, rows[i].Script);
    EXPECT_EQ(e.ArgumentCodes[0], rows[i].Argument);
    EXPECT_EQ(e.ResultCode, rows[i].Result);
    TAbstractTypedEvaluable *child[] = {Single(1.0f)};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(child, nullptr));
    EXPECT_EQ(node->GetValueType(), rows[i].Result);
    TTypedEvaluableDescription record;
    node->Describe(&record);
    EXPECT_STREQ(record.Text, rows[i].Text);
    EXPECT_STREQ(record.ScriptName, rows[i].Script);
    EXPECT_EQ(record.OperandCount, 1);
    EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
    EXPECT_EQ(record.VectorisedBatch, 0);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
