// The vocabulary the expression module registers: every listed overload exists, in the listed
// order, and typing picks the listed result types and conversions.
#include "evaluable/BuiltInOverloads.h"
#include "evaluable/StatificationException.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {
namespace {

namespace Code = RTTI::TypeCode;

class BuiltInOverloadsTest : public BuiltInTypingTest {
protected:
  const TOverloadList &List(const char *name) {
    const TOverloadList *list = Registry->FindList(TIntrinsicNameToken(name));
    EXPECT_NE(list, nullptr) << name;
    static const TOverloadList none;
    return list != nullptr ? *list : none;
  }
  static std::vector<std::int32_t> Types(const TOverloadRecord &record) {
    return std::vector<std::int32_t>(record.Signature.ArgumentTypes.begin(),
                                     record.Signature.ArgumentTypes.end());
  }
  template <class T> TTypingTestLeaf *Leaf(T value = T{}) {
    return ValueLeaf<T>(value, TVariabilities::Frame);
  }
  std::int32_t ResultOf(const char *name, std::initializer_list<TEvaluable *> arguments) {
    return Type(*Call(name, arguments))->GetValueType();
  }
};

TEST_F(BuiltInOverloadsTest, EveryListedOverloadHasAnEvaluator) {
  Registry.reset();
  TEvaluableOverloadRegistry fresh;
  EXPECT_EQ(RegisterBuiltInOverloads(fresh), 0u);
  Registry = std::make_unique<TEvaluableOverloadRegistry>();
}

TEST_F(BuiltInOverloadsTest, OverloadsOfOneNameKeepTheListedOrder) {
  const TOverloadList &plus = List("+");
  ASSERT_EQ(plus.Records.size(), 15u);
  const std::vector<std::vector<std::int32_t>> expected = {
      {Code::Float2, Code::Float2}, {Code::Float3, Code::Float3}, {Code::Float4, Code::Float4},
      {Code::Int2, Code::Int2},     {Code::Int3, Code::Int3},     {Code::Int4, Code::Int4},
      {Code::Float, Code::Float},   {Code::Float3, Code::Float},  {Code::Float, Code::Float3},
      {Code::Int, Code::Int},       {Code::Unsigned, Code::Unsigned},
      {Code::String, Code::String}, {Code::WideString, Code::WideString},
      {Code::String, Code::WideString}, {Code::WideString, Code::String}};
  for (std::uint32_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Types(plus.Records[i]), expected[i]) << i;
  }
  // Equality: nine numeric pairs, bool, text, then the three pointer kinds.
  const TOverloadList &equal = List("==");
  ASSERT_EQ(equal.Records.size(), 14u);
  EXPECT_EQ(Types(equal.Records[9]), (std::vector<std::int32_t>{Code::Bool, Code::Bool}));
  EXPECT_EQ(Types(equal.Records[13]),
            (std::vector<std::int32_t>{Code::ClassWithoutVirtualDestructorPointer,
                                       Code::ClassWithoutVirtualDestructorPointer}));
  EXPECT_EQ(List("ifte").Records.size(), 16u);
  EXPECT_EQ(List("asserting").Records.size(), 32u);
  EXPECT_EQ(List("ToVector").Records.size(), 6u);
  ASSERT_EQ(List("ToFloat3").Records.size(), 6u);
  EXPECT_EQ(Types(List("ToFloat3").Records[5]),
            (std::vector<std::int32_t>{Code::Float, Code::Float, Code::Float}));
  EXPECT_EQ(List("ClusterPositiveUnitRandomCircle").Records.size(), 1u);
  EXPECT_EQ(List("HomogeneousMinusOneToOnePlane").Records.size(), 1u);
}

TEST_F(BuiltInOverloadsTest, ResultTypesOfTheListedSignatures) {
  struct TCase {
    const char *Name;
    std::function<std::vector<TEvaluable *>()> Arguments;
    std::int32_t Result;
  };
  const std::vector<TCase> cases = {
      {"+", [&] { return std::vector<TEvaluable *>{Leaf<float>(), Leaf<Vector3>()}; },
       Code::Float3},
      {"-", [&] { return std::vector<TEvaluable *>{Leaf<Vector3>(), Leaf<float>()}; },
       Code::Float3},
      {"|", [&] { return std::vector<TEvaluable *>{Leaf<std::int32_t>(), Leaf<std::int32_t>()}; },
       Code::Bool},
      {"length", [&] { return std::vector<TEvaluable *>{Leaf<std::int32_t>()}; }, Code::Int},
      {"length", [&] { return std::vector<TEvaluable *>{Leaf<Vector3>()}; }, Code::Float},
      {"randomRange",
       [&] { return std::vector<TEvaluable *>{Leaf<std::int32_t>(), Leaf<std::int32_t>()}; },
       Code::Float},
      {"ToFloat3", [&] { return std::vector<TEvaluable *>{Leaf<float>()}; }, Code::Float3},
      {"ToFloat3",
       [&] { return std::vector<TEvaluable *>{Leaf<float>(), Leaf<float>(), Leaf<float>()}; },
       Code::Float3},
      {"sqrt", [&] { return std::vector<TEvaluable *>{Leaf<std::int32_t>()}; }, Code::Float},
      {"shl",
       [&] { return std::vector<TEvaluable *>{Leaf<std::int32_t>(), Leaf<std::uint32_t>()}; },
       Code::Int},
  };
  for (const TCase &c : cases) {
    auto *call = Call(c.Name, {});
    for (TEvaluable *argument : c.Arguments()) {
      call->Arguments.emplace_back(argument);
    }
    EXPECT_EQ(Type(*call)->GetValueType(), c.Result) << c.Name;
  }
}

TEST_F(BuiltInOverloadsTest, BoolHasNoImplicitIntAndIfteOnFileNamesGoesThroughText) {
  EXPECT_FALSE(Registry->HasImplicitConversion(Code::Bool, Code::Int));
  EXPECT_THROW(Type(*Call("ImplicitToInt", {Leaf<bool>()})), EStatificationException);
  // No "ifte" takes file names: the narrow-text one wins at the price of two text conversions.
  const std::int32_t actual[] = {Code::Bool, Code::FileName, Code::FileName};
  const TOverloadList &ifte = List("ifte");
  const TOverloadRecord *text = nullptr;
  for (const TOverloadRecord &record : ifte.Records) {
    if (record.Signature.ArgumentTypes[1] == Code::String) {
      text = &record;
    }
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Registry->ComputeCost(text->Signature, actual, 3),
            2 * TEvaluableOverloadRegistry::OverloadConversionCost);
  TAbstractTypedEvaluable *files = Type(*Call(
      "ifte", {Leaf<bool>(), Leaf<TFileName>(TFileName::FromPath("a")), Leaf<TFileName>()}));
  ASSERT_EQ(files->GetValueType(), Code::String);
  for (std::uint32_t i = 1; i < 3; ++i) {
    TTypedEvaluableDescription description;
    EXPECT_STREQ(files->GetChild(i)->Describe(&description)->ScriptName, "ToString");
    EXPECT_EQ(files->GetChild(i)->GetValueType(), Code::String);
  }
  TTypingTestLeaf *first = Leaf<Int3>(Int3{1, 2, 3});
  TTypingTestLeaf *second = Leaf<Int3>(Int3{4, 5, 6});
  TAbstractTypedEvaluable *vectors = Type(*Call("ifte", {Leaf<bool>(), first, second}));
  EXPECT_EQ(vectors->GetValueType(), Code::Int3);
  EXPECT_EQ(vectors->GetChild(1), Type(*first));
  EXPECT_EQ(vectors->GetChild(2), Type(*second));
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
