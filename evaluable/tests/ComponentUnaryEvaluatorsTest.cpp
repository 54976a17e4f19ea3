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

using ComponentUnaryEvaluators = EvaluatorNodeTest;

TEST_F(ComponentUnaryEvaluators, AbsAndSqr) {
  ExpectUnaryOnEveryPath<TEvaluator_abs<int, int>>(
      {{-5, 5}, {7, 7}, {0, 0}, {-2147483647 - 1, -2147483647 - 1}, {-1, 1}});
  ExpectUnaryOnEveryPath<TEvaluator_abs<float, float>>(
      {{-2.5f, 2.5f},
       {-0.0f, 0.0f},
       {3.0f, 3.0f},
       {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}});
  ExpectUnaryOnEveryPath<TEvaluator_abs<Vector3, Vector3>>({{{-1, 2, -0.0f}, {1, 2, 0.0f}}});
  ExpectUnaryOnEveryPath<TEvaluator_sqr<int, int>>({{65536, 0}, {-3, 9}, {46341, -2147479015}});
  ExpectUnaryOnEveryPath<TEvaluator_sqr<float, float>>({{1.5f, 2.25f}, {-3.0f, 9.0f}});
  ExpectUnaryOnEveryPath<TEvaluator_sqr<Vector3, Vector3>>({{{-1, 2, 0.5f}, {1, 4, 0.25f}}});
}

TEST_F(ComponentUnaryEvaluators, ClampsLetNaNThrough) {
  ExpectUnaryOnEveryPath<TEvaluator_saturate<float, float>>(
      {{-1.0f, 0.0f},
       {0.5f, 0.5f},
       {2.0f, 1.0f},
       {ComponentUnaryTestNaN, ComponentUnaryTestNaN},
       {-0.0f, -0.0f}});
  ExpectUnaryOnEveryPath<TEvaluator_saturate<int, int>>(
      {{-3, 0}, {0, 0}, {1, 1}, {5, 1}, {2147483647, 1}});
  ExpectUnaryOnEveryPath<TEvaluator_saturate<Vector3, Vector3>>({{{-1, 0.25f, 9}, {0, 0.25f, 1}}});
  ExpectUnaryOnEveryPath<TEvaluator_PositiveClamp<float, float>>(
      {{-1.0f, 0.0f}, {3.0f, 3.0f}, {ComponentUnaryTestNaN, ComponentUnaryTestNaN}});
  ExpectUnaryOnEveryPath<TEvaluator_PositiveClamp<int, int>>(
      {{-3, 0}, {7, 7}, {-2147483647 - 1, 0}});
  ExpectUnaryOnEveryPath<TEvaluator_PositiveClamp<Vector3, Vector3>>({{{-1, 2, -3}, {0, 2, 0}}});
}

TEST_F(ComponentUnaryEvaluators, NegateAndSignDifferOnSignedZerosInFourWideSteps) {
  ExpectUnaryOnEveryPath<TEvaluatorNeg<int, int>>({{5, -5}, {-2147483647 - 1, -2147483647 - 1}});
  ExpectUnaryOnEveryPath<TEvaluatorSigne<int, int>>({{0, -1}, {7, 1}, {-3, -1}});
  // Values that every path agrees on.
  ExpectUnaryOnEveryPath<TEvaluatorNeg<float, float>>({{2.5f, -2.5f}, {-1.0f, 1.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorSigne<float, float>>(
      {{0.0f, 1.0f}, {-2.0f, -1.0f}, {3.0f, 1.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorSigne<Vector3, Vector3>>({{{-2, 0, 5}, {-1, 1, 1}}});

  // -0 and +0: single values against a batch of 4 (one four-wide step).
  struct Case {
    float In, Single, FourWide;
  };
  const Case negate[] = {{0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}};
  const Case sign[] = {{-0.0f, 1.0f, -1.0f}, {0.0f, 1.0f, 1.0f}};
  for (const Case &c : negate) {
    EXPECT_TRUE(TestSupport::SameBits(RunUnarySingle<TEvaluatorNeg<float, float>>(c.In), c.Single));
    for (float v : RunUnaryBatch<TEvaluatorNeg<float, float>>({c.In}, 4)) {
      EXPECT_TRUE(TestSupport::SameBits(v, c.FourWide)) << "negate " << c.In;
    }
  }
  for (const Case &c : sign) {
    EXPECT_TRUE(
        TestSupport::SameBits(RunUnarySingle<TEvaluatorSigne<float, float>>(c.In), c.Single));
    for (float v : RunUnaryBatch<TEvaluatorSigne<float, float>>({c.In}, 4)) {
      EXPECT_TRUE(TestSupport::SameBits(v, c.FourWide)) << "sign " << c.In;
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
