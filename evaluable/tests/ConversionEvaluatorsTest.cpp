#include "evaluable/ConversionEvaluators.h"
#include "core/runtime/CoreStartup.h"
#include "evaluable/ConversionEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Qelvane::Evaluable {
namespace {

using ConversionEvaluators = TestSupport::EvaluatorNodeTest;
using TestSupport::SameBits;
using ConversionFloat2 = QelVector<float, 2>;
using ConversionFloat3 = QelVector<float, 3>;
using ConversionFloat4 = QelVector<float, 4>;

constexpr float ConversionNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t ConversionIntMin = std::numeric_limits<std::int32_t>::min();

TEST_F(ConversionEvaluators, FloatsTruncateToIntegersOnEveryPath) {
  ExpectUnaryOnEveryPath<TEvaluatorToI32<float>>({{2.9f, 2},
                                                  {-2.9f, -2},
                                                  {3e9f, ConversionIntMin},
                                                  {-3e9f, ConversionIntMin},
                                                  {ConversionNaN, ConversionIntMin},
                                                  {-2147483648.0f, ConversionIntMin},
                                                  {2147483520.0f, 2147483520}});
  ExpectUnaryOnEveryPath<TEvaluatorToU32<float>>(
      {{-0.5f, 0u}, {-7.0f, 0u}, {3e9f, 0u}, {7.9f, 7u}, {ConversionNaN, 0u}, {0.5f, 0u}});
  ExpectUnaryOnEveryPath<TEvaluatorToU32<std::int32_t>>({{-1, 0u}, {5, 5u}, {0, 0u}});
  ExpectUnaryOnEveryPath<TEvaluatorToI32<std::uint32_t>>({{4294967295u, -1}, {5u, 5}});
}

TEST_F(ConversionEvaluators, IntegersRoundOnceToFloatsOnEveryPath) {
  ExpectUnaryOnEveryPath<TEvaluatorToFloat<std::int32_t>>(
      {{16777217, 16777216.0f}, {-3, -3.0f}, {ConversionIntMin, -2147483648.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat<std::uint32_t>>({{4294967295u, 4294967296.0f},
                                                            {3000000000u, 3000000000.0f},
                                                            {16777217u, 16777216.0f},
                                                            {16777219u, 16777220.0f}});
  const std::vector<float> six = RunUnaryBatch<TEvaluatorToFloat<std::uint32_t>>({3000000000u}, 6);
  EXPECT_EQ(six, std::vector<float>(6, 3000000000.0f));
  ExpectUnaryOnEveryPath<TEvaluatorToFloat<float>>(
      {{-0.0f, -0.0f}, {ConversionNaN, ConversionNaN}});
}

TEST_F(ConversionEvaluators, VectorsFromScalarsAndVectorsOfTheSameSize) {
  ExpectUnaryOnEveryPath<TEvaluatorToFloat3<float>>(
      {{2.5f, {2.5f, 2.5f, 2.5f}}, {-0.0f, {-0.0f, -0.0f, -0.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat4<std::int32_t>>(
      {{-3, {-3, -3, -3, -3}}, {7, {7, 7, 7, 7}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat3<std::uint32_t>>(
      {{4294967295u, {4294967296.0f, 4294967296.0f, 4294967296.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat4<float>>({{2.0f, {2, 2, 2, 2}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat2<QelVector<int, 2>>>({{{1, -2}, {1.0f, -2.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat3<QelVector<int, 3>>>(
      {{{16777217, -1, 0}, {16777216.0f, -1.0f, 0.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat3<ConversionFloat3>>(
      {{{1, 2, 3}, {1, 2, 3}}, {{4, 5, 6}, {4, 5, 6}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat4<QelVector<int, 4>>>({{{1, 2, 3, -4}, {1, 2, 3, -4}}});
  ExpectUnaryOnEveryPath<TEvaluatorToFloat2<std::uint32_t>>({{7u, {7.0f, 7.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorToInt2<std::uint32_t>>({{4294967295u, {-1, -1}}});
  ExpectUnaryOnEveryPath<TEvaluatorToInt2<ConversionFloat2>>(
      {{{1.9f, -1.9f}, {1, -1}}, {{ConversionNaN, 3e9f}, {ConversionIntMin, ConversionIntMin}}});
  ExpectUnaryOnEveryPath<TEvaluatorToInt3<std::int32_t>>({{-5, {-5, -5, -5}}});
  ExpectUnaryOnEveryPath<TEvaluatorToInt4<std::uint32_t>>(
      {{2147483648u, {ConversionIntMin, ConversionIntMin, ConversionIntMin, ConversionIntMin}}});
}

TEST_F(ConversionEvaluators, NotNegatesAloneAndInBlocksOfBytes) {
  ExpectUnaryOnEveryPath<TEvaluatorNot>({{true, false}, {false, true}, {false, true}});
  const std::vector<bool> in = {true, false, true, true, false, false, true};
  std::vector<bool> expected;
  for (bool b : in) {
    expected.push_back(!b);
  }
  EXPECT_EQ(RunUnaryBatch<TEvaluatorNot>(std::vector<bool>(in.begin(), in.end()), 7), expected);
}

// The single-value order of CosSin written out: C = (c6·h + c2·b) + (c4·q + 1) and its sine.
ConversionFloat2 ConversionTestCosSin(float x, bool blockOrder) {
  const auto trunc = [](float v) { return float(std::int32_t(v)); };
  float t = x * 0.15915494f;
  t = t - trunc(t);
  t = t - trunc(t * 1.99999988f);
  const float a = t * 6.2831855f;
  const float b = a * a, q = b * b, h = q * b;
  float c, s;
  if (blockOrder) {
    c = ((-0.0009813046f * b + 0.03946809f) * b + -0.49658883f) * b + 1.0f;
    s = (((-0.00014913824f * b + 0.008038192f) * b + -0.16612753f) * b + 1.0f) * a;
  } else {
    c = (-0.0009813046f * h + -0.49658883f * b) + (0.03946809f * q + 1.0f);
    s = ((-0.00014913824f * h + -0.16612753f * b) + (0.008038192f * q + 1.0f)) * a;
  }
  const float d = (3.0f - (c * c + s * s)) * 0.5f;
  return {d * c, d * s};
}

TEST_F(ConversionEvaluators, CosSinAloneAndInBlocks) {
  using E = TEvaluator_CosSin;
  const std::vector<float> in = {0.0f, 0.5f, 1.5707964f, -2.0f, 100000000.0f, 3.0f, 0.5f};
  const std::vector<ConversionFloat2> block = RunUnaryBatch<E>(in, 7);
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_TRUE(SameBits(RunUnarySingle<E>(in[i]), ConversionTestCosSin(in[i], false))) << i;
    EXPECT_TRUE(SameBits(block[i], ConversionTestCosSin(in[i], i < 4))) << i;
  }
  EXPECT_TRUE(SameBits(RunUnarySingle<E>(0.0f), ConversionFloat2{1.0f, 0.0f}));
  EXPECT_TRUE(SameBits(RunUnarySingle<E>(100000000.0f), ConversionFloat2{1.0f, 0.0f}));
  const ConversionFloat2 half = RunUnarySingle<E>(0.5f);
  EXPECT_NEAR(half.x, 0.8777231f, 2e-7f);
  EXPECT_NEAR(half.y, 0.4791668f, 2e-7f);
  const ConversionFloat2 quarter = RunUnarySingle<E>(1.5707964f);
  EXPECT_NEAR(quarter.x, 0.00025968615f, 1e-8f);
  EXPECT_NEAR(quarter.y, 0.9999998f, 2e-7f);
  const ConversionFloat2 two = RunUnarySingle<E>(-2.0f);
  EXPECT_NEAR(two.x, -0.4174745f, 2e-7f);
  EXPECT_NEAR(two.y, -0.9086882f, 2e-7f);
}

// A leaf whose every evaluation makes new objects that nothing else owns.
class TConversionFreshObjectLeaf final
    : public TAparametricTypedEvaluable<refptr<RTTI::TBaseClass>> {
public:
  explicit TConversionFreshObjectLeaf(const TVariability *level)
      : TAparametricTypedEvaluable(level, false, false) {}
  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<refptr<RTTI::TBaseClass> *>(out)[i] = new RTTI::TBaseClass();
    }
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
};

// Reflected objects need the core started.
class ConversionObjectEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  static void SetUpTestSuite() {
    if (!IsCoreStarted()) {
      QelCoreStartup();
    }
  }
};

TEST_F(ConversionObjectEvaluators, RawObjectPointersNeverOutliveTheirLastOwner) {
  using E = TEvaluatorToObjectRawPtr;
  EXPECT_EQ(RunUnarySingle<E>(refptr<RTTI::TBaseClass>()), nullptr);
  refptr<RTTI::TBaseClass> kept(new RTTI::TBaseClass());
  EXPECT_EQ(RunUnarySingle<E>(kept), kept.Get());
  const std::vector<RTTI::TBaseClass *> batch =
      RunUnaryBatch<E>({kept, refptr<RTTI::TBaseClass>()}, 5);
  EXPECT_EQ(batch, (std::vector<RTTI::TBaseClass *>{kept.Get(), nullptr, kept.Get(), nullptr,
                                                    kept.Get()}));

  // Objects only the evaluation holds: null, alone and per element.
  TAbstractTypedEvaluable *fresh[] = {
      Keep(new TConversionFreshObjectLeaf(Level(TVariabilities::Frame)))};
  TTypedUnaryEvaluableWithEvaluator<E, 1> single(fresh, nullptr);
  RTTI::TBaseClass *out = kept.Get();
  single.Evaluate(&out, 1, nullptr, Context);
  EXPECT_EQ(out, nullptr);
  SetBatchSize(6);
  TAbstractTypedEvaluable *freshBatch[] = {
      Keep(new TConversionFreshObjectLeaf(Level(TVariabilities::Particle)))};
  TTypedUnaryEvaluableWithEvaluator<E, 0> many(freshBatch, nullptr);
  TestSupport::TAlignedOutput<RTTI::TBaseClass *> outs(6, kept.Get());
  many.Evaluate(outs.Data(), 6, nullptr, Context);
  EXPECT_EQ(outs.Values(), std::vector<RTTI::TBaseClass *>(6, nullptr));
}

TEST_F(ConversionEvaluators, DescribeTextsNamesAndFlags) {
  struct Row {
    const char *Name, *Text, *Script;
    std::int32_t Argument, Result;
    std::uint8_t Vectorised;
  };
  const Row rows[] = {
      {"ToInt", "TEvaluatorToI32<float>", "ToInteger", 5, 2, 1},
      {"ImplicitToInt", "TEvaluatorToI32<unsigned>", "ToInteger", 3, 2, 0},
      {"ImplicitToUnsigned", "TEvaluatorToU32<int>", "ToUnsigned", 2, 3, 0},
      {"ToFloat", "TEvaluatorToFloat<float>", "ToFloat", 5, 5, 0},
      {"ImplicitToFloat", "TEvaluatorToFloat<unsigned>", "ToFloat", 3, 5, 1},
      {"ImplicitToFloat2", "TEvaluatorToFloat2<int2>", "ToFloat2", 31, 33, 0},
      {"ToFloat3", "TEvaluatorToFloat3<float3>", "ToFloat3", 11, 11, 1},
      {"ImplicitToFloat3", "TEvaluatorToFloat3<int3>", "ToFloat3", 14, 11, 0},
      {"ImplicitToFloat4", "TEvaluatorToFloat4<float>", "ToFloat4", 5, 12, 1},
      {"ImplicitToFloat4", "TEvaluatorToFloat4<float>", "ToFloat4", 32, 12, 0},
      {"ToFloat4", "TEvaluatorToFloat4<float4>", "ToFloat4", 12, 12, 0},
      {"ImplicitToInt2", "TEvaluatorToInt2<float2>", "ToInt2", 33, 31, 0},
      {"ImplicitToInt4", "TEvaluatorToInt4<unsigned>", "ToInt4", 3, 32, 0},
      {"ToString", "TEvaluatorToString<ewstring>", "ToString", 8, 7, 0},
      {"ImplicitToEstring", "TEvaluatorToString<TFileName>", "ToString", 28, 7, 0},
      {"ImplicitToEwstring", "TEvaluatorToWString<estring>", "ToWString", 7, 8, 0},
      {"ImplicitToEwstring", "TEvaluatorToWString<int3>", "ToWString", 14, 8, 0},
      {"ToFileName", "TEvaluatorToFileName<estring>", "ToFileName", 7, 28, 0},
      {"ImplicitToTFileName", "TEvaluatorToFileName<ewstring>", "ToFileName", 8, 28, 0},
      {"ImplicitToTBaseClass*", "TEvaluatorToObjectRawPtr", "ToObjectRawPtr", 9, 35, 0},
      {"not", "TEvaluatorNot", "not", 0, 0, 1},
      {"CosSin", "TEvaluator_CosSin", "CosSin", 5, 33, 1}};
  const auto entries = GetConversionEvaluatorFactories();
  EXPECT_EQ(entries.Count, 86u);
  for (const Row &row : rows) {
    const TEvaluatorFactoryEntry *found = nullptr;
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      const TEvaluatorFactoryEntry &e = entries.Items[i];
      if (std::string(e.ScriptName) == row.Name && e.ArgumentCodes[0] == row.Argument) {
        found = &e;
      }
    }
    ASSERT_NE(found, nullptr) << row.Name << " " << row.Argument;
    EXPECT_EQ(found->ResultCode, row.Result) << row.Text;
    TAbstractTypedEvaluable *child[] = {Batch<float>({1.0f})};
    std::unique_ptr<TAbstractTypedEvaluable> node(found->Create(child, nullptr));
    EXPECT_EQ(node->GetValueType(), row.Result);
    TestSupport::ExpectCallDescription(*node, row.Text, row.Script, 1, row.Vectorised);
  }
  // Implicit names never reach the identity conversions.
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    if (std::string(e.ScriptName).rfind("Implicit", 0) == 0) {
      EXPECT_NE(e.ArgumentCodes[0], e.ResultCode) << e.ScriptName;
    }
  }
}

} // namespace
} // namespace Qelvane::Evaluable
