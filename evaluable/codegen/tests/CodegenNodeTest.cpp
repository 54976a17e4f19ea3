#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/codegen/CodegenExampleMembers.h"
#include "evaluable/tests/RandomStreamTestSupport.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using namespace CodegenExamples;
using TestSupport::SameBits;
using TestSupport::TAlignedOutput;
using TestSupport::TValuesLeaf;
using TCodegenLevel = TVariabilities::ELevel;

template <class E> using TCodegenNode = TTypedNAryEvaluableWithEvaluatorForCodegen<E>;
using TCodegenNodePointer = std::unique_ptr<TAbstractTypedEvaluable>;

// A one-parameter member (invented key) for the rule that such nodes never own a buffer.
struct TEvaluatorCodeGen_OneParameter {
  static constexpr const char *Key = "00000000000000000000000000000001";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<0, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 1> Order = {0};
  static float Single(TCodegenDraws &, float p0) { return p0 + 1.0f; }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0) { return p0 + Splat4(1.0f); }
};

// A float leaf that throws from its evaluation, at a level of the test's choice.
class TCodegenThrowingLeaf final : public TAparametricTypedEvaluable<float> {
public:
  explicit TCodegenThrowingLeaf(const TVariability *level)
      : TAparametricTypedEvaluable<float>(level, false, false) {}
  void Evaluate(void *, std::uint32_t, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    throw std::runtime_error("parameter failed");
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
};

// A float leaf that takes one word of the evaluation's random stream per evaluation and answers
// it, so the order in which a node evaluates its parameters shows in the words they took.
class TCodegenDrawingLeaf final : public TAparametricTypedEvaluable<float> {
public:
  explicit TCodegenDrawingLeaf(const TVariability *level)
      : TAparametricTypedEvaluable<float>(level, false, false) {}
  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    const float word = float(GetEvaluatorRandomGenerator(context).NextWord());
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<float *>(out)[i] = word;
    }
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
};

class CodegenNodes : public TestSupport::RandomStreamNodeTest {
protected:
  template <class E>
  TCodegenNodePointer Build(std::vector<TAbstractTypedEvaluable *> leaves,
                            const TVariability *context = nullptr) {
    TTypingFrame frame(context);
    return TCodegenNodePointer(
        TCodegenNode<E>::Create(leaves.data(), std::uint32_t(leaves.size()), &frame));
  }
  TAbstractTypedEvaluable *Constant(float value) {
    return Keep(new TValuesLeaf<float>(Level(TVariabilities::Constant), {value}));
  }
  TAbstractTypedEvaluable *At(TCodegenLevel level, float value) {
    return Keep(new TValuesLeaf<float>(Level(level), {value}));
  }
  void UseWords(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const std::uint32_t words[] = {a, b, c, d};
    Generator.SetWords(words);
    Reference.SetWords(words);
  }
  template <class E>
  static const typename E::TGathering::TMiniConstantBufferForNAryParameter *
  BufferOf(const TAbstractTypedEvaluable &node) {
    return static_cast<const typename E::TGathering::TMiniConstantBufferForNAryParameter *>(
        static_cast<const TCodegenNode<E> &>(node).GetMiniConstantBuffer());
  }
  template <class E, std::size_t I>
  static typename E::TGathering::template TParameter<I> Slot(const TAbstractTypedEvaluable &node) {
    typename E::TGathering::template TParameter<I> value;
    std::memcpy(&value, BufferOf<E>(node)->Slots + E::TGathering::TSlots::Offsets[I],
                sizeof(value));
    return value;
  }
};

// --- Class and buffer --------------------------------------------------------------------------

