#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/ReflectionTokens.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace Qelvane::RTTI::ReflectionTest {

enum class ETestStance : int { Hold = 0, Advance = 3 };

// One member of each kind of value the descriptors exchange.
class TTestHolder : public TBaseClass {
  QEL_DECLARE_CLASS(TTestHolder, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  float Speed = 1.5f;
  Vector2 Position{};
  TQelString<char16_t> Title;
  const TMetaClass *Kind = nullptr;
  refptr<TTestShape> Shape;
  TTestShape *Borrowed = nullptr;
  ETestStance Stance = ETestStance::Hold;
  evector<int> Numbers;
  evector<refptr<TTestShape>> Shapes;
  evector<QelPair<TQelString<char>, int>> Scores;
  QelPair<int, int> Range{};
  TPropertyNameToken Tag;
  ColorRGBA Tint{};
  int Tags = 0;
  TFastHashMap<int, refptr<TTestShape>> Units;
  TStringFastHashMap<float> Weights;
  TClassWithVirtualDestructor *Native = nullptr;
};

// Properties through accessors of every kind.
class TTestAccessors : public TBaseClass {
  QEL_DECLARE_CLASS(TTestAccessors, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  float GetSpeed() const { return Speed; }
  void SetSpeed(float speed) {
    Speed = speed;
    ++SetterCalls;
  }
  const TQelString<char> &GetLabel() const { return Label; }
  void SetLabel(const TQelString<char> &label) { Label = label; }

  float Speed = 0.0f;
  float Shown = 0.0f;
  TQelString<char> Label;
  int SetterCalls = 0;
};

QEL_IMPLEMENT_CLASS_MEMBERS(TTestHolder, &TTestHolder::RegisterProperties)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestAccessors, &TTestAccessors::RegisterProperties)

template <class T, class C>
void RegisterField(TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

void TTestHolder::RegisterProperties(TMetaClass *metaClass) {
  RegisterField(metaClass, "Speed", &TTestHolder::Speed);
  RegisterField(metaClass, "Position", &TTestHolder::Position);
  RegisterField(metaClass, "Title", &TTestHolder::Title);
  RegisterField(metaClass, "Kind", &TTestHolder::Kind);
  RegisterField(metaClass, "Shape", &TTestHolder::Shape);
  RegisterField(metaClass, "Borrowed", &TTestHolder::Borrowed);
  RegisterField(metaClass, "Stance", &TTestHolder::Stance);
  RegisterField(metaClass, "Numbers", &TTestHolder::Numbers);
  RegisterField(metaClass, "Shapes", &TTestHolder::Shapes);
  RegisterField(metaClass, "Scores", &TTestHolder::Scores);
  RegisterField(metaClass, "Range", &TTestHolder::Range);
  RegisterField(metaClass, "Tag", &TTestHolder::Tag);
  RegisterField(metaClass, "Tint", &TTestHolder::Tint);
  RegisterField(metaClass, "Tags", &TTestHolder::Tags);
  RegisterField(metaClass, "Units", &TTestHolder::Units);
  RegisterField(metaClass, "Weights", &TTestHolder::Weights);
  RegisterField(metaClass, "Native", &TTestHolder::Native);
}

void TTestAccessors::RegisterProperties(TMetaClass *metaClass) {
  using TFloatProperty = TProperty<float, TTestAccessors>;
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TFloatProperty::Create("Speed")
                                    ->SetGetterMethod(&TTestAccessors::GetSpeed)
                                    ->SetSetterMethod(&TTestAccessors::SetSpeed)
                                    .Get()));
  metaClass->RegisterProperty(refptr<IAbstractProperty>(
      TFloatProperty::Create("Shown")->SetGetterMethod(&TTestAccessors::GetSpeed).Get()));
  metaClass->RegisterProperty(refptr<IAbstractProperty>(
      TFloatProperty::Create("Sink")->SetSetterMethod(&TTestAccessors::SetSpeed).Get()));
  refptr<TFloatProperty> ghost = TFloatProperty::Create("Ghost");
  ghost->SetReadAccessKind(PropertyAccessKind::NoStoredValue);
  ghost->SetWriteAccessKind(PropertyAccessKind::NoStoredValue);
  metaClass->RegisterProperty(refptr<IAbstractProperty>(ghost.Get()));
  using TLabelProperty = TProperty<TQelString<char>, TTestAccessors>;
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TLabelProperty::Create("Label")
                                    ->SetGetterMethodByReference(&TTestAccessors::GetLabel)
                                    ->SetSetterMethodByReference(&TTestAccessors::SetLabel)
                                    .Get()));
}

