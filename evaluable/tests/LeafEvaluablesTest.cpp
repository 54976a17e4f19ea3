// The data side's leaves typed through the built-in vocabulary: constants of any value cell,
// variables reading a property of a data object, object references and parameterless functions.
#include "core/runtime/GUID.h"
#include "evaluable/Constant.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/TypedEvaluableVariable.h"
#include "evaluable/Variable.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelBValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane::Evaluable::TestSupport {

// A data object with a plain float field, a double field, a GUID field and a computed float.
class TLeafTestTarget : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TLeafTestTarget, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<float>::Create("Speed", &TLeafTestTarget::Speed)));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<double>::Create("Precise",
                                                                 &TLeafTestTarget::Precise)));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<TGUID>::Create("Id", &TLeafTestTarget::Id)));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TProperty<float, TLeafTestTarget>::Create("Doubled")->SetGetterMethod(
            &TLeafTestTarget::GetDoubled)));
  }
  float GetDoubled() const {
    ++DoubledReads;
    return Speed * 2.0f;
  }
  float Speed = 0.0f;
  double Precise = 0.0;
  TGUID Id;
  mutable int DoubledReads = 0;
};
QEL_IMPLEMENT_CLASS(TLeafTestTarget, 0, &TLeafTestTarget::RegisterProperties)

namespace {

class LeafEvaluablesTest : public BuiltInTypingTest {
protected:
  void SetUp() override {
    BuiltInTypingTest::SetUp();
    Target = refptr<TLeafTestTarget>(new TLeafTestTarget());
  }
  void TearDown() override {
    Target = nullptr;
    BuiltInTypingTest::TearDown();
  }
  TVariable *Variable(const char *property, TVariabilities::ELevel *level = nullptr) {
    auto *variable = Untyped(new TVariable());
    variable->Object = refptr<const RTTI::TBaseClass>(Target.Get());
    variable->PropertyName = RTTI::TPropertyNameToken(property);
    if (level != nullptr) {
      variable->Variability = Level(*level);
    }
    variable->CallQelLoaded(nullptr);
    return variable;
  }
  template <class T> T One(const TAbstractTypedEvaluable &node) {
    T value{};
    node.Evaluate(&value, 1, nullptr, Context);
    return value;
  }