TEST_F(CodegenNodes, ParameterlessMembersTakeTheContextVariabilityOrAlways) {
  for (const TVariability *context :
       {Level(TVariabilities::Frame), (const TVariability *)nullptr}) {
    TCodegenNodePointer nodes[] = {
        Build<TEvaluatorCodeGen_56c1839f0cb074c871a6ea0e59d30557>({}, context),
        Build<TEvaluatorCodeGen_d9279855f6183584351e75cd67d18858>({}, context)};
    for (const TCodegenNodePointer &node : nodes) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->GetChildCount(), 0u);
      EXPECT_FALSE(node->IsShareable());
      EXPECT_TRUE(node->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
      EXPECT_EQ(node->GetVariability(),
                context != nullptr ? context : Level(TVariabilities::Always));
    }
  }
  EXPECT_EQ(TCodegenNode<TEvaluatorCodeGen_56c1839f0cb074c871a6ea0e59d30557>::SizeClass, 0u);
  EXPECT_EQ(TCodegenNode<TEvaluatorCodeGen_b594096b390df3dec23494784e8df751>::SizeClass, 4u);
  for (std::uint32_t i = 1; i < CodegenSizeClassCount; ++i) {
    EXPECT_LT(CodegenBlockSizes[i - 1], CodegenBlockSizes[i]);
  }
}

TEST_F(CodegenNodes, AGeneratedNodeIsAnOpaqueLeafThatIsNeverCloned) {
  using E = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  TCodegenNodePointer node =
      Build<E>({At(TVariabilities::Frame, 1.0f), At(TVariabilities::Frame, 2.0f),
                At(TVariabilities::Frame, 3.0f)});
  TTypedEvaluableDescription record;
  node->Describe(&record);
  EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormNone);
  EXPECT_STREQ(record.Text, "");
  EXPECT_EQ(node->Clone(Level(TVariabilities::Frame)), nullptr);
  EXPECT_TRUE(node->IsShareable());
  EXPECT_NE(node->GetClassTag(),
            Build<TEvaluatorCodeGen_eec8e18dc830d672176c2538227d226c>(
                {At(TVariabilities::Frame, 1.0f), At(TVariabilities::Frame, 2.0f),
                 At(TVariabilities::Frame, 3.0f)})
                ->GetClassTag());
}

TEST_F(CodegenNodes, VariabilityRisesToTheParametersAndRandomMembersStartFromTheContext) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  TCodegenNodePointer constant = Build<E>({Constant(1), Constant(2), Constant(3), Constant(4)});
  EXPECT_EQ(constant->GetVariability(), Level(TVariabilities::Constant));
  EXPECT_FALSE(constant->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
  TCodegenNodePointer frame =
      Build<E>({Constant(1), At(TVariabilities::Frame, 2), Constant(3), Constant(4)});
  EXPECT_EQ(frame->GetVariability(), Level(TVariabilities::Frame));

  using R = TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090;
  TCodegenNodePointer random = Build<R>({Constant(1), Constant(2), At(TVariabilities::Particle, 3)},
                                        Level(TVariabilities::Frame));
  EXPECT_EQ(random->GetVariability(), Level(TVariabilities::Particle));
  TCodegenNodePointer randomFrame =
      Build<R>({Constant(1), Constant(2), Constant(3)}, Level(TVariabilities::Frame));
  EXPECT_EQ(randomFrame->GetVariability(), Level(TVariabilities::Frame));
}

