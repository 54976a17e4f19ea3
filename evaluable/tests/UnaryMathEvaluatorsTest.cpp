#include "evaluable/UnaryMathEvaluators.h"
#include "evaluable/UnaryMathEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace Qelvane::Evaluable {
namespace {

using UnaryMathEvaluators = TestSupport::EvaluatorNodeTest;
using TestSupport::SameBits;
using UnaryMathFloat3 = QelVector<float, 3>;

constexpr float UnaryMathInfinity = std::numeric_limits<float>::infinity();
constexpr float UnaryMathNaN = std::numeric_limits<float>::quiet_NaN();

// The block formula of log written out in scalar arithmetic, in the order it is defined.
float UnaryMathTestBlockLog(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const float e = float(std::int32_t((bits & 0x7F800000u) >> 23) - 127);
  const float m = std::bit_cast<float>((bits & 0x807FFFFFu) | 0x3F800000u);
  float p =
      ((((0.04400469f * m + -0.41034248f) * m + 1.6136672f) * m + -3.526764f) * m + 5.075613f) * m +
      -2.7961783f;
  return (p + e) * 0.6931472f;
}

// The block formula of exp for arguments whose exponent stays in range.
float UnaryMathTestBlockExp(float x) {
  const float t = x * 1.442695f;
  const float k = std::nearbyint(t);
  const float f = t - k;
  const float p = ((((0.0018952115f * f + 0.0089484425f) * f + 0.055858567f) * f + 0.2401442f) * f +
                   0.69315356f) *
                      f +
                  1.0f;
  return p * std::ldexp(1.0f, int(k));
}

TEST_F(UnaryMathEvaluators, LogBlocksUseThePolynomialAndTheRestTheLibrary) {
  using E = TEvaluator_log<float, float>;
  const std::vector<float> in = {0.0f, -0.0f, -1.0f, UnaryMathInfinity, 1.0f, 2.5f};
  const std::vector<float> out = RunUnaryBatch<E>(in, 6);
  const float about[] = {-88.02969f, -97.364006f, -9.334315f, 88.72284f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SameBits(out[i], UnaryMathTestBlockLog(in[i]))) << i;
    EXPECT_NEAR(out[i], about[i], 1e-4f) << i;
  }
  EXPECT_EQ(out[4], 0.0f);
  EXPECT_EQ(out[5], float(std::log(2.5)));
  EXPECT_NEAR(RunUnaryBatch<E>({1.0f}, 4)[0], 1.6525917e-07f, 1e-12f);

  // Three values are all library values; the single path gives -inf and NaN.
  const std::vector<float> three = RunUnaryBatch<E>({0.0f, -1.0f, 1.0f}, 3);
  EXPECT_EQ(three[0], -UnaryMathInfinity);
  EXPECT_TRUE(std::isnan(three[1]));
  EXPECT_EQ(three[2], 0.0f);
  EXPECT_EQ(RunUnarySingle<E>(0.0f), -UnaryMathInfinity);
  EXPECT_TRUE(std::isnan(RunUnarySingle<E>(-1.0f)));
  // An int argument is converted first, on every path.
  using EI = TEvaluator_log<float, std::int32_t>;
  EXPECT_EQ(RunUnarySingle<EI>(8), float(std::log(8.0)));
  EXPECT_TRUE(SameBits(RunUnaryBatch<EI>({8}, 4)[3], UnaryMathTestBlockLog(8.0f)));
}

TEST_F(UnaryMathEvaluators, ExpTablePathLibraryPathAndBlocks) {
  using E = TEvaluator_exp<float, float>;
  EXPECT_EQ(RunUnarySingle<E>(-1.0f), 0.36787945f);
  EXPECT_EQ(RunUnarySingle<E>(0.0f), 1.0f);
  EXPECT_EQ(RunUnarySingle<E>(1.0f), float(std::exp(1.0)));
  EXPECT_NEAR(RunUnarySingle<E>(88.5f), 2.7e38f, 0.05e38f);
  EXPECT_NEAR(RunUnarySingle<E>(-21.5f), 4.850423e-10f, 1e-15f);
  EXPECT_TRUE(std::isnan(RunUnarySingle<E>(UnaryMathNaN)));
  // -21.5: k = 21, f = 0.5 through the cubic.
  const float f = 0.5f;
  const float q = ((0.46472737f - f * 0.10278478f) * f - 0.99406177f) * f + 1.0f;
  EXPECT_EQ(RunUnarySingle<E>(-21.5f), q * 8e-10f);
  using EI = TEvaluator_exp<float, std::int32_t>;
  EXPECT_EQ(RunUnarySingle<EI>(-3), 0.049787067f);
  // Below the table the blocks' form: tiny, positive, and 0 far below.
  const float below = RunUnarySingle<E>(-30.0f);
  EXPECT_GT(below, 0.0f);
  EXPECT_NEAR(below, float(std::exp(-30.0)), 1e-15f);
  EXPECT_EQ(RunUnarySingle<E>(-100.0f), 0.0f);

  const std::vector<float> in = {
      -1.0f, 0.0f, 1.0f, 88.5f, UnaryMathNaN, -UnaryMathInfinity, UnaryMathInfinity, -87.0f};
  const std::vector<float> out = RunUnaryBatch<E>(in, 8);
  EXPECT_TRUE(SameBits(out[0], UnaryMathTestBlockExp(-1.0f)));
  EXPECT_NEAR(out[0], 0.36783642f, 1e-7f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_NEAR(out[2], 2.718282f, 1e-5f);
  EXPECT_EQ(out[3], UnaryMathInfinity);
  EXPECT_EQ(out[4], 0.0f);
  EXPECT_EQ(out[5], 0.0f);
  EXPECT_EQ(out[6], UnaryMathInfinity);
  EXPECT_TRUE(SameBits(out[7], UnaryMathTestBlockExp(-87.0f)));
}

TEST_F(UnaryMathEvaluators, SquareRootsAndReciprocalsOnEveryPath) {
  const float subnormal = std::numeric_limits<float>::denorm_min();
  // sqrt is the same formula on every path.
  ExpectUnaryOnEveryPath<TEvaluator_sqrt<float, float>>(
      {{0.0f, 0.0f}, {-0.0f, -0.0f}, {-4.0f, -0.0f}, {subnormal, UnaryMathInfinity}});
  using S = TEvaluator_sqrt<float, float>;
  for (float infinity : {UnaryMathInfinity, -UnaryMathInfinity}) {
    EXPECT_TRUE(std::isnan(RunUnarySingle<S>(infinity)));
    EXPECT_TRUE(std::isnan(RunUnaryBatch<S>({infinity}, 4)[1]));
  }
  EXPECT_NEAR(RunUnarySingle<S>(16.0f), 4.0f, 4.0f * 1.5f / 4096.0f);
  EXPECT_TRUE(std::isnan(RunUnarySingle<S>(UnaryMathNaN)));

  using R = TEvaluator_rsqrt<float, float>;
  EXPECT_NEAR(RunUnarySingle<R>(4.0f), 0.5f, 0.5f * 1.5f / 4096.0f);
  EXPECT_EQ(RunUnarySingle<R>(0.0f), UnaryMathInfinity);
  EXPECT_TRUE(std::isnan(RunUnarySingle<R>(-2.0f)));

  using C = TEvaluator_rcp<float, float>;
  EXPECT_EQ(RunUnarySingle<C>(0.0f), UnaryMathInfinity);
  EXPECT_NEAR(RunUnarySingle<C>(3.0f), 1.0f / 3.0f, 1.5f / 4096.0f / 3.0f);

  using G = TEvaluator_GoodPrecisionRcp<float, float>;
  for (float x : {0.0f, UnaryMathInfinity, -UnaryMathInfinity}) {
    EXPECT_TRUE(std::isnan(RunUnarySingle<G>(x))) << x;
    EXPECT_TRUE(std::isnan(RunUnaryBatch<G>({x}, 4)[0])) << x;
  }
  const float third = RunUnarySingle<G>(3.0f);
  EXPECT_NEAR(third, 1.0f / 3.0f, (1.0f / 3.0f) * std::ldexp(1.0f, -21));
  EXPECT_NE(RunUnarySingle<C>(3.0f), third);
  EXPECT_EQ(RunUnaryBatch<G>({3.0f}, 4)[2], third);
  using GI = TEvaluator_GoodPrecisionRcp<float, std::int32_t>;
  EXPECT_EQ(RunUnarySingle<GI>(3), third);
}

TEST_F(UnaryMathEvaluators, VectorReciprocalsDivideAloneAndEstimateInBlocks) {
  using E = TEvaluator_rcp<UnaryMathFloat3, UnaryMathFloat3>;
  const UnaryMathFloat3 v{2.0f, 0.0f, -4.0f};
  const UnaryMathFloat3 exact{0.5f, UnaryMathInfinity, -0.25f};
  EXPECT_TRUE(SameBits(RunUnarySingle<E>(v), exact));
  const std::vector<UnaryMathFloat3> out = RunUnaryBatch<E>({v, {3.0f, 5.0f, 7.0f}}, 5);
  EXPECT_TRUE(SameBits(out[1], UnaryMathFloat3{ReciprocalEstimate(3.0f), ReciprocalEstimate(5.0f),
                                               ReciprocalEstimate(7.0f)}));
  EXPECT_TRUE(SameBits(out[4], exact)) << "the leftover divides";

  using G = TEvaluator_GoodPrecisionRcp<UnaryMathFloat3, UnaryMathFloat3>;
  const UnaryMathFloat3 three{3.0f, 3.0f, 3.0f};
  EXPECT_EQ(RunUnarySingle<G>(three).y, 1.0f / 3.0f);
  const float refined = RunUnarySingle<TEvaluator_GoodPrecisionRcp<float, float>>(3.0f);
  EXPECT_EQ(RunUnaryBatch<G>({three}, 4)[3].z, refined);
}

TEST_F(UnaryMathEvaluators, CeilAndFloorOnEveryPath) {
  const float negativeSubnormal = -std::numeric_limits<float>::denorm_min();
  ExpectUnaryOnEveryPath<TEvaluator_floor<float, float>>({{2.5f, 2.0f},
                                                          {-0.5f, -1.0f},
                                                          {-1.5f, -2.0f},
                                                          {3.0f, 3.0f},
                                                          {-0.0f, 0.0f},
                                                          {negativeSubnormal, -1.0f},
                                                          {UnaryMathInfinity, UnaryMathInfinity},
                                                          {-UnaryMathInfinity, -UnaryMathInfinity},
                                                          {1e10f, 1e10f},
                                                          {-8388607.5f, -8388608.0f}});
  EXPECT_TRUE(std::isnan(RunUnarySingle<TEvaluator_floor<float, float>>(UnaryMathNaN)));
  ExpectUnaryOnEveryPath<TEvaluator_ceil<float, float>>(
      {{-0.5f, -0.0f}, {2.1f, 3.0f}, {-2.5f, -2.0f}, {4.0f, 4.0f}});
  EXPECT_TRUE(std::isnan(RunUnarySingle<TEvaluator_ceil<float, float>>(UnaryMathNaN)));
  ExpectUnaryOnEveryPath<TEvaluator_floor<UnaryMathFloat3, UnaryMathFloat3>>(
      {{{2.5f, -0.5f, -0.0f}, {2.0f, -1.0f, 0.0f}}});
  ExpectUnaryOnEveryPath<TEvaluator_ceil<UnaryMathFloat3, UnaryMathFloat3>>(
      {{{2.5f, -0.5f, 7.0f}, {3.0f, -0.0f, 7.0f}}});
}

TEST_F(UnaryMathEvaluators, DescribeTextsAndTheCatalogue) {
  struct Row {
    const char *Text, *Script;
    std::int32_t Argument, Result;
    std::uint8_t Vectorised;
  };
  const Row rows[] = {{"TEvaluator_log<float,float>", "log", 5, 5, 1},
                      {"TEvaluator_log<float,int>", "log", 2, 5, 1},
                      {"TEvaluator_sqrt<float,float>", "sqrt", 5, 5, 1},
                      {"TEvaluator_sqrt<float,int>", "sqrt", 2, 5, 1},
                      {"TEvaluator_rcp<float,float>", "rcp", 5, 5, 1},
                      {"TEvaluator_rcp<float,int>", "rcp", 2, 5, 1},
                      {"TEvaluator_rcp<float3,float3>", "rcp", 11, 11, 1},
                      {"TEvaluator_GoodPrecisionRcp<float,float>", "GoodPrecisionRcp", 5, 5, 1},
                      {"TEvaluator_GoodPrecisionRcp<float,int>", "GoodPrecisionRcp", 2, 5, 1},
                      {"TEvaluator_GoodPrecisionRcp<float3,float3>", "GoodPrecisionRcp", 11, 11, 1},
                      {"TEvaluator_rsqrt<float,float>", "rsqrt", 5, 5, 1},
                      {"TEvaluator_rsqrt<float,int>", "rsqrt", 2, 5, 1},
                      {"TEvaluator_exp<float,float>", "exp", 5, 5, 1},
                      {"TEvaluator_exp<float,int>", "exp", 2, 5, 1},
                      {"TEvaluator_ceil<float,float>", "ceil", 5, 5, 0},
                      {"TEvaluator_ceil<float3,float3>", "ceil", 11, 11, 0},
                      {"TEvaluator_floor<float,float>", "floor", 5, 5, 0},
                      {"TEvaluator_floor<float3,float3>", "floor", 11, 11, 0}};
  const auto entries = GetUnaryMathEvaluatorFactories();
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    EXPECT_STREQ(e.ScriptName, rows[i].Script);
    EXPECT_EQ(e.ArgumentCodes[0], rows[i].Argument);
    EXPECT_EQ(e.ResultCode, rows[i].Result);
    TAbstractTypedEvaluable *child[] = {Batch<float>({1.0f})};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(child, nullptr));
    EXPECT_EQ(node->GetValueType(), rows[i].Result);
    TestSupport::ExpectCallDescription(*node, rows[i].Text, rows[i].Script, 1, rows[i].Vectorised);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