namespace {

class PropertyDescriptor : public testing::Test {
protected:
  static void SetUpTestSuite() {
    TTestHolder::EnsureMetaClassRegistered(0, nullptr);
    TTestAccessors::EnsureMetaClassRegistered(0, nullptr);
  }
  void SetUp() override {
    Holder = refptr<TTestHolder>(static_cast<TTestHolder *>(TTestHolder::CreateInstanceOfClass()));
    Accessors = refptr<TTestAccessors>(
        static_cast<TTestAccessors *>(TTestAccessors::CreateInstanceOfClass()));
  }
  static const IAbstractProperty &Holders(const char *name) {
    const IAbstractProperty *property = TTestHolder::StaticMetaClass()->FindProperty(name);
    EXPECT_NE(property, nullptr) << name;
    return *property;
  }
  static const IAbstractProperty &Accessor(const char *name) {
    return *TTestAccessors::StaticMetaClass()->FindProperty(name);
  }
  static refptr<TBaseClass> NewShape(int width) {
    refptr<TBaseClass> shape(TTestShape::StaticMetaClass()->CreateInstance());
    static_cast<TTestShape &>(*shape).Width = width;
    return shape;
  }

  refptr<TTestHolder> Holder;
  refptr<TTestAccessors> Accessors;
};

TEST_F(PropertyDescriptor, CodesAndTraitsFollowTheExchangeTypes) {
  EXPECT_EQ(Holders("Position").GetTypeCode(), 33);
  EXPECT_EQ(Holders("Title").GetTypeCode(), 8);
  EXPECT_EQ(Holders("Kind").GetTypeCode(), 10);
  EXPECT_EQ(Holders("Speed").GetTraits().GetTypeCode(), 5);
  EXPECT_EQ(Holders("Stance").GetTypeCode(), 2);
  EXPECT_EQ(Holders("Stance").GetTraits().GetTypeCode(), 2);
  EXPECT_EQ(Holders("Tag").GetTypeCode(), 7);
  EXPECT_EQ(Holders("Tint").GetTypeCode(), 13);
  EXPECT_EQ(Holders("Numbers").GetTypeCode(), 17);
  EXPECT_EQ(Holders("Scores").GetTypeCode(), 18);
  EXPECT_EQ(Holders("Range").GetTypeCode(), 34);
  EXPECT_EQ(Holders("Native").GetTypeCode(), 21) << "not a reflected object: its own code";
  EXPECT_EQ(Holders("Speed").GetDynamicTraits(), nullptr);

  const auto &counted =
      dynamic_cast<const TDerivesFromTBaseClassPropertyTraits &>(Holders("Shape").GetTraits());
  const auto &plain =
      dynamic_cast<const TDerivesFromTBaseClassPropertyTraits &>(Holders("Borrowed").GetTraits());
  EXPECT_EQ(counted.GetTypeCode(), 9);
  EXPECT_EQ(plain.GetTypeCode(), 9);
  EXPECT_EQ(counted.GetMetaClass(), TTestShape::StaticMetaClass());
  EXPECT_EQ(plain.GetMetaClass(), TTestShape::StaticMetaClass());
  EXPECT_EQ(&TPropertyTraits<refptr<TTestShape>>::Instance(), &counted);

  const auto &list = dynamic_cast<const TPropertyTraitsList &>(Holders("Shapes").GetTraits());
  EXPECT_EQ(list.GetElementTraits().GetTypeCode(), 9);
  const auto &dico = dynamic_cast<const TPropertyTraitsDico &>(Holders("Scores").GetTraits());
  EXPECT_EQ(dico.GetKeyTraits().GetTypeCode(), 7);
  EXPECT_EQ(dico.GetValueTraits().GetTypeCode(), 2);
  const auto &pair = dynamic_cast<const TPropertyTraitsPair &>(Holders("Range").GetTraits());
  EXPECT_EQ(pair.GetSecondTraits().GetTypeCode(), 2);
}

TEST_F(PropertyDescriptor, AFieldIsReachedAtItsOffset) {
  const std::int32_t offset = GetPropertyMemberOffset(&TTestHolder::Tags);
  refptr<TPropertyFastAndDumbReadWriteField<int>> tags(
      TPropertyFastAndDumbReadWriteField<int>::Create("Tags", 0, offset));
  EXPECT_EQ(tags->GetOffset(), offset);
  Holder->Tags = 56;
  EXPECT_EQ(tags->GetValue(*Holder), 56);
  tags->SetValue(*Holder, 9);
  EXPECT_EQ(Holder->Tags, 9);
  EXPECT_EQ(tags->GetName(), TPropertyNameToken("Tags"));
  EXPECT_EQ(tags->GetRefCount(), 1);
}

TEST_F(PropertyDescriptor, SetFromAtomConvertsOrRefusesKeepingTheValue) {
  const IAbstractProperty &speed = Holders("Speed");
  speed.SetFromAtom(*Holder, MakeAtom(3));
  EXPECT_EQ(Holder->Speed, 3.0f);
  const TAtomRef text = MakeAtom(TQelString<char>("fast"));
  try {
    speed.SetFromAtom(*Holder, text);
    FAIL() << "a string was stored into a float";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), 5);
    EXPECT_EQ(error.GetSourceTypeCode(), 7);
  }
  EXPECT_EQ(Holder->Speed, 3.0f);
  EXPECT_EQ(text->GetRefCount(), 1);
  EXPECT_THROW(speed.SetFromAtom(*Holder, TAtomRef()), EInvalidCast);
  EXPECT_EQ(Holder->Speed, 3.0f);

  // Values come back out as atoms of the exchange type.
  Holder->Position = {1.0f, 2.0f};
  EXPECT_TRUE(Holders("Position").CreateAtom(*Holder)->Equals(*MakeAtom(Vector2{1.0f, 2.0f})));
  Holders("Stance").SetFromAtom(*Holder, MakeAtom(3));
  EXPECT_EQ(Holder->Stance, ETestStance::Advance);
  Holders("Tag").SetFromAtom(*Holder, MakeAtom(TQelString<char>("Armour")));
  EXPECT_EQ(Holder->Tag, TPropertyNameToken("Armour"));
  EXPECT_EQ(AtomToString(Holders("Tag").CreateAtom(*Holder)), TQelString<char>("Armour"));
  Holder->Tint = ColorRGBA{10, 20, 30, 40};
  const ColorBGRA tint = GetAtomValue<ColorBGRA>(*Holders("Tint").CreateAtom(*Holder));
  EXPECT_EQ(tint, (ColorBGRA{30, 20, 10, 40}));
  Holders("Range").SetFromAtom(*Holder, TAtomRef(new TPairAtom(MakeAtom(2), MakeAtom(5.0f))));
  EXPECT_EQ(Holder->Range, (QelPair<int, int>{2, 5}));
  EXPECT_THROW(
      Holders("Range").SetFromAtom(*Holder, TAtomRef(new TPairAtom(MakeAtom(7), MakeAtom(2.5f)))),
      EInvalidCast);
  EXPECT_EQ(Holder->Range, (QelPair<int, int>{2, 5}));
}

