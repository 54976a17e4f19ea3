#include "core/runtime/MessageBox.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/Asserting.h"
#include "evaluable/BaseTable.h"
#include "evaluable/CommonValueType.h"
#include "evaluable/EvaluableMap.h"
#include "evaluable/IfThenElse.h"
#include "evaluable/IfThenElseAndAssertingRegistration.h"
#include "evaluable/Select.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableMap.h"
#include "evaluable/TypedIfThenElse.h"
#include "evaluable/TypedTable.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/DicoAtom.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {

// A call of a data-side intrinsic on argument expressions.
class TDataSideTestCall : public TEvaluable {
  QEL_DECLARE_CLASS(TDataSideTestCall, TEvaluable)
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override {
    std::vector<TEvaluable *> untyped;
    for (const refptr<TEvaluable> &argument : Arguments) {
      untyped.push_back(argument.Get());
    }
    evector<TAbstractTypedEvaluable *> typed;
    TypeAll(untyped.data(), std::uint32_t(untyped.size()), cache, context, frame, typed);
    return Intrinsic->CreateTypedCall(untyped.data(), typed.data(), std::uint32_t(untyped.size()),
                                      cache, context, frame);
  }

  refptr<TIntrinsic> Intrinsic;
  std::vector<refptr<TEvaluable>> Arguments;
};
QEL_IMPLEMENT_CLASS(TDataSideTestCall, 0, nullptr)

