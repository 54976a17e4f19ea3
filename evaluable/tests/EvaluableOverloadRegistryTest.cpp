#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/EvaluableCallHelper.h"
#include "evaluable/ImplicitConversionTable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

namespace Code = RTTI::TypeCode;
using TestSupport::TTypingTestCall;
using TestSupport::TTypingTestLeaf;
using OverloadRegistry = TestSupport::TypingTest;

// A float node over the arguments of a test overload.
class TOverloadTestNode final : public TAbstractTypedEvaluable {
public:
  TOverloadTestNode(TAbstractTypedEvaluable *const *arguments, std::uint32_t count)
      : TAbstractTypedEvaluable(false, false), Held(arguments, arguments + count) {
    SetTypeAndVariability(Code::Float, nullptr);
    SetChildren(Held.data(), count);
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

private:
  std::vector<TAbstractTypedEvaluable *> Held;
};

// The test factory that built the last node.
int &OverloadTestLastFactory() {
  static int last = 0;
  return last;
}
template <int Id>
TAbstractTypedEvaluable *OverloadTestFactory(TAbstractTypedEvaluable *const *arguments,
                                             std::uint32_t count, TTypingFrame *) {
  OverloadTestLastFactory() = Id;
  return new TOverloadTestNode(arguments, count);
}

std::string OverloadTestNarrow(const std::u16string &text) {
  return WideStringToString(TQelString<char16_t>(text.c_str())).ToStdString();
}

TEST_F(OverloadRegistry, ConversionCostsFollowTheTableThenTheConversionOverloads) {
  struct TCostCase {
    std::int32_t From, To;
    std::uint32_t Cost;
  };
  const TCostCase cases[] = {
      {Code::Int, Code::Unsigned, 1},         {Code::Unsigned, Code::Int, 1},
      {Code::Int, Code::Float, 4096},         {Code::Int, Code::Float3, 262144},
      {Code::Int3, Code::Float3, 2},          {Code::Unsigned, Code::Int3, 64},
      {Code::Float, Code::Float3, 256},       {Code::Float, Code::Float2, 64},
      {Code::Int4, Code::Float4, 4096},       {Code::Float, Code::Float, 0},
      {Code::Bool, Code::Float, 0xFFFFFFFFu}, {Code::Float2, Code::Float3, 0xFFFFFFFFu},
  };
  for (const TCostCase &c : cases) {
    EXPECT_EQ(Registry->ComputeConversionCost(c.From, c.To), c.Cost) << c.From << "->" << c.To;
  }
  EXPECT_EQ(ImplicitConversionTable::Get().GetCount(), 22u);
  // A conversion overload of float3 that takes float2 makes the flat price apply.
  Registry->Register("ImplicitToFloat3", Code::Float2, &OverloadTestFactory<1>);
  EXPECT_EQ(Registry->ComputeConversionCost(Code::Float2, Code::Float3), 1048576u);
  EXPECT_EQ(Registry->ComputeConversionCost(Code::Float2, Code::Float4), 0xFFFFFFFFu);
  EXPECT_STREQ(TEvaluableOverloadRegistry::GetImplicitConversionName(Code::Float).c_str(),
               "ImplicitToFloat");
  EXPECT_STREQ(TEvaluableOverloadRegistry::GetImplicitConversionName(Code::String).c_str(),
               "ImplicitToEstring");
  EXPECT_STREQ(TEvaluableOverloadRegistry::GetImplicitConversionName(Code::FileName).c_str(),
               "ImplicitToTFileName");
  EXPECT_STREQ(
      TEvaluableOverloadRegistry::GetImplicitConversionName(Code::BaseClassPointer).c_str(),
      "ImplicitToTBaseClass*");
}

TEST_F(OverloadRegistry, AMixedCallTakesTheCheapestOverloadAndConvertsItsArgument) {
  RegisterCatalogue("+");
  RegisterCatalogue("ImplicitToFloat");
  // int + float: (float, float) at 4096, the int typed again through "ImplicitToFloat".
  TTypingTestLeaf *two = ValueLeaf(std::int32_t(2), TVariabilities::Frame);
  TAbstractTypedEvaluable *sum = Type(*Call("+", {two, ValueLeaf(0.5f, TVariabilities::Frame)}));
  ASSERT_EQ(sum->GetValueType(), Code::Float);
  TAbstractTypedEvaluable *converted = sum->GetChild(0);
  EXPECT_EQ(converted->GetValueType(), Code::Float);
  ASSERT_EQ(converted->GetChildCount(), 1u);
  EXPECT_EQ(converted->GetChild(0)->GetValueType(), Code::Int);
  float value = 0;
  sum->EvaluateInto(value, Context);
  EXPECT_EQ(value, 2.5f);
  // float3 + int: (float3, float) at 4096 beats (float3, float3) at 262144.
  TOverloadSignature both, scalar;
  both.ArgumentTypes.push_back(Code::Float3);
  both.ArgumentTypes.push_back(Code::Float3);
  scalar.ArgumentTypes.push_back(Code::Float3);
  scalar.ArgumentTypes.push_back(Code::Float);
  const std::int32_t actual[] = {Code::Float3, Code::Int};
  EXPECT_EQ(Registry->ComputeCost(both, actual, 2), 262144u);
  EXPECT_EQ(Registry->ComputeCost(scalar, actual, 2), 4096u);
  TAbstractTypedEvaluable *moved =
      Type(*Call("+", {ValueLeaf(Vector3{1, 2, 3}, TVariabilities::Frame),
                       ValueLeaf(std::int32_t(1), TVariabilities::Frame)}));
  EXPECT_EQ(moved->GetValueType(), Code::Float3);
  EXPECT_EQ(moved->GetChild(1)->GetValueType(), Code::Float);
  // No overload takes a bool, and no conversion makes a float of one.
  EXPECT_THROW(Type(*Call("+", {ValueLeaf(true, TVariabilities::Frame),
                                ValueLeaf(1.0f, TVariabilities::Frame)})),
               EStatificationException);
  EXPECT_THROW(Type(*Call("unknownIntrinsic", {ValueLeaf(1.0f, TVariabilities::Frame)})),
               EStatificationException);
}

TEST_F(OverloadRegistry, EqualCostsTakeTheFirstRegistered) {
  Registry->Register("pick", Code::Float, Code::Int, &OverloadTestFactory<1>);
  Registry->Register("pick", Code::Int, Code::Float, &OverloadTestFactory<2>);
  Registry->Register("kcip", Code::Int, Code::Float, &OverloadTestFactory<2>);
  Registry->Register("kcip", Code::Float, Code::Int, &OverloadTestFactory<1>);
  RegisterCatalogue("ImplicitToFloat");
  Type(*Call("pick", {ValueLeaf(std::int32_t(1), TVariabilities::Frame),
                      ValueLeaf(std::int32_t(2), TVariabilities::Frame)}));
  EXPECT_EQ(OverloadTestLastFactory(), 1);
  Type(*Call("kcip", {ValueLeaf(std::int32_t(1), TVariabilities::Frame),
                      ValueLeaf(std::int32_t(2), TVariabilities::Frame)}));
  EXPECT_EQ(OverloadTestLastFactory(), 2);
  // An exact record wins over any conversion, wherever it was registered.
  Registry->Register("pick", Code::Int, Code::Int, &OverloadTestFactory<3>);
  Type(*Call("pick", {ValueLeaf(std::int32_t(3), TVariabilities::Frame),
                      ValueLeaf(std::int32_t(4), TVariabilities::Frame)}));
  EXPECT_EQ(OverloadTestLastFactory(), 3);
}

TEST_F(OverloadRegistry, AnotherCaseIsRecoveredWithAWarningAtEachLookup) {
  Qelvane::TestSupport::MessageBoxCapture capture;
  Registry->Register("addTwice", Code::Float, Code::Float, &OverloadTestFactory<4>);
  for (int i = 0; i < 2; ++i) {
    Type(*Call("ADDtwice", {ValueLeaf(1.0f, TVariabilities::Frame),
                            ValueLeaf(float(i), TVariabilities::Frame)}));
    EXPECT_EQ(OverloadTestLastFactory(), 4);
    OverloadTestLastFactory() = 0;
  }
  const auto boxes = capture.Requests();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto &box : boxes) {
    EXPECT_NE(OverloadTestNarrow(box.caption).find("Warning"), std::string::npos);
    EXPECT_EQ(OverloadTestNarrow(box.text),
              "OverloadRegistryCase Warning : ADDtwice's coirrectcase is addTwice (recovery ok, "
              "but pleasy modify ndf)");
  }
  // The exact lookup never recovers a case.
  TAbstractTypedEvaluable *const arguments[] = {Single(1.0f), Single(2.0f)};
  EXPECT_EQ(Registry->TryCreateExact(TIntrinsicNameToken("ADDtwice"), arguments, 2, nullptr),
            nullptr);
  EXPECT_THROW(Registry->CreateExact(TIntrinsicNameToken("ADDtwice"), arguments, 2, nullptr),
               EStatificationException);
}