TEST_F(PropertyDescriptor, ReferencesAreCountedClassCheckedAndClonedOnCopy) {
  const IAbstractProperty &shape = Holders("Shape");
  const refptr<TBaseClass> target = NewShape(42);
  shape.SetFromAtom(*Holder, MakeAtom(target));
  EXPECT_EQ(Holder->Shape.Get(), target.Get());
  const std::int32_t count = target->GetStrongCount();
  auto &typed = static_cast<const ITypedProperty<refptr<TBaseClass>> &>(shape);
  typed.SetValue(*Holder, target);
  shape.SetFromAtom(*Holder, MakeAtom(target));
  EXPECT_EQ(target->GetStrongCount(), count);

  // Another class, or an atom of another code, leaves the member as it was.
  const refptr<TBaseClass> unrelated(TTestSharedPoolA::StaticMetaClass()->CreateInstance());
  try {
    shape.SetFromAtom(*Holder, MakeAtom(unrelated));
    FAIL() << "an unrelated object was stored";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), 9);
    EXPECT_EQ(error.GetSourceTypeCode(), 9);
  }
  EXPECT_THROW(shape.SetFromAtom(*Holder, MakeAtom(7)), EInvalidCast);
  EXPECT_THROW(Holders("Borrowed").SetFromAtom(*Holder, MakeAtom(unrelated)), EInvalidCast);
  EXPECT_EQ(Holder->Shape.Get(), target.Get());
  EXPECT_EQ(target->GetStrongCount(), count);

  // CopyValue gives a distinct object with equal properties; null stays null.
  refptr<TTestHolder> other(static_cast<TTestHolder *>(TTestHolder::CreateInstanceOfClass()));
  shape.CopyValue(*Holder, *other);
  ASSERT_TRUE(other->Shape);
  EXPECT_NE(other->Shape.Get(), target.Get());
  EXPECT_EQ(other->Shape->Width, 42);
  Holder->Shape = nullptr;
  shape.CopyValue(*Holder, *other);
  EXPECT_FALSE(other->Shape);

  // A null object atom stores null.
  Holder->Shape = static_cast<TTestShape *>(target.Get());
  shape.SetFromAtom(*Holder, MakeAtom(refptr<TBaseClass>()));
  EXPECT_FALSE(Holder->Shape);
}