  refptr<TLeafTestTarget> Target;
};

TEST_F(LeafEvaluablesTest, ConstantOfADoubleCellTypesToTheNearestFloatConstant) {
  auto *constant = Untyped(new TConstant());
  constant->Value = refptr<TQelBBase>(new TQelBDouble(0.1));
  TAbstractTypedEvaluable *typed = Type(*constant);
  EXPECT_EQ(typed->GetValueType(), RTTI::TypeCode::Float);
  EXPECT_EQ(typed->GetVariability(), Level(TVariabilities::Constant));
  EXPECT_EQ(One<float>(*typed), 0.1f);
  // Equal values of one type share one node, whichever leaf class holds them.
  auto *fixed = Constant<TConstantFloat>(0.1f);
  EXPECT_EQ(Type(*fixed), typed);
}

TEST_F(LeafEvaluablesTest, ConstantCellsKeepTheirTypeAndObjectsBecomePointers) {
  auto *vector = Untyped(new TConstant());
  vector->Value = refptr<TQelBBase>(new TQelBInt3(Int3{1, -2, 3}));
  EXPECT_EQ(Type(*vector)->GetValueType(), RTTI::TypeCode::Int3);
  auto *object = Untyped(new TConstant());
  object->Value = refptr<TQelBBase>(new TQelBPBaseClass(refptr<RTTI::TBaseClass>(Target.Get())));
  TAbstractTypedEvaluable *pointer = Type(*object);
  EXPECT_EQ(pointer->GetValueType(), RTTI::TypeCode::BaseClassPointer);
  EXPECT_EQ(One<RTTI::TBaseClass *>(*pointer), Target.Get());
  auto *list = Untyped(new TConstant());
  list->Value = refptr<TQelBBase>(new TQelBListInt());
  EXPECT_THROW(Type(*list), EStatificationException);
  auto *empty = Untyped(new TConstant());
  EXPECT_THROW(Type(*empty), EStatificationException);
}

TEST_F(LeafEvaluablesTest, VariableDefaultsToAlwaysAndObjectToConstant) {
  TVariable *variable = Variable("Speed");
  EXPECT_EQ(variable->Variability, Level(TVariabilities::Always));
  auto *object = Untyped(new TObjectEvaluable());
  object->Object = refptr<const RTTI::TBaseClass>(Target.Get());
  object->CallQelLoaded(nullptr);
  EXPECT_EQ(object->Variability, Level(TVariabilities::Constant));
  TAbstractTypedEvaluable *typed = Type(*object);
  EXPECT_EQ(typed->GetValueType(), RTTI::TypeCode::BaseClassPointer);
  EXPECT_EQ(typed->GetVariability(), Level(TVariabilities::Constant));
  EXPECT_EQ(One<RTTI::TBaseClass *>(*typed), Target.Get());
}

TEST_F(LeafEvaluablesTest, FloatVariableFollowsItsFieldAndSpreadsOverABatch) {
  TAbstractTypedEvaluable *typed = Type(*Variable("Speed"));
  ASSERT_EQ(typed->GetValueType(), RTTI::TypeCode::Float);
  auto *variable = dynamic_cast<TTypedEvaluableVariable<float, float> *>(typed);
  ASSERT_NE(variable, nullptr);
  EXPECT_NE(variable->GetMemberOffset(), -1) << "a plain field is read in place";
  Target->Speed = 2.5f;
  EXPECT_EQ(One<float>(*typed), 2.5f);
  Target->Speed = -4.0f;
  EXPECT_EQ(One<float>(*typed), -4.0f);
  // Per element: every one of the sixteen values holds the field.
  TVariabilities::ELevel particle = TVariabilities::Particle;
  TAbstractTypedEvaluable *batch = Type(*Variable("Speed", &particle));
  std::vector<float> values = EvaluateValues<float>(*batch, 16);
  EXPECT_EQ(values, std::vector<float>(16, -4.0f));
}

TEST_F(LeafEvaluablesTest, ComputedAndDoublePropertiesAreReadThroughTheirProperty) {
  TAbstractTypedEvaluable *doubled = Type(*Variable("Doubled"));
  Target->Speed = 3.0f;
  const int before = Target->DoubledReads;
  EXPECT_EQ(One<float>(*doubled), 6.0f);
  EXPECT_EQ(One<float>(*doubled), 6.0f);
  EXPECT_EQ(Target->DoubledReads, before + 2);
  TAbstractTypedEvaluable *precise = Type(*Variable("Precise"));
  EXPECT_EQ(precise->GetValueType(), RTTI::TypeCode::Float);
  Target->Precise = 1.0 / 3.0;
  EXPECT_EQ(One<float>(*precise), static_cast<float>(1.0 / 3.0));
}

TEST_F(LeafEvaluablesTest, VariableOnAGuidOrAMissingPropertyFailsTyping) {
  EXPECT_THROW(Type(*Variable("Id")), EStatificationException);
  EXPECT_THROW(Type(*Variable("NoSuchProperty")), EStatificationException);
  auto *orphan = Untyped(new TVariable());
  orphan->PropertyName = RTTI::TPropertyNameToken("Speed");
  EXPECT_THROW(Type(*orphan), EStatificationException);
}

TEST_F(LeafEvaluablesTest, VariableYieldsTheDefaultOnceItsObjectIsGone) {
  Target->Speed = 7.0f;
  TVariable *variable = Variable("Speed");
  TAbstractTypedEvaluable *typed = Type(*variable);
  EXPECT_EQ(One<float>(*typed), 7.0f);
  variable->Object = nullptr;
  Target = nullptr;
  EXPECT_EQ(One<float>(*typed), 0.0f);
  float batch[4] = {1, 1, 1, 1};
  typed->Evaluate(batch, 4, nullptr, Context);
  EXPECT_EQ(std::vector<float>(batch, batch + 4), std::vector<float>(4, 0.0f));
}

TEST_F(LeafEvaluablesTest, UnitRandIsContextDependentOnePerContextVariability) {
  auto *function = Untyped(new TAparametricFunction());
  function->Function = TFastToken0("UnitRand");
  TTypingFrame always(Level(TVariabilities::Always));
  TTypingFrame particle(Level(TVariabilities::ParticleAlways));
  TAbstractTypedEvaluable *a = TypeAndStatify(*function, NoExpectedType, &Context, &always);
  TAbstractTypedEvaluable *b = TypeAndStatify(*function, NoExpectedType, &Context, &particle);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
  EXPECT_EQ(a->GetVariability(), Level(TVariabilities::Always));
  EXPECT_EQ(b->GetVariability(), Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(a->GetValueType(), RTTI::TypeCode::Float);
  auto *unknown = Untyped(new TAparametricFunction());
  unknown->Function = TFastToken0("unitrand");
  EXPECT_THROW(Type(*unknown), EStatificationException);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
