#include "evaluable/MeasureEvaluatorCatalogue.h"
#include "evaluable/SineCosineEvaluators.h"
#include "evaluable/VectorLengthEvaluators.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Qelvane::Evaluable {
namespace {

class MeasureEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  float Sine(float x) { return RunUnarySingle<TEvaluator_sin<float, float>>(x); }
  float Cosine(float x) { return RunUnarySingle<TEvaluator_cos<float, float>>(x); }
};

constexpr float MeasureInfinity = std::numeric_limits<float>::infinity();

// The length of a float3 by the written formula: s = x² + y² + z², r = rsqrt(s),
// r' = 0.5·r·(3 − r²·s), r'·s.
float LengthByFormula(const Vector3 &v) {
  const float s = (v.x * v.x + v.y * v.y) + v.z * v.z;
  const float r = ReciprocalSqrtEstimate(s);
  return ((0.5f * r) * (3.0f - (r * r) * s)) * s;
}

TEST_F(MeasureEvaluators, LengthsOfScalarsAreAbsoluteValues) {
  ExpectUnaryOnEveryPath<TEvaluatorLength<float, float>>(
      {{-3.0f, 3.0f}, {-0.0f, 0.0f}, {2.5f, 2.5f}, {-MeasureInfinity, MeasureInfinity}});
  ExpectUnaryOnEveryPath<TEvaluatorLength<std::int32_t, std::int32_t>>(
      {{-5, 5}, {7, 7}, {0, 0}, {-2147483647 - 1, -2147483647 - 1}});
  ExpectUnaryOnEveryPath<TEvaluatorLengthSq<float, float>>({{-3.0f, 9.0f}, {0.5f, 0.25f}});
  // 46341² wraps to -2147479015.
  ExpectUnaryOnEveryPath<TEvaluatorLengthSq<std::int32_t, std::int32_t>>(
      {{46341, 2147479015}, {-4, 16}, {65536, 0}});
}

TEST_F(MeasureEvaluators, Float3LengthsFollowTheRefinedEstimate) {
  const Vector3 inputs[] = {{3, 4, 0}, {1, 2, 3}, {-0.5f, 0.25f, 8}, {1e-3f, 0, -2e-3f}};
  std::vector<std::pair<Vector3, float>> cases;
  for (const Vector3 &v : inputs) {
    cases.emplace_back(v, LengthByFormula(v));
  }
  // Zero, a squared length below the normal range, an overflowing one.
  cases.emplace_back(Vector3{0, 0, 0}, 0.0f);
  cases.emplace_back(Vector3{1e-20f, 0, 1e-21f}, 0.0f);
  cases.emplace_back(Vector3{1e20f, 0, 0}, MeasureInfinity);
  ExpectUnaryOnEveryPath<TEvaluatorLength<float, Vector3>>(cases);
  EXPECT_NEAR(LengthByFormula({3, 4, 0}), 5.0f, 5e-6f);

  ExpectUnaryOnEveryPath<TEvaluatorLengthSq<float, Vector3>>(
      {{{1, 2, 3}, 14.0f}, {{0, 0, 0}, 0.0f}, {{-2, 0.5f, 0}, 4.25f}});
  const float nan = RunUnarySingle<TEvaluatorLength<float, Vector3>>(
      {std::numeric_limits<float>::quiet_NaN(), 0, 0});
  EXPECT_TRUE(std::isnan(nan));
}

TEST_F(MeasureEvaluators, NormalizedUsesTheBareEstimateAndFallsBackToUp) {
  const float r9 = ReciprocalSqrtEstimate(9.0f);
  const float r14 = ReciprocalSqrtEstimate(14.0f);
  ExpectUnaryOnEveryPath<TEvaluatorNormalized<Vector3, Vector3>>(
      {{{0, 0, 0}, {0, 0, 1}},
       {{3, 0, 0}, {3 * r9, 0, 0}},
       {{1, 2, 3}, {r14, 2 * r14, 3 * r14}},
       {{1e-20f, 0, 0}, {0, 0, 1}},
       {{-0.0f, 0, 0}, {0, 0, 1}}});
  EXPECT_NEAR(3 * r9, 1.0f, 1.0f / 2048);
}