TEST_F(CodegenNodes, BuffersHoldTheConstantSingleParametersOfNodesWithTwoConstants) {
  // N = 3, K = 1, p0 and p2 constant: only p0 is single, so only p0 is held.
  using E3 = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  auto *p2 = Counting<float>(TVariabilities::Constant, {5.0f});
  TCodegenNodePointer three = Build<E3>({Constant(7), At(TVariabilities::Particle, 1), p2});
  ASSERT_NE(BufferOf<E3>(*three), nullptr);
  EXPECT_EQ(BufferOf<E3>(*three)->Mask, 0b1u);
  EXPECT_EQ((Slot<E3, 0>(*three)), 7.0f);
  EXPECT_EQ(p2->Evaluations, 0u);

  // The one-value member of types (int, int, int, unsigned, float, float), p3 and p4 constant.
  using B = TEvaluatorCodeGen_bd4b2cbc879c6bbaf586e3ad0fabcf96;
  std::vector<TAbstractTypedEvaluable *> leaves = {
      Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {1})),
      Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {1})),
      Keep(new TValuesLeaf<std::uint32_t>(Level(TVariabilities::Constant), {0x80000000u})),
      Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {-5})),
      Constant(2.5f),
      At(TVariabilities::Frame, 1.0f)};
  // The order table (0 1 3 2 4 5) puts the unsigned leaf at p3.
  TCodegenNodePointer six = Build<B>(leaves);
  ASSERT_NE(BufferOf<B>(*six), nullptr);
  EXPECT_EQ(BufferOf<B>(*six)->Mask, 0b11000u);
  EXPECT_EQ((Slot<B, 3>(*six)), 0x80000000u);
  EXPECT_EQ((Slot<B, 4>(*six)), 2.5f);

  // All 21 parameters constant: the sixteen single ones are held.
  using W = TEvaluatorCodeGen_b594096b390df3dec23494784e8df751;
  std::vector<TAbstractTypedEvaluable *> wide(21);
  for (std::uint32_t stored = 0; stored < 21; ++stored) {
    const bool vector = stored == 14 || stored == 15 || stored >= 18;
    wide[W::Order[stored]] = vector ? Keep(new TValuesLeaf<Vector3>(Level(TVariabilities::Constant),
                                                                    {{float(stored), 0, 0}}))
                                    : Constant(float(stored));
  }
  TCodegenNodePointer all = Build<W>(wide);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(BufferOf<W>(*all)->Mask, 0xFFFFu);
  EXPECT_EQ((Slot<W, 13>(*all)), 13.0f);
  EXPECT_EQ((Slot<W, 14>(*all)).x, 14.0f);

  // One parameter never gets a buffer, nor does a node with one constant parameter.
  TCodegenNodePointer one = Build<TEvaluatorCodeGen_OneParameter>({Constant(1)});
  EXPECT_EQ(
      static_cast<TCodegenNode<TEvaluatorCodeGen_OneParameter> &>(*one).GetMiniConstantBuffer(),
      nullptr);
  TCodegenNodePointer single =
      Build<E3>({Constant(7), At(TVariabilities::Particle, 1), At(TVariabilities::Particle, 2)});
  EXPECT_EQ(BufferOf<E3>(*single), nullptr);
}

TEST_F(CodegenNodes, ABufferedParameterIsNotEvaluatedAgain) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  // Stored order (1 3 0 2): p0 = leaf 1, p1 = leaf 3 are single, both constant.
  auto *a = Counting<float>(TVariabilities::Constant, {2.0f});
  auto *b = Counting<float>(TVariabilities::Constant, {3.0f});
  TCodegenNodePointer node =
      Build<E>({At(TVariabilities::Particle, 0.5f), a, At(TVariabilities::Particle, 4.0f), b});
  EXPECT_EQ(BufferOf<E>(*node)->Mask, 0b11u);
  a->Values = {100.0f};
  const std::uint32_t before = a->Evaluations;
  float out = 0;
  node->Evaluate(&out, 1, nullptr, Context);
  EXPECT_EQ(a->Evaluations, before);
  EXPECT_EQ(out, Lerp(2.0f * 0.5f, 3.0f * 0.5f, 4.0f) * 2.0f);
}

TEST_F(CodegenNodes, AConstantParameterThatThrowsLeavesNothingBehind) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  const std::int64_t live = GetLiveCodegenNodeCount();
  const std::int64_t bytes = GetEvaluableMemoryBytes();
  auto *failing = Keep(new TCodegenThrowingLeaf(Level(TVariabilities::Constant)));
  EXPECT_THROW(Build<E>({Constant(1), Constant(2), Constant(3), failing}), std::runtime_error);
  EXPECT_EQ(GetLiveCodegenNodeCount(), live);
  EXPECT_EQ(GetEvaluableMemoryBytes(), bytes);
}

// --- Evaluation ------------------------------------------------------------------------------

