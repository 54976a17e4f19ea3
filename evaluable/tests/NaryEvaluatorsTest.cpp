#include "evaluable/NaryEvaluators.h"
#include "evaluable/NaryEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane::Evaluable {
namespace {

using NaryEvaluators = TestSupport::EvaluatorNodeTest;
using TestSupport::SameBits;
using NaryFloat3 = QelVector<float, 3>;
using TGenFloat3Single = TTypedTernaryEvaluableWithEvaluator<TEvaluatorGenFloat3, 1>;
using TGenFloat3Batch = TTypedTernaryEvaluableWithEvaluator<TEvaluatorGenFloat3, 0>;

// A one-value leaf that counts its evaluations.
class TNaryCountingLeaf final : public TAparametricTypedEvaluable<float> {
public:
  TNaryCountingLeaf(const TVariability *level, float value)
      : TAparametricTypedEvaluable<float>(level, false, false), Value(value) {}
  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    ++Evaluations;
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<float *>(out)[i] = Value;
    }
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
  float Value;
  mutable int Evaluations = 0;
};

TEST_F(NaryEvaluators, ToFloat3OfOneValueChildrenFillsEveryOutputAskedFor) {
  TAbstractTypedEvaluable *children[] = {Single(1.0f), Single(-2.0f), Single(3.5f)};
  std::unique_ptr<TAbstractTypedEvaluable> node(TGenFloat3Single::Create(children, nullptr));
  ASSERT_NE(dynamic_cast<TGenFloat3Single *>(node.get()), nullptr);
  EXPECT_EQ(node->GetValueType(), 11);
  TestSupport::TAlignedOutput<NaryFloat3> out(4, {9, 9, 9});
  node->Evaluate(out.Data(), 3, nullptr, Context);
  const NaryFloat3 v{1.0f, -2.0f, 3.5f}, untouched{9, 9, 9};
  EXPECT_TRUE(SameBits(out.Values()[0], v) && SameBits(out.Values()[2], v));
  EXPECT_TRUE(SameBits(out.Values()[3], untouched));
  TestSupport::TAlignedOutput<NaryFloat3> none(1, untouched);
  node->Evaluate(none.Data(), 0, nullptr, Context);
  EXPECT_TRUE(SameBits(none.Values()[0], untouched));

  alignas(16) float slots[8] = {0, 0, 0, 0, 4.0f, 5.0f, 6.0f, 0};
  const std::uint32_t offsets[] = {0, 16, 20, 24};
  TGenFloat3Single::RawFunction(reinterpret_cast<std::uint8_t *>(slots), offsets, Context);
  EXPECT_EQ(slots[0], 4.0f);
  EXPECT_EQ(slots[1], 5.0f);
  EXPECT_EQ(slots[2], 6.0f);
}

TEST_F(NaryEvaluators, ToFloat3BatchesBroadcastOneValueChildren) {
  for (std::uint32_t n : {10u, 5u, 17u}) {
    SetBatchSize(n);
    std::vector<float> xs;
    for (std::uint32_t i = 0; i < n; ++i) {
      xs.push_back(float(i) + 0.5f);
    }
    TAbstractTypedEvaluable *children[] = {Batch(xs), Single(7.0f), Single(-0.0f)};
    std::unique_ptr<TAbstractTypedEvaluable> node(TGenFloat3Single::Create(children, nullptr));
    ASSERT_NE(dynamic_cast<TGenFloat3Batch *>(node.get()), nullptr);
    TestSupport::TAlignedOutput<NaryFloat3> out(n, {});
    node->Evaluate(out.Data(), n, nullptr, Context);
    const std::vector<NaryFloat3> values = out.Values();
    for (std::uint32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(SameBits(values[i], NaryFloat3{xs[i], 7.0f, -0.0f})) << n << ": " << i;
    }
  }
  // All three children one value and a count of 0: one value.
  TAbstractTypedEvaluable *singles[] = {Single(1.0f), Single(2.0f), Single(3.0f)};
  TGenFloat3Batch node(singles, nullptr);
  TestSupport::TAlignedOutput<NaryFloat3> out(2, {9, 9, 9});
  node.Evaluate(out.Data(), 0, nullptr, Context);
  EXPECT_TRUE(SameBits(out.Values()[0], NaryFloat3{1, 2, 3}));
  EXPECT_TRUE(SameBits(out.Values()[1], NaryFloat3{9, 9, 9}));
}