TEST_F(OverloadRegistry, GeneratedNamesSpellTheirDigestAndHashItsFirstWord) {
  const TGeneratedDigest digest =
      TEvaluableOverloadRegistry::ParseGeneratedName("CodeGen00112233445566778899AaBbCcDdEeFf");
  for (std::uint32_t k = 0; k < TGeneratedDigest::Size; ++k) {
    EXPECT_EQ(digest.Bytes[k], 0x11 * k) << k;
  }
  EXPECT_EQ(TGeneratedDigestHash()(digest), 0x33221100u);
  EXPECT_EQ(TEvaluableOverloadRegistry::ParseGeneratedName("CodeGen"), TGeneratedDigest());
  // The name-map hash of a token index.
  EXPECT_EQ(TIntrinsicNameHash()(TIntrinsicNameToken::FromIndex(0)), [] {
    std::uint32_t h = 0xDEADBEEFu;
    h = (h ^ (h >> 10)) * 129;
    return h ^ (h >> 13);
  }());
}

TEST_F(OverloadRegistry, ExpectedTypesConvertOnlyWhenTheNaturalTypeDiffers) {
  RegisterCatalogue("ImplicitToFloat");
  TTypingTestLeaf *half = ValueLeaf(0.5f, TVariabilities::Frame);
  TAbstractTypedEvaluable *natural = Type(*half);
  EXPECT_EQ(Type(*half, Code::Float), natural);
  TAbstractTypedEvaluable *converted =
      Type(*ValueLeaf(std::int32_t(3), TVariabilities::Frame), Code::Float);
  EXPECT_EQ(converted->GetValueType(), Code::Float);
  float value = 0;
  converted->EvaluateInto(value, Context);
  EXPECT_EQ(value, 3.0f);
  // No conversion overload of the type: the statification error.
  EXPECT_THROW(Type(*half, Code::Int3), EStatificationException);
}