TEST_F(PropertyDescriptor, ListsAndDictionariesSurviveTheExchange) {
  for (int i = 0; i < 17; ++i) {
    Holder->Numbers.push_back(i * 3);
  }
  auto &numbers = static_cast<const ITypedProperty<TContiguousVectorWithInSituStorage<int, 16>> &>(
      Holders("Numbers"));
  const auto exchanged = numbers.GetValue(*Holder);
  EXPECT_TRUE(exchanged.UsesHeapBlock());
  refptr<TTestHolder> other(static_cast<TTestHolder *>(TTestHolder::CreateInstanceOfClass()));
  numbers.SetValue(*other, exchanged);
  EXPECT_TRUE(other->Numbers == Holder->Numbers);

  // Through atoms: a 17-element list atom and back.
  const TAtomRef list = Holders("Numbers").CreateAtom(*Holder);
  EXPECT_EQ(static_cast<const TVectorAtom &>(*list).Elements.size(), 17u);
  other->Numbers.Clear();
  Holders("Numbers").SetFromAtom(*other, list);
  EXPECT_TRUE(other->Numbers == Holder->Numbers);

  // An element that does not convert leaves the member as it was.
  TVectorAtom::TElements bad;
  bad.push_back(MakeAtom(1));
  bad.push_back(MakeAtom(TQelString<char>("x")));
  EXPECT_THROW(Holders("Numbers").SetFromAtom(*other, TAtomRef(new TVectorAtom(std::move(bad)))),
               EInvalidCast);
  EXPECT_EQ(other->Numbers.size(), 17u);

  // Object lists check every element's class.
  TVectorAtom::TElements shapes;
  shapes.push_back(MakeAtom(NewShape(1)));
  shapes.push_back(
      MakeAtom(refptr<TBaseClass>(TTestSharedPoolA::StaticMetaClass()->CreateInstance())));
  EXPECT_THROW(Holders("Shapes").SetFromAtom(*other, TAtomRef(new TVectorAtom(std::move(shapes)))),
               EInvalidCast);
  EXPECT_TRUE(other->Shapes.empty());

  // Pair lists travel as dictionaries, in order.
  Holder->Scores.push_back({TQelString<char>("b"), 2});
  Holder->Scores.push_back({TQelString<char>("a"), 1});
  const TAtomRef dico = Holders("Scores").CreateAtom(*Holder);
  EXPECT_EQ(dico->GetTypeCode(), 18);
  Holders("Scores").SetFromAtom(*other, dico);
  ASSERT_EQ(other->Scores.size(), 2u);
  EXPECT_EQ(other->Scores[0].first, TQelString<char>("b"));
  EXPECT_EQ(other->Scores[1].second, 1);
}