TEST_F(MeasureEvaluators, SineAndCosineComeFromTheNestedPolynomials) {
  std::vector<std::pair<float, float>> sines, cosines;
  std::vector<std::pair<std::int32_t, float>> intSines, intCosines;
  for (float x : {0.0f, 1.5707964f, -2.5f, 3.14159274f, 10.0f, -100.25f, 0.1f}) {
    float c, s;
    SinCosOfOne(x, c, s);
    sines.emplace_back(x, s);
    cosines.emplace_back(x, c);
  }
  for (std::int32_t x : {0, 3, -7, 1000}) {
    float c, s;
    SinCosOfOne(float(x), c, s);
    intSines.emplace_back(x, s);
    intCosines.emplace_back(x, c);
  }
  ExpectUnaryOnEveryPath<TEvaluator_sin<float, float>>(sines);
  ExpectUnaryOnEveryPath<TEvaluator_cos<float, float>>(cosines);
  ExpectUnaryOnEveryPath<TEvaluator_sin<float, std::int32_t>>(intSines);
  ExpectUnaryOnEveryPath<TEvaluator_cos<float, std::int32_t>>(intCosines);

  EXPECT_NEAR(Sine(1.5707964f), 1.0f, 1e-3f);
  EXPECT_NEAR(Cosine(0.0f), 1.0f, 1e-3f);
  for (float x : {0.3f, -1.2f, 2.9f}) {
    EXPECT_NEAR(Sine(x), Sine(x + 6.2831855f), 2e-6f) << x;
    EXPECT_NEAR(Sine(x), std::sin(x), 2e-3f) << x;
  }
}

TEST_F(MeasureEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetMeasureEvaluatorFactories();
  struct Row {
    const char *Text, *Script;
    std::int32_t Argument, Result;
    std::uint8_t Blocks;
  };
  const Row rows[] = {{"TEvaluatorLength<float,float>", "length", 5, 5, 0},
                      {"TEvaluatorLength<int,int>", "length", 2, 2, 0},
                      {"TEvaluatorLength<float,float3>", "length", 11, 5, 1},
                      {"TEvaluatorLengthSq<float,float>", "lengthSq", 5, 5, 0},
                      {"TEvaluatorLengthSq<int,int>", "lengthSq", 2, 2, 0},
                      {"TEvaluatorLengthSq<float,float3>", "lengthSq", 11, 5, 1},
                      {"TEvaluatorNormalized<float3,float3>", "normalized", 11, 11, 1},
                      {"TEvaluator_sin<float,float>", "sin", 5, 5, 1},
                      {"TEvaluator_sin<float,int>", "sin", 2, 5, 1},
                      {"TEvaluator_cos<float,float>", "cos", 5, 5, 1},
                      {"TEvaluator_cos<float,int>", "cos", 2, 5, 1}};
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    const Row &row = rows[i];
    EXPECT_STREQ(e.ScriptName, row.Script);
    EXPECT_EQ(e.ArgumentCount, 1u);
    EXPECT_EQ(e.ArgumentCodes[0], row.Argument) << row.Text;
    EXPECT_EQ(e.ResultCode, row.Result) << row.Text;
    // A one-value child gives the single-value variant, a per-element child the batch one; both
    // describe themselves alike.
    SetBatchSize(3);
    for (auto *child : {Single(Vector4{}), Batch(std::vector<Vector4>{Vector4{}})}) {
      TAbstractTypedEvaluable *children[] = {child};
      std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
      EXPECT_EQ(node->GetValueType(), row.Result);
      TTypedEvaluableDescription record;
      node->Describe(&record);
      EXPECT_STREQ(record.Text, row.Text);
      EXPECT_STREQ(record.ScriptName, row.Script);
      EXPECT_EQ(record.OperandCount, 1);
      EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
      EXPECT_EQ(record.VectorisedBatch, row.Blocks) << row.Text;
    }
  }
}

} // namespace
} // namespace Qelvane::Evaluable