TEST_F(CodegenNodes, LeadingGroupsOfFourRunWideFromEightValuesAndTheRestSingle) {
  using E = TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090;
  for (std::uint32_t count : {7u, 8u, 11u, 12u}) {
    SetDrawingBatchSize(count);
    std::vector<float> p2;
    for (std::uint32_t i = 0; i < count; ++i) {
      p2.push_back(float(i) + 1.5f);
    }
    UseWords(0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0xFFFFFFFFu);
    TCodegenNodePointer node =
        Build<E>({At(TVariabilities::Frame, 0.25f), At(TVariabilities::Frame, 3.0f), Batch(p2)});
    TAlignedOutput<float> out(count, -1.0f);
    node->Evaluate(out.Data(), count, nullptr, Drawing);
    const std::uint32_t wide = count >= 8 ? count & ~3u : 0;
    const std::vector<std::uint32_t> words = Words(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const float r = i < wide ? CodegenWordTo23Bit(words[i]) : CodegenWordTo32BitFloat(words[i]);
      EXPECT_TRUE(SameBits(out.Values()[i], (0.25f + 3.0f * r) * p2[i])) << count << ": " << i;
    }
    EXPECT_TRUE(GeneratorInStep()) << count;
  }
}

TEST_F(CodegenNodes, CountRulesOfTheShapes) {
  // K = 65536 writes element 0 only, whatever the count.
  using B = TEvaluatorCodeGen_bd4b2cbc879c6bbaf586e3ad0fabcf96;
  TCodegenNodePointer oneValue =
      Build<B>({Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {4})),
                Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {4})),
                Keep(new TValuesLeaf<std::uint32_t>(Level(TVariabilities::Frame), {3})),
                Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {2})),
                At(TVariabilities::Frame, 1.0f), At(TVariabilities::Frame, 1.0f)});
  std::vector<unsigned char> flags(100, 7);
  oneValue->Evaluate(flags.data(), 100, nullptr, Context);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(std::count(flags.begin() + 1, flags.end(), 7), 99);

  // K = 32768: one value per element with its own draw, none for a count of 0.
  using D = TEvaluatorCodeGen_36e6eae6c5e7fd75711c0bac2cfa0543;
  TCodegenNodePointer perElement =
      Build<D>({At(TVariabilities::Frame, 1.0f), At(TVariabilities::Frame, 2.0f),
                At(TVariabilities::Frame, 0.5f)});
  TAlignedOutput<float> none(1, -1.0f);
  perElement->Evaluate(none.Data(), 0, nullptr, Drawing);
  EXPECT_EQ(none.Values()[0], -1.0f);
  EXPECT_TRUE(GeneratorInStep());
  TAlignedOutput<float> five(5, -1.0f);
  perElement->Evaluate(five.Data(), 5, nullptr, Drawing);
  const std::vector<std::uint32_t> words = Words(5);
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(
        SameBits(five.Values()[i], float((CodegenWordTo32Bit(words[i]) + 1.0) * 2.0 * 0.5)));
  }

  // K below N with every parameter single: a count of 0 gives one value; with a per-element
  // parameter holding several values it gives none.
  using S = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  TCodegenNodePointer allSingle =
      Build<S>({At(TVariabilities::Frame, 5.0f), At(TVariabilities::Frame, 1.0f),
                At(TVariabilities::Frame, 2.0f)});
  float out[2] = {-1.0f, -1.0f};
  allSingle->Evaluate(out, 0, nullptr, Context);
  EXPECT_EQ(out[0], 8.0f);
  EXPECT_EQ(out[1], -1.0f);
  SetBatchSize(3);
  TCodegenNodePointer batched = Build<S>(
      {At(TVariabilities::Frame, 5.0f), Batch<float>({1, 2, 3}), At(TVariabilities::Frame, 2.0f)});
  out[0] = -1.0f;
  batched->Evaluate(out, 0, nullptr, Context);
  EXPECT_EQ(out[0], -1.0f);
}

TEST_F(CodegenNodes, APerElementParameterHoldingOneValueServesEveryElementInBothForms) {
  using S = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  SetBatchSize(11);
  std::vector<float> p2;
  for (int i = 0; i < 11; ++i) {
    p2.push_back(float(i));
  }
  TCodegenNodePointer node =
      Build<S>({At(TVariabilities::Frame, 5.0f), At(TVariabilities::Frame, 1.5f), Batch(p2)});
  const std::vector<float> values = [&] {
    TAlignedOutput<float> out(11, -1.0f);
    node->Evaluate(out.Data(), 11, nullptr, Context);
    return out.Values();
  }();
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(values[i], p2[i] * 3.5f) << i;
  }
}