TEST_F(OverloadRegistry, TypeAllTypesContiguousAndStridedLists) {
  struct TArgumentRecord {
    std::int32_t Position;
    TEvaluable *Node;
  };
  TTypingTestLeaf *a = ValueLeaf(1.0f, TVariabilities::Frame);
  TTypingTestLeaf *b = ValueLeaf(std::int32_t(2), TVariabilities::Frame);
  const TArgumentRecord records[] = {{0, a}, {1, b}};
  TEvaluable *const nodes[] = {a, b};
  TScopedLock lock(Cache->GetLock());
  TTypingFrame frame;
  evector<TAbstractTypedEvaluable *> contiguous, strided;
  TypeAll(nodes, 2, *Cache, &Context, &frame, contiguous);
  TypeAll(&records[0].Node, 2, sizeof(TArgumentRecord), *Cache, &Context, &frame, strided);
  ASSERT_EQ(contiguous.size(), 2u);
  ASSERT_EQ(strided.size(), 2u);
  EXPECT_EQ(contiguous[0]->GetValueType(), Code::Float);
  EXPECT_EQ(contiguous[1]->GetValueType(), Code::Int);
  EXPECT_EQ(strided[0], contiguous[0]);
  EXPECT_EQ(strided[1], contiguous[1]);
  EXPECT_EQ(a->Typings, 1u);
}