TEST_F(PropertyDescriptor, HashMapsTravelAsDictionariesInEntryOrder) {
  EXPECT_EQ(Holders("Units").GetTypeCode(), 18);
  const auto &traits = dynamic_cast<const TPropertyTraitsDico &>(Holders("Units").GetTraits());
  EXPECT_EQ(traits.GetKeyTraits().GetTypeCode(), 2);
  EXPECT_EQ(traits.GetValueTraits().GetTypeCode(), 9);

  Holder->Weights.FindOrInsert(TQelString<char>("heavy")).Item->second = 3.5f;
  Holder->Weights.FindOrInsert(TQelString<char>("light")).Item->second = 0.5f;
  const TAtomRef dico = Holders("Weights").CreateAtom(*Holder);
  refptr<TTestHolder> other(static_cast<TTestHolder *>(TTestHolder::CreateInstanceOfClass()));
  other->Weights.FindOrInsert(TQelString<char>("stale"));
  Holders("Weights").SetFromAtom(*other, dico);
  ASSERT_EQ(other->Weights.size(), 2u);
  EXPECT_EQ(other->Weights.begin()[0].first, TQelString<char>("heavy"));
  EXPECT_EQ(other->Weights.GetValueOrDefault(TQelString<char>("light"), 0.0f), 0.5f);
  EXPECT_FALSE(other->Weights.Contains(TQelString<char>("stale")));

  // Keys and values convert; an object of another class is refused and the map kept.
  TDicoAtom::TElements entries;
  entries.push_back(TAtomKeyValue{MakeAtom(4.0f), MakeAtom(NewShape(4))});
  Holders("Units").SetFromAtom(*other, TAtomRef(new TDicoAtom(std::move(entries))));
  ASSERT_EQ(other->Units.size(), 1u);
  EXPECT_EQ(other->Units.GetValueOrDefault(4, nullptr)->Width, 4);
  TDicoAtom::TElements wrong;
  wrong.push_back(TAtomKeyValue{
      MakeAtom(5),
      MakeAtom(refptr<TBaseClass>(TTestSharedPoolA::StaticMetaClass()->CreateInstance()))});
  EXPECT_THROW(Holders("Units").SetFromAtom(*other, TAtomRef(new TDicoAtom(std::move(wrong)))),
               EInvalidCast);
  EXPECT_EQ(other->Units.size(), 1u);
}

TEST_F(PropertyDescriptor, AccessorKindsDecideWhatIsReadWrittenAndCopied) {
  const IAbstractProperty &speed = Accessor("Speed");
  speed.SetFromAtom(*Accessors, MakeAtom(4));
  EXPECT_EQ(Accessors->Speed, 4.0f);
  EXPECT_EQ(Accessors->SetterCalls, 1);
  EXPECT_EQ(AtomToFloat(speed.CreateAtom(*Accessors)), 4.0f);

  const IAbstractProperty &shown = Accessor("Shown");
  EXPECT_TRUE(shown.IsReadable());
  EXPECT_FALSE(shown.IsWritable());
  const IAbstractProperty &sink = Accessor("Sink");
  EXPECT_FALSE(sink.IsReadable());
  EXPECT_TRUE(sink.IsWritable());
  const IAbstractProperty &ghost = Accessor("Ghost");
  EXPECT_TRUE(ghost.GetAccessFlag());
  EXPECT_TRUE(ghost.IsReadable());
  EXPECT_FALSE(speed.GetAccessFlag());
  // The ghost reads as the default and drops what it is given.
  EXPECT_TRUE(ghost.CreateAtom(*Accessors)->IsDefault());
  ghost.SetFromAtom(*Accessors, MakeAtom(8.0f));
  EXPECT_EQ(Accessors->Speed, 4.0f);

  Accessor("Label").SetFromAtom(*Accessors, MakeAtom(TQelString<char>("north")));
  EXPECT_EQ(Accessors->Label, TQelString<char>("north"));

  // Clone copies the readable and writable properties only, through the setter.
  Accessors->Shown = 9.0f;
  refptr<TBaseClass> clone(Accessors->Clone());
  const auto &copy = static_cast<const TTestAccessors &>(*clone);
  EXPECT_EQ(copy.Speed, 4.0f);
  EXPECT_EQ(copy.SetterCalls, 1);
  EXPECT_EQ(copy.Shown, 0.0f) << "read-only: left at its default";
  EXPECT_EQ(copy.Label, TQelString<char>("north"));

  refptr<TProperty<float, TTestAccessors>> builder =
      TProperty<float, TTestAccessors>::Create("Bad");
  EXPECT_THROW(builder->SetReadAccessKind(PropertyAccessKind::Method), EException);
  EXPECT_EQ(builder->GetReadAccessKind(), PropertyAccessKind::None);
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