TEST_F(CodegenNodes, ParametersDrawSingleOnesFirstThenPerElementOnesThenTheBody) {
  using E = TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090;
  SetDrawingBatchSize(2);
  auto *p0 = Keep(new TCodegenDrawingLeaf(Level(TVariabilities::Frame)));
  auto *p1 = Keep(new TCodegenDrawingLeaf(Level(TVariabilities::Frame)));
  auto *p2 = Keep(new TCodegenDrawingLeaf(Level(TVariabilities::Particle)));
  TCodegenNodePointer node = Build<E>({p0, p1, p2});
  float out[2];
  node->Evaluate(out, 2, nullptr, Drawing);
  const std::vector<std::uint32_t> w = Words(5);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const float expected =
        (float(w[0]) + float(w[1]) * CodegenWordTo32BitFloat(w[3 + i])) * float(w[2]);
    EXPECT_TRUE(SameBits(out[i], expected)) << i;
  }
}

TEST_F(CodegenNodes, AThrowingParameterUnwindsTheBuffersAndLeavesTheOutput) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  SetBatchSize(20);
  std::vector<float> many(20, 1.0f);
  // Stored order (1 3 0 2): p2 = leaf 0 and p3 = leaf 2 are per element; p3 throws.
  TCodegenNodePointer node =
      Build<E>({Batch(many), At(TVariabilities::Frame, 1.0f),
                Keep(new TCodegenThrowingLeaf(Level(TVariabilities::Particle))),
                At(TVariabilities::Frame, 1.0f)});
  TAlignedOutput<float> out(20, -1.0f);
  EXPECT_THROW(node->Evaluate(out.Data(), 20, nullptr, Context), std::runtime_error);
  for (float v : out.Values()) {
    EXPECT_EQ(v, -1.0f);
  }
}

TEST_F(CodegenNodes, APerElementParameterHoldingNoValueComputesNothing) {
  using S = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  SetBatchSize(0);
  TCodegenNodePointer node = Build<S>(
      {At(TVariabilities::Frame, 5.0f), Batch<float>({1}), At(TVariabilities::Frame, 2.0f)});
  float out[5] = {-1, -1, -1, -1, -1};
  node->Evaluate(out, 5, nullptr, Context);
  for (float v : out) {
    EXPECT_EQ(v, -1.0f);
  }
}

TEST_F(CodegenNodes, TheIntegerFloorFormsShowTheirDifferenceAboveTwoToThe23) {
  using E = TEvaluatorCodeGen_eec8e18dc830d672176c2538227d226c;
  SetBatchSize(9);
  // Stored order (2 0 1): p0 = leaf 2, p1 = leaf 0 and p2 = leaf 1; x = p0 · p2 + p1.
  TCodegenNodePointer node =
      Build<E>({Batch<float>({8388609.0f}), Batch<float>({0.0f}), At(TVariabilities::Frame, 1.0f)});
  TAlignedOutput<float> out(9, -1.0f);
  node->Evaluate(out.Data(), 9, nullptr, Context);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out.Values()[i], 0.0f) << i;
  }
  EXPECT_EQ(out.Values()[8], 1.0f);
}

// --- Registration ----------------------------------------------------------------------------

class CodegenRegistration : public TestSupport::TypingTest {
protected:
  static constexpr TCodegenMemberRecord Members[] = {
      CodegenMemberRecord<TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090>(),
      CodegenMemberRecord<TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107>(),
      CodegenMemberRecord<TEvaluatorCodeGen_36e6eae6c5e7fd75711c0bac2cfa0543>(),
      CodegenMemberRecord<TEvaluatorCodeGen_56c1839f0cb074c871a6ea0e59d30557>(),
      CodegenMemberRecord<TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3>(),
      CodegenMemberRecord<TEvaluatorCodeGen_b594096b390df3dec23494784e8df751>(),
      CodegenMemberRecord<TEvaluatorCodeGen_bd4b2cbc879c6bbaf586e3ad0fabcf96>(),
      CodegenMemberRecord<TEvaluatorCodeGen_d9279855f6183584351e75cd67d18858>(),
      CodegenMemberRecord<TEvaluatorCodeGen_eec8e18dc830d672176c2538227d226c>()};
};