TEST_F(NaryEvaluators, ParametersMarkedConstantAreNotEvaluated) {
  auto *a = static_cast<TNaryCountingLeaf *>(
      Keep(new TNaryCountingLeaf(Level(TVariabilities::Frame), 1.0f)));
  auto *b = static_cast<TNaryCountingLeaf *>(
      Keep(new TNaryCountingLeaf(Level(TVariabilities::Frame), 2.0f)));
  auto *c = static_cast<TNaryCountingLeaf *>(
      Keep(new TNaryCountingLeaf(Level(TVariabilities::Frame), 3.0f)));
  TAbstractTypedEvaluable *children[] = {a, b, c};
  TMiniConstantBufferForNAryParameter<float, 3> constants;
  constants.Mask = 5;
  constants.Values[0] = 10.0f;
  constants.Values[1] = 20.0f;
  constants.Values[2] = 30.0f;
  float p[3] = {};
  TNAryEvaluatorHelper3<float>::EvaluateParameters(p, children, Context, &constants);
  EXPECT_EQ(p[0], 10.0f);
  EXPECT_EQ(p[1], 2.0f);
  EXPECT_EQ(p[2], 30.0f);
  EXPECT_EQ(a->Evaluations, 0);
  EXPECT_EQ(b->Evaluations, 1);
  EXPECT_EQ(c->Evaluations, 0);
  TNAryEvaluatorHelper3<float>::EvaluateParameters(p, children, Context, nullptr);
  EXPECT_EQ(p[0], 1.0f);
  EXPECT_EQ(a->Evaluations + b->Evaluations + c->Evaluations, 4);
}

TEST_F(NaryEvaluators, ToVectorCopiesItsComponents) {
  TAbstractTypedEvaluable *ints[] = {Single<std::int32_t>(1), Single<std::int32_t>(2),
                                     Single<std::int32_t>(3)};
  std::unique_ptr<TAbstractTypedEvaluable> int3(
      TTypedNAryEvaluableWithEvaluator<TEvaluatorToVector<std::int32_t, 3>>::Create(ints, nullptr));
  QelVector<int, 3> v{};
  int3->Evaluate(&v, 1, nullptr, Context);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  EXPECT_EQ(int3->GetValueType(), 14);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  TAbstractTypedEvaluable *floats[] = {Single(1.5f), Single(nan), Single(-2.0f), Single(4.0f)};
  using TFloat4 = TTypedNAryEvaluableWithEvaluator<TEvaluatorToVector<float, 4>>;
  TFloat4 float4(floats, nullptr);
  std::unique_ptr<TAbstractTypedEvaluable> clone(float4.Clone(nullptr));
  for (const TAbstractTypedEvaluable *node :
       {static_cast<TAbstractTypedEvaluable *>(&float4), clone.get()}) {
    QelVector<float, 4> f{};
    node->Evaluate(&f, 1, nullptr, Context);
    EXPECT_EQ(f.x, 1.5f);
    EXPECT_TRUE(std::isnan(f.y));
    EXPECT_EQ(f.z, -2.0f);
    EXPECT_EQ(f.w, 4.0f);
  }
  TTypedEvaluableDescription record;
  float4.Describe(&record);
  EXPECT_STREQ(record.Text, "TEvaluatorToVector<float,4>");
  EXPECT_EQ(record.OperandCount, 4);
}

TEST_F(NaryEvaluators, ToVectorOverPerElementChildrenFillsEveryOutput) {
  SetBatchSize(6);
  TAbstractTypedEvaluable *children[] = {Batch<float>({1, 2, 3, 4, 5, 6}), Single(-1.0f)};
  TTypedNAryEvaluableWithEvaluator<TEvaluatorToVector<float, 2>> node(children, nullptr);
  EXPECT_EQ(node.GetVariability(), Level(TVariabilities::Particle));
  TestSupport::TAlignedOutput<QelVector<float, 2>> out(6, {});
  node.Evaluate(out.Data(), 6, nullptr, Context);
  const auto values = out.Values();
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(values[i].x, float(i + 1));
    EXPECT_EQ(values[i].y, -1.0f);
  }
}

TEST_F(NaryEvaluators, DescribeTextsAndTheCatalogue) {
  struct Row {
    const char *Text;
    std::uint32_t Arity;
    std::int32_t Argument, Result;
  };
  const Row rows[] = {
      {"TEvaluatorGenFloat3", 3, 5, 11},         {"TEvaluatorToVector<float,2>", 2, 5, 33},
      {"TEvaluatorToVector<float,3>", 3, 5, 11}, {"TEvaluatorToVector<float,4>", 4, 5, 12},
      {"TEvaluatorToVector<int,2>", 2, 2, 31},   {"TEvaluatorToVector<int,3>", 3, 2, 14},
      {"TEvaluatorToVector<int,4>", 4, 2, 32}};
  const auto entries = GetNaryEvaluatorFactories();
  ASSERT_EQ(entries.Count, std::size(rows));
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    const Row &row = rows[i];
    EXPECT_STREQ(e.ScriptName, i == 0 ? "ToFloat3" : "ToVector");
    EXPECT_EQ(e.ArgumentCount, row.Arity);
    for (std::uint32_t k = 0; k < TEvaluatorFactoryEntry::MaxArguments; ++k) {
      EXPECT_EQ(e.ArgumentCodes[k], k < row.Arity ? row.Argument : 0);
    }
    EXPECT_EQ(e.ResultCode, row.Result);
    std::vector<TAbstractTypedEvaluable *> children;
    for (std::uint32_t k = 0; k < row.Arity; ++k) {
      children.push_back(row.Argument == 5 ? Single(1.0f) : Single<std::int32_t>(1));
    }
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(children.data(), nullptr));
    EXPECT_EQ(node->GetValueType(), row.Result);
    TestSupport::ExpectCallDescription(*node, row.Text, e.ScriptName, std::int32_t(row.Arity), 1);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
