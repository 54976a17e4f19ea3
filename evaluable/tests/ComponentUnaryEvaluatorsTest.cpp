#include "evaluable/ComponentUnaryEvaluators.h"
#include "evaluable/ComponentUnaryEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::EvaluatorNodeTest;

constexpr float ComponentUnaryTestNaN = std::numeric_limits<float>::quiet_NaN();

template <class T> bool SameComponentUnaryBits(const T &a, const T &b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class ComponentUnaryEvaluators : public EvaluatorNodeTest {
protected:
  // Every case through the single-value node, the raw function and batches of 1, 3, 5 and 17
  // values (blocks, rounds and single values), cycling through the cases.
  template <class E>
  void ExpectOnEveryPath(
      const std::vector<std::pair<typename E::TArgument, typename E::TResult>> &cases) {
    using O = typename E::TArgument;
    using R = typename E::TResult;
    std::vector<O> inputs;
    for (const auto &[in, expected] : cases) {
      inputs.push_back(in);
      TAbstractTypedEvaluable *child[] = {Single(in)};
      TTypedUnaryEvaluableWithEvaluator<E, 1> node(child, nullptr);
      R single{};
      node.Evaluate(&single, 1, nullptr, Context);
      EXPECT_TRUE(SameComponentUnaryBits(single, expected)) << "single, case " << inputs.size();
      alignas(16) std::uint8_t buffer[32] = {};
      std::memcpy(buffer + 16, &in, sizeof in);
      const std::uint32_t offsets[] = {0, 16};
      TTypedUnaryEvaluableWithEvaluator<E, 1>::RawFunction(buffer, offsets, Context);
      EXPECT_TRUE(SameComponentUnaryBits(*reinterpret_cast<R *>(buffer), expected)) << "raw";
    }
    for (std::uint32_t n : {1u, 3u, 5u, 17u}) {
      SetBatchSize(n);
      TAbstractTypedEvaluable *child[] = {Batch(inputs)};
      TTypedUnaryEvaluableWithEvaluator<E, 0> node(child, nullptr);
      TestSupport::TAlignedOutput<R> out(n, R{});
      node.Evaluate(out.Data(), n, nullptr, Context);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(SameComponentUnaryBits(out.Data()[i], cases[i % cases.size()].second))
            << "batch of " << n << ", value " << i;
      }
    }
  }
};

TEST_F(ComponentUnaryEvaluators, AbsAndSqr) {
  ExpectOnEveryPath<TEvaluator_abs<int, int>>(
      {{-5, 5}, {7, 7}, {0, 0}, {-2147483647 - 1, -2147483647 - 1}, {-1, 1}});
  ExpectOnEveryPath<TEvaluator_abs<float, float>>(
      {{-2.5f, 2.5f},
       {-0.0f, 0.0f},
       {3.0f, 3.0f},
       {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}});
  ExpectOnEveryPath<TEvaluator_abs<Vector3, Vector3>>({{{-1, 2, -0.0f}, {1, 2, 0.0f}}});
  ExpectOnEveryPath<TEvaluator_sqr<int, int>>({{65536, 0}, {-3, 9}, {46341, -2147479015}});
  ExpectOnEveryPath<TEvaluator_sqr<float, float>>({{1.5f, 2.25f}, {-3.0f, 9.0f}});
  ExpectOnEveryPath<TEvaluator_sqr<Vector3, Vector3>>({{{-1, 2, 0.5f}, {1, 4, 0.25f}}});
}

TEST_F(ComponentUnaryEvaluators, ClampsLetNaNThrough) {
  ExpectOnEveryPath<TEvaluator_saturate<float, float>>(
      {{-1.0f, 0.0f},
       {0.5f, 0.5f},
       {2.0f, 1.0f},
       {ComponentUnaryTestNaN, ComponentUnaryTestNaN},
       {-0.0f, -0.0f}});
  ExpectOnEveryPath<TEvaluator_saturate<int, int>>(
      {{-3, 0}, {0, 0}, {1, 1}, {5, 1}, {2147483647, 1}});
  ExpectOnEveryPath<TEvaluator_saturate<Vector3, Vector3>>({{{-1, 0.25f, 9}, {0, 0.25f, 1}}});
  ExpectOnEveryPath<TEvaluator_PositiveClamp<float, float>>(
      {{-1.0f, 0.0f}, {3.0f, 3.0f}, {ComponentUnaryTestNaN, ComponentUnaryTestNaN}});
  ExpectOnEveryPath<TEvaluator_PositiveClamp<int, int>>({{-3, 0}, {7, 7}, {-2147483647 - 1, 0}});
  ExpectOnEveryPath<TEvaluator_PositiveClamp<Vector3, Vector3>>({{{-1, 2, -3}, {0, 2, 0}}});
}