TEST_F(CodegenRegistration, EachKeyFindsItsOwnFactoryInAnySpellingAndNoOtherDigitDoes) {
  RegisterCodegenMembers(*Registry, Members);
  for (const TCodegenMemberRecord &member : Members) {
    const TGeneratedDigest digest = TEvaluableOverloadRegistry::ParseGeneratedName(member.Name);
    std::string upper = member.Name;
    for (std::size_t i = 7; i < upper.size(); ++i) {
      upper[i] = char(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    EXPECT_EQ(TEvaluableOverloadRegistry::ParseGeneratedName(upper.c_str()), digest);
    std::string changed = member.Name;
    changed[20] = changed[20] == '0' ? '1' : '0';
    TScopedLock lock(Cache->GetLock());
    std::vector<TAbstractTypedEvaluable *> leaves;
    for (std::uint32_t i = 0; i < member.ParameterCount; ++i) {
      leaves.push_back(member.ParameterTypes[i] == RTTI::TypeCode::Float3
                           ? Keep(new TValuesLeaf<Vector3>(Level(TVariabilities::Frame), {{}}))
                       : member.ParameterTypes[i] == RTTI::TypeCode::Int
                           ? Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {0}))
                       : member.ParameterTypes[i] == RTTI::TypeCode::Unsigned
                           ? Keep(new TValuesLeaf<std::uint32_t>(Level(TVariabilities::Frame), {0}))
                           : Single(0.0f));
    }
    TValuesLeaf<float> interpreted(Level(TVariabilities::Frame), {0.0f});
    EXPECT_EQ(Registry->CreateGenerated(
                  interpreted, TEvaluableOverloadRegistry::ParseGeneratedName(changed.c_str()),
                  leaves.data(), member.ParameterCount, *Cache, nullptr),
              nullptr);
    // Leaves in stored order read back through the order table give the lookup's order.
    std::vector<TAbstractTypedEvaluable *> lookup(member.ParameterCount);
    for (std::uint32_t i = 0; i < member.ParameterCount; ++i) {
      lookup[member.Order[i]] = leaves[i];
    }
    TAbstractTypedEvaluable *node = Registry->CreateGenerated(
        interpreted, digest, lookup.data(), member.ParameterCount, *Cache, nullptr);
    ASSERT_NE(node, nullptr) << member.Name;
    EXPECT_EQ(node->GetValueType(), member.ResultType);
    for (std::uint32_t i = 0; i < member.ParameterCount; ++i) {
      EXPECT_EQ(node->GetChild(i), leaves[i]) << member.Name << " " << i;
    }
    interpreted.CutTwinLinks();
    // The cache keeps only shareable nodes: a node without parameters stays the caller's.
    if (!node->IsShareable()) {
      delete node;
    }
  }
}

TEST_F(CodegenRegistration, TheOrderTableGathersTheLeavesIntoStoredOrderInPlace) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  TAbstractTypedEvaluable *a = Single(1.0f), *b = Single(2.0f), *c = Single(3.0f),
                          *d = Single(4.0f);
  TAbstractTypedEvaluable *leaves[] = {a, b, c, d};
  TCodegenNodePointer node(TCodegenNode<E>::Create(leaves, 4, nullptr));
  EXPECT_EQ(node->GetChild(0), b);
  EXPECT_EQ(node->GetChild(1), d);
  EXPECT_EQ(node->GetChild(2), a);
  EXPECT_EQ(node->GetChild(3), c);
  const TAbstractTypedEvaluable *expected[] = {b, d, a, c};
  EXPECT_TRUE(std::equal(leaves, leaves + 4, expected));

  // The member of 21 parameters reorders all of them.
  using W = TEvaluatorCodeGen_b594096b390df3dec23494784e8df751;
  std::vector<TAbstractTypedEvaluable *> wide(21);
  for (std::uint32_t stored = 0; stored < 21; ++stored) {
    const bool vector = stored == 14 || stored == 15 || stored >= 18;
    wide[W::Order[stored]] =
        vector ? Keep(new TValuesLeaf<Vector3>(Level(TVariabilities::Frame), {{}})) : Single(0.0f);
  }
  const std::vector<TAbstractTypedEvaluable *> lookup = wide;
  TCodegenNodePointer large(TCodegenNode<W>::Create(wide.data(), 21, nullptr));
  ASSERT_NE(large, nullptr);
  for (std::uint32_t i = 0; i < 21; ++i) {
    EXPECT_EQ(large->GetChild(i), lookup[W::Order[i]]) << i;
  }
}