TEST_F(OverloadRegistry, AGeneratedNodeStandsInForTheNodeOfItsDigest) {
  TScopedLock lock(Cache->GetLock());
  TAbstractTypedEvaluable *leaf = Single(1.0f);
  TAbstractTypedEvaluable *const leaves[] = {leaf};
  TOverloadTestNode node(leaves, 1);
  const TGeneratedDigest digest =
      TEvaluableOverloadRegistry::ParseGeneratedName("CodeGen0123456789abcdef0123456789abcdef");
  // Nothing registered: no lookup at all.
  EXPECT_EQ(Registry->CreateGenerated(node, digest, leaves, 1, *Cache, nullptr), nullptr);
  Registry->RegisterGenerated("CodeGen0123456789ABCDEF0123456789ABCDEF", &OverloadTestFactory<5>);
  EXPECT_EQ(Registry->CreateGenerated(node, TGeneratedDigest(), leaves, 1, *Cache, nullptr),
            nullptr);
  TAbstractTypedEvaluable *generated =
      Registry->CreateGenerated(node, digest, leaves, 1, *Cache, nullptr);
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(OverloadTestLastFactory(), 5);
  EXPECT_EQ(generated->GetChild(0), leaf);
  EXPECT_TRUE(generated->HasFlag(TAbstractTypedEvaluable::FlagSubstitute));
  EXPECT_TRUE(generated->HasFlag(TAbstractTypedEvaluable::FlagSubstitutionTried));
  EXPECT_EQ(generated->GetTwin(), &node);
  EXPECT_EQ(node.GetTwin(), generated);
  // Interned: the cache owns it; the test's node goes first.
  node.CutTwinLinks();
}

TEST_F(OverloadRegistry, AFailedTypingIsReportedAndTheNextCallTypesAgain) {
  RegisterCatalogue("+");
  Qelvane::TestSupport::MessageBoxCapture capture;
  // The failure sits inside a nested call: it unwinds to the entry point, which reports once.
  TTypingTestCall *inner =
      Call("+", {ValueLeaf(true, TVariabilities::Frame), ValueLeaf(1.0f, TVariabilities::Frame)});
  TTypingTestCall *outer = Call("+", {inner, ValueLeaf(2.0f, TVariabilities::Frame)});
  for (std::uint32_t attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(TBaseEvaluableCallHelper::_CreateTypedEvaluable(Code::Float, outer, nullptr, &Context,
                                                              nullptr, true),
              nullptr);
    EXPECT_EQ(outer->Typings, attempt);
    EXPECT_EQ(inner->Typings, attempt);
    ASSERT_EQ(capture.Count(), attempt);
  }
  const auto box = capture.Requests().back();
  EXPECT_EQ(OverloadTestNarrow(box.text),
            "Des erreurs sont survenues lors de la statification d'un evaluable");
  EXPECT_NE(OverloadTestNarrow(box.caption).find("Erreur lors de la statification d'un evaluable"),
            std::string::npos);
  const std::string report = OverloadTestNarrow(box.stackText);
  EXPECT_EQ(report.rfind("Evaluable incrimin\xC3\xA9 : ", 0), 0u) << report;
  EXPECT_NE(report.find(" appel\xC3\xA9 en dehors d'une action\n\n**** Stack ****\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  +-noname : TEvaluableCallHelper::_CreateTypedEvaluable\n"
                        "      +-noname : TTypingTestCall\n"
                        "          +-noname : TTypingTestCall\n"),
            std::string::npos)
      << report;
  // A call site and a running action are named.
  int action = 0;
  Context.SetActionInstance(&action);
  TBaseEvaluableCallHelper::_CreateTypedEvaluable(Code::Float, outer, nullptr, &Context,
                                                  "TParticleSpawner", true);
  Context.SetActionInstance(nullptr);
  const std::string named = OverloadTestNarrow(capture.Requests().back().stackText);
  EXPECT_EQ(named.rfind("Callsite : TParticleSpawner Evaluable incrimin\xC3\xA9 : ", 0), 0u);
  EXPECT_NE(named.find(" appel\xC3\xA9 par l'action : "), std::string::npos) << named;
}

} // namespace
} // namespace Qelvane::Evaluable