TEST_F(ComponentUnaryEvaluators, NegateAndSignDifferOnSignedZerosInFourWideSteps) {
  ExpectOnEveryPath<TEvaluatorNeg<int, int>>({{5, -5}, {-2147483647 - 1, -2147483647 - 1}});
  ExpectOnEveryPath<TEvaluatorSigne<int, int>>({{0, -1}, {7, 1}, {-3, -1}});
  // Values that every path agrees on.
  ExpectOnEveryPath<TEvaluatorNeg<float, float>>({{2.5f, -2.5f}, {-1.0f, 1.0f}});
  ExpectOnEveryPath<TEvaluatorSigne<float, float>>({{0.0f, 1.0f}, {-2.0f, -1.0f}, {3.0f, 1.0f}});
  ExpectOnEveryPath<TEvaluatorSigne<Vector3, Vector3>>({{{-2, 0, 5}, {-1, 1, 1}}});

  // -0 and +0: single values against a batch of 4 (one four-wide step).
  struct Case {
    float In, Single, FourWide;
  };
  const Case negate[] = {{0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}};
  const Case sign[] = {{-0.0f, 1.0f, -1.0f}, {0.0f, 1.0f, 1.0f}};
  SetBatchSize(4);
  for (int which = 0; which < 2; ++which) {
    for (const Case &c : which == 0 ? negate : sign) {
      TAbstractTypedEvaluable *one[] = {Single(c.In)};
      TAbstractTypedEvaluable *four[] = {Batch<float>({c.In})};
      std::unique_ptr<TAbstractTypedEvaluable> single, batch;
      if (which == 0) {
        single.reset(
            new TTypedUnaryEvaluableWithEvaluator<TEvaluatorNeg<float, float>, 1>(one, nullptr));
        batch.reset(
            new TTypedUnaryEvaluableWithEvaluator<TEvaluatorNeg<float, float>, 0>(four, nullptr));
      } else {
        single.reset(
            new TTypedUnaryEvaluableWithEvaluator<TEvaluatorSigne<float, float>, 1>(one, nullptr));
        batch.reset(
            new TTypedUnaryEvaluableWithEvaluator<TEvaluatorSigne<float, float>, 0>(four, nullptr));
      }
      float value = 7.0f;
      single->Evaluate(&value, 1, nullptr, Context);
      EXPECT_TRUE(SameComponentUnaryBits(value, c.Single)) << which << " " << c.In;
      TestSupport::TAlignedOutput<float> out(4, 7.0f);
      batch->Evaluate(out.Data(), 4, nullptr, Context);
      for (float v : out.Values()) {
        EXPECT_TRUE(SameComponentUnaryBits(v, c.FourWide)) << which << " " << c.In;
      }
    }
  }
  // A NaN float3 component has sign -1, a NaN float +1 (one-value forms).
  EXPECT_EQ((TEvaluatorSigne<Vector3, Vector3>::Apply({ComponentUnaryTestNaN, 1, -1})),
            (Vector3{-1, 1, -1}));
  EXPECT_EQ((TEvaluatorSigne<float, float>::Apply(ComponentUnaryTestNaN)), 1.0f);
}

TEST_F(ComponentUnaryEvaluators, DescribeTextsAndTheCatalogue) {
  const auto entries = GetComponentUnaryEvaluatorFactories();
  ASSERT_EQ(entries.Count, 18u);
  const char *names[] = {"TEvaluator_abs", "TEvaluatorNeg",       "TEvaluatorSigne",
                         "TEvaluator_sqr", "TEvaluator_saturate", "TEvaluator_PositiveClamp"};
  const char *scripts[] = {"abs", "negate", "sign", "sqr", "saturate", "PositiveClamp"};
  const char *types[] = {"float,float", "int,int", "float3,float3"};
  const std::int32_t codes[] = {5, 2, 11};
  for (std::uint32_t f = 0; f < 6; ++f) {
    for (std::uint32_t t = 0; t < 3; ++t) {
      const TEvaluatorFactoryEntry &e = entries.Items[f * 3 + t];
      EXPECT_STREQ(e.ScriptName, scripts[f]);
      EXPECT_EQ(e.ArgumentCount, 1u);
      EXPECT_EQ(e.ArgumentCodes[0], codes[t]);
      EXPECT_EQ(e.ResultCode, codes[t]);
      TAbstractTypedEvaluable *child[] = {Single(1.0f)};
      std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(child, nullptr));
      EXPECT_EQ(node->GetValueType(), codes[t]);
      TTypedEvaluableDescription record;
      node->Describe(&record);
      EXPECT_EQ(record.Text, std::string(names[f]) + "<" + types[t] + ">");
      EXPECT_STREQ(record.ScriptName, scripts[f]);
      EXPECT_EQ(record.OperandCount, 1);
      EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
      // Only the int negation has no four-wide form.
      EXPECT_EQ(record.VectorisedBatch, f == 1 && t == 1 ? 0 : 1);
    }
  }
}

} // namespace
} // namespace Qelvane::Evaluable