TEST_F(CodegenRegistration, LeavesOfOtherValueTypesOrCountGetNoNode) {
  using E = TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107;
  TAbstractTypedEvaluable *leaves[] = {
      Single(1.0f), Keep(new TValuesLeaf<std::int32_t>(Level(TVariabilities::Frame), {1})),
      Single(3.0f), Single(4.0f)};
  const std::vector<TAbstractTypedEvaluable *> before(leaves, leaves + 4);
  EXPECT_EQ(TCodegenNode<E>::Create(leaves, 4, nullptr), nullptr);
  EXPECT_TRUE(std::equal(leaves, leaves + 4, before.begin()));
  EXPECT_EQ(TCodegenNode<E>::Create(leaves, 3, nullptr), nullptr);
}

TEST_F(CodegenRegistration, AnEqualNodeInTheCacheIsReturnedLinkedAndTheNewOneDestroyed) {
  RegisterCodegenMembers(*Registry, Members);
  using E = TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3;
  TScopedLock lock(Cache->GetLock());
  TAbstractTypedEvaluable *leaves[] = {Single(1.0f), Single(2.0f), Single(3.0f)};
  TAbstractTypedEvaluable *held = Cache->Intern(TCodegenNode<E>::Create(leaves, 3, nullptr));
  const std::int64_t live = GetLiveCodegenNodeCount();
  TValuesLeaf<float> interpreted(Level(TVariabilities::Frame), {0.0f});
  TAbstractTypedEvaluable *node = Registry->CreateGenerated(
      interpreted, TEvaluableOverloadRegistry::ParseGeneratedName(Members[4].Name), leaves, 3,
      *Cache, nullptr);
  EXPECT_EQ(node, held);
  EXPECT_EQ(GetLiveCodegenNodeCount(), live);
  EXPECT_EQ(held->GetFlags() & 0x48, 0x48);
  EXPECT_EQ(held->GetTwin(), &interpreted);
  EXPECT_EQ(interpreted.GetTwin(), held);
  interpreted.CutTwinLinks();
}

TEST_F(CodegenRegistration, MalformedOrRepeatedNamesAreRefusedWhole) {
  TCodegenMemberRecord repeated[] = {Members[0], Members[1], Members[0]};
  EXPECT_THROW(RegisterCodegenMembers(*Registry, repeated), std::invalid_argument);
  TCodegenMemberRecord shortName[] = {Members[0]};
  shortName[0].Name = "CodeGen0022741df095b584";
  EXPECT_THROW(RegisterCodegenMembers(*Registry, shortName), std::invalid_argument);
  TCodegenMemberRecord notHex[] = {Members[0]};
  notHex[0].Name = "CodeGen0022741df095b584b4dd9c919fba809g";
  EXPECT_THROW(RegisterCodegenMembers(*Registry, notHex), std::invalid_argument);
  TAbstractTypedEvaluable *leaves[] = {Single(1.0f), Single(2.0f), Single(3.0f)};
  TValuesLeaf<float> interpreted(Level(TVariabilities::Frame), {0.0f});
  EXPECT_EQ(Registry->CreateGenerated(
                interpreted, TEvaluableOverloadRegistry::ParseGeneratedName(Members[0].Name),
                leaves, 3, *Cache, nullptr),
            nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable
