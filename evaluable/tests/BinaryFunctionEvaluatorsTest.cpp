#include "evaluable/BinaryFunctionEvaluators.h"
#include "evaluable/BinaryFunctionEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::SameBits;
using BinaryFunctionFloat3 = QelVector<float, 3>;

constexpr float BinaryFunctionInfinity = std::numeric_limits<float>::infinity();
constexpr float BinaryFunctionNaN = std::numeric_limits<float>::quiet_NaN();

TFourLaneRandomGenerator *BinaryFunctionTestGenerator(TTimeServer *server) {
  return reinterpret_cast<TFourLaneRandomGenerator *>(server);
}

class BinaryFunctionEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  void TearDown() override {
    SetTimeServerHook(nullptr, nullptr);
    TestSupport::EvaluatorNodeTest::TearDown();
  }
  // Installs a generator seeded with 0 as the random state of the time server of Drawing.
  TEvaluationContext &WithFreshGenerator() {
    Generator.Seed(0);
    SetTimeServerHook(nullptr, &BinaryFunctionTestGenerator);
    return Drawing;
  }
  template <class E>
  typename E::TResult RunSingle(typename E::TFirst a, typename E::TSecond b,
                                const TEvaluationContext *context = nullptr) {
    TAbstractTypedEvaluable *children[] = {Single(a), Single(b)};
    TTypedBinaryEvaluableWithEvaluator<E, 1> node(children, nullptr);
    typename E::TResult out{};
    node.Evaluate(&out, 1, nullptr, context != nullptr ? *context : Context);
    return out;
  }
  // n values of E's batch variant; an operand list of one value is a one-value child.
  template <class E>
  std::vector<typename E::TResult> RunBatch(std::vector<typename E::TFirst> a,
                                            std::vector<typename E::TSecond> b, std::uint32_t n,
                                            const TEvaluationContext *context = nullptr) {
    SetBatchSize(n);
    Drawing.Variabilities[TVariabilities::Particle] =
        Context.Variabilities[TVariabilities::Particle];
    TAbstractTypedEvaluable *children[] = {a.size() == 1 ? Single(a[0]) : Batch(a),
                                           b.size() == 1 ? Single(b[0]) : Batch(b)};
    TTypedBinaryEvaluableWithEvaluator<E, 0> node(children, nullptr);
    TestSupport::TAlignedOutput<typename E::TResult> out(n, {});
    node.Evaluate(out.Data(), n, nullptr, context != nullptr ? *context : Context);
    return out.Values();
  }
  template <class E> typename E::TResult RunRaw(typename E::TFirst a, typename E::TSecond b) {
    alignas(16) std::uint8_t buffer[48] = {};
    std::memcpy(buffer + 16, &a, sizeof a);
    std::memcpy(buffer + 32, &b, sizeof b);
    const std::uint32_t offsets[] = {0, 16, 32};
    TTypedBinaryEvaluableWithEvaluator<E, 1>::RawFunction(buffer, offsets, Drawing);
    typename E::TResult out;
    std::memcpy(&out, buffer, sizeof out);
    return out;
  }
  // Each case alone, through the raw function, and in batches of 7 (one at a time) and 17 (a round
  // of sixteen and one) over per-element operands, cycling the cases.
  template <class E>
  void ExpectSameOnEveryPath(const std::vector<typename E::TFirst> &a,
                             const std::vector<typename E::TSecond> &b,
                             const std::vector<typename E::TResult> &expected) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(SameBits(RunSingle<E>(a[i], b[i]), expected[i])) << "single, case " << i;
      EXPECT_TRUE(SameBits(RunRaw<E>(a[i], b[i]), expected[i])) << "raw, case " << i;
    }
    for (std::uint32_t n : {7u, 17u}) {
      std::vector<typename E::TFirst> manyA;
      std::vector<typename E::TSecond> manyB;
      for (std::uint32_t i = 0; i < n; ++i) {
        manyA.push_back(a[i % a.size()]);
        manyB.push_back(b[i % b.size()]);
      }
      const auto out = RunBatch<E>(manyA, manyB, n);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(SameBits(out[i], expected[i % expected.size()]))
            << "batch of " << n << ", value " << i;
      }
    }
  }

  TFourLaneRandomGenerator Generator;
  TEvaluationContext Drawing{reinterpret_cast<TTimeServer *>(&Generator)};
};