namespace {

// A typed leaf of a value type without results of its own (double), at "Constant".
class TDataSideDoubleLeaf final : public TAbstractTypedEvaluable {
public:
  explicit TDataSideDoubleLeaf(const TVariability *level)
      : TAbstractTypedEvaluable(level, RTTI::TypeCode::Double, nullptr, 0, false, false) {}
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
};

class DataSideChoicesTest : public TypingTest {
protected:
  TDataSideTestCall *Apply(TIntrinsic *intrinsic, std::initializer_list<TEvaluable *> arguments) {
    auto *call = Untyped(new TDataSideTestCall());
    call->Intrinsic = refptr<TIntrinsic>(intrinsic);
    for (TEvaluable *argument : arguments) {
      call->Arguments.emplace_back(argument);
    }
    return call;
  }
  // A leaf typed to per-element values at "Particle".
  template <class T> TTypingTestLeaf *BatchLeaf(std::vector<T> values) {
    auto *leaf = Untyped(new TTypingTestLeaf());
    const TVariability *level = Level(TVariabilities::Particle);
    leaf->Build = [values, level] { return new TValuesLeaf<T>(level, values); };
    return leaf;
  }
  TEvaluable *IntConstant(std::int32_t value) { return Constant<TConstantInteger>(value); }
  template <class M> M *Map(std::initializer_list<std::pair<typename M::TValues::key_type, TEvaluable *>> entries) {
    auto *map = new M();
    for (const auto &[key, value] : entries) {
      map->Values.FindOrInsert(key).Item->second = refptr<TEvaluable>(value);
    }
    return map;
  }
  template <class T> std::vector<T> Run(TAbstractTypedEvaluable &node, std::uint32_t n) {
    std::unique_ptr<T[]> out(new T[n]{});
    node.Evaluate(out.get(), n, nullptr, Context);
    return std::vector<T>(out.get(), out.get() + n);
  }
};

TEST_F(DataSideChoicesTest, MapTableKeepsTheFirstExpressionOfARepeatedKey) {
  refptr<TEvaluableMapInt> map(new TEvaluableMapInt());
  TEvaluable *a = IntConstant(1);
  TEvaluable *b = IntConstant(2);
  TEvaluable *c = IntConstant(3);
  RTTI::TDicoAtom::TElements pairs;
  for (const auto &[key, value] : {std::pair{1, a}, std::pair{2, b}, std::pair{1, c}}) {
    pairs.push_back({RTTI::MakeAtom(key), RTTI::MakeAtom(refptr<RTTI::TBaseClass>(value))});
  }
  const RTTI::IAbstractProperty *values = TEvaluableMapInt::StaticMetaClass()->FindProperty("Values");
  ASSERT_NE(values, nullptr);
  values->SetFromAtom(*map, RTTI::TAtomRef(new RTTI::TDicoAtom(std::move(pairs))));
  ASSERT_EQ(map->Values.size(), 2u);
  EXPECT_EQ(map->Values.Find(1)->second.Get(), a);
  EXPECT_EQ(map->Values.Find(2)->second.Get(), b);
  EXPECT_EQ(values->GetTypeCode(), RTTI::TypeCode::Dico);
  refptr<TEvaluableMapInt> copy(new TEvaluableMapInt());
  values->CopyValue(*map, *copy);
  ASSERT_EQ(copy->Values.size(), 2u);
  EXPECT_EQ(copy->Values.Find(1)->second.Get(), a);
  values->SetFromAtom(*map, RTTI::TAtomRef(new RTTI::TDicoAtom(RTTI::TDicoAtom::TElements())));
  EXPECT_TRUE(map->Values.empty());
  EXPECT_EQ(copy->Values.Find(2)->second.Get(), b) << "the copy holds its own references";
}

TEST_F(DataSideChoicesTest, ColourListCopyFitsTheTargetToTheSource) {
  refptr<TColorTable> source(new TColorTable());
  refptr<TColorTable> target(new TColorTable());
  source->Colors.Reserve(4);
  for (std::uint8_t i = 1; i <= 3; ++i) {
    source->Colors.push_back(ColorRGBA{i, 0, 0, 255});
  }
  target->Colors.Reserve(16);
  target->Colors.push_back(ColorRGBA{9, 9, 9, 9});
  const RTTI::IAbstractProperty *colors = TColorTable::StaticMetaClass()->FindProperty("Colors");
  ASSERT_NE(colors, nullptr);
  colors->CopyValue(*source, *target);
  EXPECT_EQ(target->Colors.capacity(), 3u);
  ASSERT_EQ(target->Colors.size(), 3u);
  EXPECT_EQ(target->Colors[2], (ColorRGBA{3, 0, 0, 255}));
  colors->CopyValue(*target, *target);
  EXPECT_EQ(target->Colors.size(), 3u);
}

TEST_F(DataSideChoicesTest, MapOfConstantsBecomesAValueTable) {
  SetBatchSize(3);
  TEvaluableMapInt *map = Map<TEvaluableMapInt>({{1, IntConstant(10)}, {2, IntConstant(20)}});
  TAbstractTypedEvaluable *node = Type(*Apply(map, {BatchLeaf<int>({2, 1, 2})}));
  ASSERT_NE((dynamic_cast<TTypedEvaluableMapFromConstants<std::int32_t, std::int32_t> *>(node)),
            nullptr);
  EXPECT_EQ(Run<int>(*node, 3), (std::vector<int>{20, 10, 20}));

  TEvaluableMapInt *varying =
      Map<TEvaluableMapInt>({{1, IntConstant(10)}, {2, ValueLeaf(20, TVariabilities::Frame)}});
  TAbstractTypedEvaluable *expressions = Type(*Apply(varying, {IntConstant(2)}));
  EXPECT_NE((dynamic_cast<TTypedEvaluableMap<std::int32_t, std::int32_t> *>(expressions)),
            nullptr);

  TEvaluableMapInt *mixed =
      Map<TEvaluableMapInt>({{1, IntConstant(1)}, {2, Constant<TConstantFloat>(2.5f)}});
  TAbstractTypedEvaluable *floats = Type(*Apply(mixed, {IntConstant(1)}));
  EXPECT_EQ(floats->GetValueType(), RTTI::TypeCode::Float);
  EXPECT_EQ(Run<float>(*floats, 1)[0], 1.0f);
}

TEST_F(DataSideChoicesTest, MapTypingFailures) {
  Qelvane::TestSupport::MessageBoxCapture capture({MBA_IgnoreAlways});
  TEvaluableMapInt *clash =
      Map<TEvaluableMapInt>({{1, Constant<TConstantBool>(true)}, {2, IntConstant(1)}});
  EXPECT_THROW(Type(*Apply(clash, {IntConstant(1)})), EStatificationException);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Requests()[0].text,
            u"un TTypedEvaluableMap contient des données de deux types qui sont incompatibles "
            u"(type 1 : \"bool\" type 2 \"int\")\nPlantage probable en perspective...");
  EXPECT_TRUE(capture.Requests()[0].caption.ends_with(u"Quit game ?"));
  EXPECT_EQ(capture.Requests()[0].icon, 16u);
  EXPECT_TRUE(IsIgnoredAlways(0, 329));

  auto *doubles = Untyped(new TTypingTestLeaf());
  const TVariability *constant = Level(TVariabilities::Constant);
  doubles->Build = [constant] { return new TDataSideDoubleLeaf(constant); };
  try {
    Type(*Apply(Map<TEvaluableMapInt>({{1, doubles}}), {IntConstant(1)}));
    ADD_FAILURE() << "a map of doubles has no node";
  } catch (const EStatificationException &e) {
    EXPECT_EQ(e.GetMessage(), u"Pas de TTypedEvaluableMap existant pour le type demandé");
  }
  TEvaluable *file = Constant<TConstantFileName>(TFileName());
  EXPECT_THROW(Type(*Apply(Map<TEvaluableMapInt>({{1, file}}), {IntConstant(1)})),
               EStatificationException);
  TEvaluableMapInt *two = Map<TEvaluableMapInt>({{1, IntConstant(1)}});
  EXPECT_THROW(Type(*Apply(two, {IntConstant(1), IntConstant(1)})), EStatificationException);
  EXPECT_THROW(Type(*Apply(Map<TEvaluableMapInt>({}), {IntConstant(1)})),
               EStatificationException);
}