TEST_F(BinaryFunctionEvaluators, BatchesSplitIntoBlocksFromEightValues) {
  using E = TEvaluatorPow<float, float>;
  // Below eight values everything is the library's exact 8.
  for (float v : RunBatch<E>({2.0f, 2.0f}, {3.0f}, 7)) {
    EXPECT_EQ(v, 8.0f);
  }
  // Eight values with a one-value exponent: two blocks of the polynomial.
  for (float v : RunBatch<E>({2.0f, 2.0f}, {3.0f}, 8)) {
    EXPECT_NE(v, 8.0f);
    EXPECT_NEAR(v, 8.000004f, 2e-6f);
  }
  // Seventeen values, both batches: a round of sixteen and one library value.
  const std::vector<float> out = RunBatch<E>({2.0f, 2.0f}, {3.0f, 3.0f}, 17);
  EXPECT_NE(out[15], 8.0f);
  EXPECT_EQ(out[16], 8.0f);
  // Both operands single and a count of 0 or 1: exactly one output.
  for (std::uint32_t n : {0u, 1u}) {
    TAbstractTypedEvaluable *children[] = {Single(2.0f), Single(3.0f)};
    TTypedBinaryEvaluableWithEvaluator<E, 0> node(children, nullptr);
    TestSupport::TAlignedOutput<float> values(4, -1.0f);
    node.Evaluate(values.Data(), n, nullptr, Context);
    EXPECT_EQ(values.Values(), (std::vector<float>{8.0f, -1.0f, -1.0f, -1.0f}));
  }
}

TEST_F(BinaryFunctionEvaluators, PowAloneAndInBlocks) {
  using E = TEvaluatorPow<float, float>;
  EXPECT_EQ(RunSingle<E>(-2.0f, 3.0f), -8.0f);
  EXPECT_TRUE(std::isnan(RunSingle<E>(-8.0f, 0.33333334f)));
  EXPECT_EQ(RunSingle<E>(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(RunSingle<E>(0.0f, -1.0f), BinaryFunctionInfinity);
  EXPECT_EQ(RunRaw<E>(2.0f, 0.5f), 1.4142135f);

  const std::vector<float> a = {-2.0f, 0.0f, 2.0f, 10.0f, 1.0f, 2.0f, 2.0f,
                                0.5f,  2.0f, 1.0f, 1.0f,  1.0f, 2.0f};
  const std::vector<float> b = {2.0f,   0.0f,  3.0f, 2.0f, 10.0f, 0.5f, 200.0f,
                                200.0f, 1e10f, 1.0f, 1.0f, 1.0f,  0.0f};
  const std::vector<float> out = RunBatch<E>(a, b, 13);
  EXPECT_EQ(out[0], -2.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_NEAR(out[2], 8.000004f, 1e-6f);
  EXPECT_NEAR(out[3], 99.99644f, 2e-5f);
  EXPECT_NEAR(out[4], 1.0000017f, 2e-7f);
  EXPECT_NEAR(out[5], 1.413954f, 2e-6f);
  EXPECT_EQ(out[6], BinaryFunctionInfinity);
  EXPECT_EQ(out[7], 0.0f);
  EXPECT_EQ(out[8], 0.0f) << "z beyond the 32-bit range";
  EXPECT_EQ(out[12], 1.0f) << "a leftover takes the library";
}

TEST_F(BinaryFunctionEvaluators, DistanceOnEachOperandType) {
  ExpectSameOnEveryPath<TEvaluatorDistance<float, float>>({1.0f, -0.0f}, {-2.0f, 0.0f},
                                                          {3.0f, 0.0f});
  ExpectSameOnEveryPath<TEvaluatorDistance<std::int32_t, std::int32_t>>(
      {-5, 2147483647, 7}, {3, -1, 7}, {8, std::numeric_limits<std::int32_t>::min(), 0});
  EXPECT_TRUE(std::isnan(RunSingle<TEvaluatorDistance<float, float>>(BinaryFunctionNaN, 1.0f)));

  using E = TEvaluatorDistance<BinaryFunctionFloat3, BinaryFunctionFloat3>;
  const BinaryFunctionFloat3 p{3.0f, 4.0f, 0.0f}, o{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(RunSingle<E>(p, o), 5.0f);
  EXPECT_EQ(RunSingle<E>(p, p), 0.0f);
  // Components whose squares add to different roundings in the two orders.
  const BinaryFunctionFloat3 u{50 * 0.013f, 50 * 0.37f, 1.0f / 50}, v{0.0f, 0.0f, 0.0f};
  {
    const float dx = u.x - v.x, dy = u.y - v.y, dz = u.z - v.z;
    EXPECT_EQ(RunRaw<E>(u, v), std::sqrt((dz * dz + dy * dy) + dx * dx));
    // The remaining values of a batch add the squares in their own order.
    const std::vector<float> out = RunBatch<E>({p, p, u, u, u, u, u, u, u, u, p}, {o, p, v}, 11);
    EXPECT_NEAR(out[0], 5.0f, 5.0f * std::ldexp(1.0f, -21));
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[8], std::sqrt((dx * dx + dz * dz) + dy * dy));
    EXPECT_NE(out[8], RunSingle<E>(u, v));
    EXPECT_EQ(out[10], 0.0f);
  }
}

TEST_F(BinaryFunctionEvaluators, ShiftsAndRemainders) {
  ExpectSameOnEveryPath<TEvaluatorShr<std::int32_t, std::uint32_t>>({-8, -8, -8, 5}, {1, 32, 33, 0},
                                                                    {-4, -8, -4, 5});
  ExpectSameOnEveryPath<TEvaluatorShr<std::uint32_t, std::uint32_t>>({4294967288u}, {1},
                                                                     {2147483644u});
  ExpectSameOnEveryPath<TEvaluatorShl<std::int32_t, std::uint32_t>>(
      {1, 3}, {31, 33}, {std::numeric_limits<std::int32_t>::min(), 6});
  ExpectSameOnEveryPath<TEvaluatorShl<std::uint32_t, std::uint32_t>>({0x80000001u}, {1}, {2u});

  ExpectSameOnEveryPath<TEvaluatorMod<float, float>>(
      {-7.5f, 7.5f, 5.0f}, {2.0f, -2.0f, BinaryFunctionInfinity}, {-1.5f, 1.5f, 5.0f});
  EXPECT_TRUE(std::isnan(RunSingle<TEvaluatorMod<float, float>>(5.0f, 0.0f)));
  const BinaryFunctionFloat3 r =
      RunSingle<TEvaluatorMod<BinaryFunctionFloat3, BinaryFunctionFloat3>>({5, -5, 1}, {3, 3, 0});
  EXPECT_EQ(r.x, 2.0f);
  EXPECT_EQ(r.y, -2.0f);
  EXPECT_TRUE(std::isnan(r.z));
  ExpectSameOnEveryPath<TEvaluatorMod<std::int32_t, std::int32_t>>(
      {-7, 7, 5, std::numeric_limits<std::int32_t>::min()}, {3, -3, 0, -1}, {-1, 1, 0, 0});
}

TEST_F(BinaryFunctionEvaluators, MinAndMaxAnswerTheSecondOperandOnTiesAndNaN) {
  ExpectSameOnEveryPath<TEvaluatorMin<float, float>>({BinaryFunctionNaN, 1.0f, -0.0f, 0.0f, 2.0f},
                                                     {1.0f, BinaryFunctionNaN, 0.0f, -0.0f, 3.0f},
                                                     {1.0f, BinaryFunctionNaN, 0.0f, -0.0f, 2.0f});
  ExpectSameOnEveryPath<TEvaluatorMax<float, float>>({BinaryFunctionNaN, 1.0f, -0.0f, 0.0f, 2.0f},
                                                     {1.0f, BinaryFunctionNaN, 0.0f, -0.0f, 3.0f},
                                                     {1.0f, BinaryFunctionNaN, 0.0f, -0.0f, 3.0f});
  ExpectSameOnEveryPath<TEvaluatorMin<BinaryFunctionFloat3, BinaryFunctionFloat3>>(
      {{BinaryFunctionNaN, -0.0f, 4.0f}}, {{1.0f, 0.0f, 3.0f}}, {{1.0f, 0.0f, 3.0f}});
  ExpectSameOnEveryPath<TEvaluatorMax<BinaryFunctionFloat3, BinaryFunctionFloat3>>(
      {{1.0f, -0.0f, 4.0f}}, {{BinaryFunctionNaN, 0.0f, 3.0f}}, {{BinaryFunctionNaN, 0.0f, 4.0f}});
  ExpectSameOnEveryPath<TEvaluatorMin<std::int32_t, std::int32_t>>({-3, 4}, {2, 1}, {-3, 1});
  ExpectSameOnEveryPath<TEvaluatorMax<std::int32_t, std::int32_t>>({-3, 4}, {2, 1}, {2, 4});
}

TEST_F(BinaryFunctionEvaluators, RandomRangeDrawsTheTimeServerStreamInOutputOrder) {
  using E = TEvaluatorRandomRange<float, float>;
  TEvaluationContext &context = WithFreshGenerator();
  EXPECT_EQ(RunSingle<E>(0.0f, 1.0f, &context), 0.047542192f);
  EXPECT_EQ(RunSingle<E>(5.0f, 5.0f, &context), 5.0f);

  const float expected[] = {0.047542192f, 0.31919762f, 0.46037778f, 0.12613018f};
  WithFreshGenerator();
  const std::vector<float> block = RunBatch<E>({0.0f}, {1.0f, 1.0f}, 10, &context);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(block[i], expected[i], 1e-7f) << i;
  }
  // The batch drew ten words: the stream goes on with the eleventh.
  TFourLaneRandomGenerator reference;
  for (int i = 0; i < 10; ++i) {
    reference.NextWord();
  }
  EXPECT_EQ(Generator.NextWord(), reference.NextWord());
  // The two leftovers are one-at-a-time draws of words 9 and 10.
  TFourLaneRandomGenerator replay;
  for (int i = 0; i < 8; ++i) {
    replay.NextWord();
  }
  EXPECT_EQ(block[8], float(double(replay.NextWord()) * 0x1p-32));

  WithFreshGenerator();
  using EI = TEvaluatorRandomRange<std::int32_t, std::int32_t>;
  EXPECT_NEAR(RunRaw<EI>(1, 3), 1.0950844f, 1e-6f);
  WithFreshGenerator();
  const BinaryFunctionFloat3 v =
      RunSingle<TEvaluatorRandomRange<BinaryFunctionFloat3, BinaryFunctionFloat3>>(
          {0, 0, 0}, {1, 1, 1}, &context);
  EXPECT_EQ(v.x, expected[0]);
  EXPECT_EQ(v.y, expected[1]);
  EXPECT_EQ(v.z, expected[2]);
}

TEST_F(BinaryFunctionEvaluators, RandomRangeNodesAreVolatileAndDrawPerParticle) {
  using E = TEvaluatorRandomRange<float, float>;
  TAbstractTypedEvaluable *children[] = {Single(0.0f), Single(1.0f)};
  std::unique_ptr<TAbstractTypedEvaluable> frame(
      TTypedBinaryEvaluableWithEvaluator<E, 1>::Create(children, Level(TVariabilities::Fx)));
  using Single = TTypedBinaryEvaluableWithEvaluator<E, 1>;
  using Batch = TTypedBinaryEvaluableWithEvaluator<E, 0>;
  EXPECT_NE(dynamic_cast<Single *>(frame.get()), nullptr);
  EXPECT_TRUE(frame->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
  EXPECT_EQ(frame->GetVariability(), Level(TVariabilities::Fx));
  std::unique_ptr<TAbstractTypedEvaluable> clone(frame->Clone(Level(TVariabilities::Fx)));
  EXPECT_TRUE(clone->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));

  std::unique_ptr<TAbstractTypedEvaluable> particle(
      TTypedBinaryEvaluableWithEvaluator<E, 1>::Create(children,
                                                       Level(TVariabilities::ParticleAlways)));
  EXPECT_NE(dynamic_cast<Batch *>(particle.get()), nullptr);

  std::unique_ptr<TAbstractTypedEvaluable> pow(
      TTypedBinaryEvaluableWithEvaluator<TEvaluatorPow<float, float>, 1>::Create(
          children, Level(TVariabilities::ParticleAlways)));
  EXPECT_FALSE(pow->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
}

TEST_F(BinaryFunctionEvaluators, DotAndCrossOnEveryPath) {
  ExpectSameOnEveryPath<TEvaluatorDot>({{1, 2, 3}, {0.1f, 0.2f, 0.3f}}, {{4, 5, 6}, {3, 7, 11}},
                                       {32.0f, (0.1f * 3 + 0.2f * 7) + 0.3f * 11});
  ExpectSameOnEveryPath<TEvaluatorCross>({{1, 0, 0}, {1, 2, 3}}, {{0, 1, 0}, {4, 5, 6}},
                                         {{0, 0, 1}, {-3, 6, -3}});
}

TEST_F(BinaryFunctionEvaluators, EnvelopesAloneAndInBlocks) {
  struct Case {
    float T, P, Single, Block;
  };
  const float rise = ReciprocalEstimate(0.5f) * 0.25f;
  const float fall = (1.0f - 0.75f) * ReciprocalEstimate(0.5f);
  const auto check = [&](auto policy, const std::vector<Case> &cases) {
    using E = decltype(policy);
    std::vector<float> t, p;
    for (const Case &c : cases) {
      t.push_back(c.T);
      p.push_back(c.P);
      EXPECT_EQ(RunSingle<E>(c.T, c.P), c.Single) << c.T;
    }
    while (t.size() < 8) {
      t.push_back(t.back());
      p.push_back(p.back());
    }
    const std::vector<float> out = RunBatch<E>(t, p, std::uint32_t(t.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(out[i], cases[i].Block) << cases[i].T;
    }
  };
  check(TEvaluatorAttackDecay{}, {{0.25f, 0.5f, rise, rise},
                                  {1.25f, 0.5f, rise, rise},
                                  {0.75f, 0.5f, fall, fall},
                                  {0.0f, 0.5f, 0.0f, 0.0f},
                                  {-0.25f, 0.5f, fall, fall}});
  EXPECT_NEAR(rise, 0.5f, 1e-3f);
  EXPECT_TRUE(std::isnan(RunSingle<TEvaluatorAttackDecay>(0.0f, 0.0f)));
  check(TEvaluatorAttack{},
        {{0.25f, 0.5f, rise, rise}, {0.75f, 0.5f, 1.0f, 1.0f}, {1.25f, 0.5f, rise, 1.0f}});
  const float decayed = 1.0f - 0.25f * ReciprocalEstimate(0.5f);
  const float below = 1.0f - 0.75f * ReciprocalEstimate(0.5f);
  check(TEvaluatorDecay{},
        {{0.25f, 0.5f, 1.0f, 1.0f}, {0.75f, 0.5f, decayed, decayed}, {1.25f, 0.5f, below, 0.0f}});
  EXPECT_NEAR(below, -0.5f, 1e-3f);
}

TEST_F(BinaryFunctionEvaluators, DescribeTextsAndTheCatalogue) {
  struct Row {
    const char *Text, *Script;
    std::int32_t First, Second, Result;
    std::uint8_t Block;
  };
  const Row rows[] = {{"TEvaluatorDistance<float,float>", "distance", 5, 5, 5, 0},
                      {"TEvaluatorDistance<float3,float3>", "distance", 11, 11, 5, 1},
                      {"TEvaluatorDistance<int,int>", "distance", 2, 2, 2, 0},
                      {"TEvaluatorPow<float,float>", "pow", 5, 5, 5, 1},
                      {"TEvaluatorShr<unsigned,unsigned>", "shr", 3, 3, 3, 0},
                      {"TEvaluatorShr<int,unsigned>", "shr", 2, 3, 2, 0},
                      {"TEvaluatorShl<unsigned,unsigned>", "shl", 3, 3, 3, 0},
                      {"TEvaluatorShl<int,unsigned>", "shl", 2, 3, 2, 0},
                      {"TEvaluatorMod<float,float>", "mod", 5, 5, 5, 0},
                      {"TEvaluatorMod<float3,float3>", "mod", 11, 11, 11, 0},
                      {"TEvaluatorMod<int,int>", "mod", 2, 2, 2, 0},
                      {"TEvaluatorMin<float,float>", "min", 5, 5, 5, 1},
                      {"TEvaluatorMin<float3,float3>", "min", 11, 11, 11, 1},
                      {"TEvaluatorMin<int,int>", "min", 2, 2, 2, 0},
                      {"TEvaluatorMax<float,float>", "max", 5, 5, 5, 1},
                      {"TEvaluatorMax<float3,float3>", "max", 11, 11, 11, 1},
                      {"TEvaluatorMax<int,int>", "max", 2, 2, 2, 0},
                      {"TEvaluatorRandomRange<float,float>", "randomRange", 5, 5, 5, 1},
                      {"TEvaluatorRandomRange<float3,float3>", "randomRange", 11, 11, 11, 0},
                      {"TEvaluatorRandomRange<int,int>", "randomRange", 2, 2, 5, 1},
                      {"TEvaluatorDot", "dot", 11, 11, 5, 1},
                      {"TEvaluatorCross", "cross", 11, 11, 11, 1},
                      {"TEvaluatorAttackDecay", "AttackDecay", 5, 5, 5, 1},
                      {"TEvaluatorAttack", "Attack", 5, 5, 5, 1},
                      {"TEvaluatorDecay", "Decay", 5, 5, 5, 1}};
  const auto entries = GetBinaryFunctionEvaluatorFactories();
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    EXPECT_STREQ(e.ScriptName, rows[i].Script);
    EXPECT_EQ(e.ArgumentCodes[0], rows[i].First);
    EXPECT_EQ(e.ArgumentCodes[1], rows[i].Second);
    EXPECT_EQ(e.ResultCode, rows[i].Result);
    TAbstractTypedEvaluable *children[] = {Batch<float>({1.0f}), Batch<float>({1.0f})};
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children, nullptr));
    EXPECT_EQ(node->GetValueType(), rows[i].Result);
    TestSupport::ExpectCallDescription(*node, rows[i].Text, rows[i].Script, 2, rows[i].Block);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