TEST_F(DataSideChoicesTest, FloatMapConvertsAnIntKey) {
  RegisterCatalogue("ImplicitToFloat");
  TEvaluableMapFloat *map =
      Map<TEvaluableMapFloat>({{1.0f, IntConstant(5)}, {2.0f, ValueLeaf(6, TVariabilities::Frame)}});
  TAbstractTypedEvaluable *node = Type(*Apply(map, {ValueLeaf(2, TVariabilities::Frame)}));
  EXPECT_EQ(Run<int>(*node, 1)[0], 6);
  TEvaluable *text = Constant<TConstantString>(TQelString<char>("2"));
  EXPECT_THROW(Type(*Apply(map, {text})), EStatificationException);
}

TEST_F(DataSideChoicesTest, SelectionTypesToTheSharedType) {
  auto *select = new TSelect();
  select->Values.emplace_back(IntConstant(1));
  select->Values.emplace_back(Constant<TConstantFloat>(2.5f));
  TAbstractTypedEvaluable *node = Type(*Apply(select, {ValueLeaf(0.0f, TVariabilities::Frame)}));
  ASSERT_NE(dynamic_cast<TTypedSelectFromConstants<float> *>(node), nullptr)
      << "constant choices are folded whatever the index";
  EXPECT_EQ(Run<float>(*node, 1)[0], 1.0f);

  auto *float2 = new TSelect();
  float2->Values.emplace_back(Constant<TConstantFloat2>(QelVector<float, 2>{1, 2}));
  try {
    Type(*Apply(float2, {Constant<TConstantFloat>(0.0f)}));
    ADD_FAILURE() << "float2 selections do not exist";
  } catch (const EStatificationException &e) {
    EXPECT_EQ(e.GetMessage(), u"Pas de TSelect existant pour le type demandé");
  }
  EXPECT_THROW(Type(*Apply(new TSelect(), {Constant<TConstantFloat>(0.0f)})),
               EStatificationException);
}

TEST_F(DataSideChoicesTest, ConditionalAndAssertionTyping) {
  RegisterIfThenElseAndAssertingOverloads(*Registry);
  TTypingTestLeaf *thenValue = ValueLeaf(1.0f, TVariabilities::Frame);
  TTypingTestLeaf *elseValue = ValueLeaf(2.0f, TVariabilities::Frame);
  TAbstractTypedEvaluable *chosen =
      Type(*Apply(new TIfThenElse(), {Constant<TConstantBool>(true), thenValue, elseValue}));
  EXPECT_EQ(Run<float>(*chosen, 1)[0], 1.0f);
  EXPECT_EQ(elseValue->Typings, 1u) << "typed as an argument, never evaluated";
  TAbstractTypedEvaluable *conditional = Type(
      *Apply(new TIfThenElse(), {ValueLeaf(false, TVariabilities::Frame), thenValue, elseValue}));
  EXPECT_NE(dynamic_cast<TTypedIfThenElse<float> *>(conditional->GetReplaced()), nullptr);
  EXPECT_THROW(Type(*Apply(new TIfThenElse(), {thenValue, elseValue})), EStatificationException);

  TAbstractTypedEvaluable *asserted =
      Type(*Apply(new TAsserting(), {Constant<TConstantString>(TQelString<char>("m")),
                                     ValueLeaf(7, TVariabilities::Frame), IntConstant(1)}));
  EXPECT_EQ(Run<int>(*asserted, 1)[0], 7);
  EXPECT_THROW(Type(*Apply(new TAsserting(), {IntConstant(1), IntConstant(2)})),
               EStatificationException);
}

TEST_F(DataSideChoicesTest, ColourTableConvertsOnceWhateverTheLoads) {
  refptr<TColorTable> table(new TColorTable());
  table->Colors.push_back(ColorRGBA{255, 0, 128, 255});
  table->CallQelLoaded(nullptr);
  table->CallQelLoaded(nullptr);
  ASSERT_EQ(table->FloatColors.size(), 1u);
  const QelVector<float, 4> colour = table->FloatColors[0];
  EXPECT_FLOAT_EQ(colour.x, 1.0f);
  EXPECT_EQ(colour.y, 0.0f);
  EXPECT_NEAR(colour.z, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(colour.w, 1.0f);
  TAbstractTypedEvaluable *node =
      Type(*Apply(table.Get(), {Constant<TConstantFloat>(0.0f)}));
  EXPECT_NE(node, nullptr);
  EXPECT_THROW(Type(*Apply(table.Get(), {})), EStatificationException);
}

TEST_F(DataSideChoicesTest, CommonValueTypes) {
  EXPECT_EQ(CommonValueTypeTable.Get(2, 5), 5);
  EXPECT_EQ(CommonValueTypeTable.Get(5, 2), 5);
  EXPECT_EQ(CommonValueTypeTable.Get(7, 7), 7);
  EXPECT_EQ(CommonValueTypeTable.Get(2, 3), -1);
  EXPECT_EQ(CommonValueTypeTable.Get(0, 2), -1);
  EXPECT_EQ(CommonValueTypeTable.Get(-1, -1), -1);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
