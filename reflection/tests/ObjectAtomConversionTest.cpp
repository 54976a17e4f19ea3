// Boxing values into value cells, reading cells back, and conversions to property traits.
#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomTraitsConversion.h"
#include "reflection/rtti/DynamicInstance.h"
#include "reflection/rtti/NDFAtom.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/PropertyExchange.h"
#include "reflection/rtti/QelBValues.h"
#include "reflection/rtti/VectorAtom.h"
#include "reflection/tests/AtomTestSupport.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI {
namespace {

TAtomRef ObjectAtom(TBaseClass *object) {
  return MakeAtom(refptr<TBaseClass>(object));
}

const refptr<TBaseClass> &ObjectOf(const TAtomRef &atom) {
  return GetAtomValue<refptr<TBaseClass>>(*atom);
}

TAtomRef ValueOf(const TBaseClass &object) {
  return object.GetMetaClass()->FindProperty("Value")->CreateAtom(object);
}

template <class F>
void ExpectInvalidCast(F &&conversion, std::int32_t target, std::int32_t source) {
  try {
    conversion();
    ADD_FAILURE() << "no EInvalidCast";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), target);
    EXPECT_EQ(error.GetSourceTypeCode(), source);
  }
}

TEST(ObjectAtomConversion, TheTableHoldsTheObjectEntries) {
  int entries = 0;
  int objectEntries = 0;
  for (int source = 0; source < TypeCode::Count; ++source) {
    for (int target = 0; target < TypeCode::Count; ++target) {
      if (AtomConversionTable[source][target] != nullptr) {
        ++entries;
        objectEntries += (source == TypeCode::Object || target == TypeCode::Object) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(entries, 60);
  EXPECT_EQ(objectEntries, 31);
  EXPECT_EQ(AtomConversionTable[TypeCode::FileName][TypeCode::Object], nullptr);
  EXPECT_NE(AtomConversionTable[TypeCode::Object][TypeCode::FileName], nullptr);
  EXPECT_EQ(AtomConversionTable[TypeCode::Object][TypeCode::List], nullptr);
}

TEST(ObjectAtomConversion, ValuesBoxIntoTheirCellClass) {
  const TAtomRef boxed = CastAtom(MakeAtom(5), TypeCode::Object);
  const refptr<TBaseClass> &object = ObjectOf(boxed);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetMetaClass(), TQelBInteger::StaticMetaClass());
  EXPECT_EQ(GetAtomValue<std::int32_t>(*ValueOf(*object)), 5);

  struct Row {
    TAtomRef Value;
    TMetaClass *Class;
  };
  const Row rows[] = {
      {MakeAtom(true), TQelBBoolean::StaticMetaClass()},
      {MakeAtom(7u), TQelBUnsigned::StaticMetaClass()},
      {MakeAtom(1.5f), TQelBFloat::StaticMetaClass()},
      {MakeAtom(2.5), TQelBDouble::StaticMetaClass()},
      {MakeAtom(TQelString<char>("abc")), TQelBString::StaticMetaClass()},
      {MakeAtom(TQelString<char16_t>(u"abc")), TQelBWideString::StaticMetaClass()},
      {MakeAtom(Vector2{1, 2}), TQelBFloat2::StaticMetaClass()},
      {MakeAtom(Vector3{1, 2, 3}), TQelBFloat3::StaticMetaClass()},
      {MakeAtom(Vector4{1, 2, 3, 4}), TQelBFloat4::StaticMetaClass()},
      {MakeAtom(TQelBInt2Value{1, 2}), TQelBInt2::StaticMetaClass()},
      {MakeAtom(TQelBInt3Value{1, 2, 3}), TQelBInt3::StaticMetaClass()},
      {MakeAtom(TQelBInt4Value{1, 2, 3, 4}), TQelBInt4::StaticMetaClass()},
      {MakeAtom(ColorBGRA{1, 2, 3, 4}), TQelBD3DRGBA::StaticMetaClass()},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Value->GetTypeCode());
    const TAtomRef box = CastAtom(row.Value, TypeCode::Object);
    ASSERT_TRUE(ObjectOf(box));
    EXPECT_EQ(ObjectOf(box)->GetMetaClass(), row.Class);
    EXPECT_TRUE(ValueOf(*ObjectOf(box))->Equals(*row.Value));
    // And back.
    EXPECT_TRUE(CastAtom(box, row.Value->GetTypeCode())->Equals(*row.Value));
  }
}

TEST(ObjectAtomConversion, ListsAndDictionariesBoxTheirElements) {
  const TAtomRef boxed = CastAtom(Testing::MakeListAtom({MakeAtom(1), MakeAtom(2)}), TypeCode::Object);
  ASSERT_EQ(ObjectOf(boxed)->GetMetaClass(), TQelBListPBaseClass::StaticMetaClass());
  const auto &elements = static_cast<const TQelBListPBaseClass &>(*ObjectOf(boxed)).GetValue();
  ASSERT_EQ(elements.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(TQelBInteger::StaticMetaClass()->IsKindOf(elements[i].Get()));
    EXPECT_EQ(static_cast<const TQelBInteger &>(*elements[i]).GetValue(), i + 1);
  }

  TDicoAtom::TElements entries;
  entries.push_back(TAtomKeyValue{MakeAtom(TQelString<char>("k")), MakeAtom(3.5f)});
  const TAtomRef dico = CastAtom(TAtomRef(new TDicoAtom(std::move(entries))), TypeCode::Object);
  ASSERT_EQ(ObjectOf(dico)->GetMetaClass(), TQelBDicoPBaseClass::StaticMetaClass());
  const auto &map = static_cast<const TQelBDicoPBaseClass &>(*ObjectOf(dico)).GetValue();
  ASSERT_EQ(map.size(), 1u);
  for (const auto &entry : map) {
    EXPECT_EQ(entry.first->GetMetaClass(), TQelBString::StaticMetaClass());
    EXPECT_EQ(entry.second->GetMetaClass(), TQelBFloat::StaticMetaClass());
  }
  // An element that cannot be boxed fails the whole conversion.
  ExpectInvalidCast([] { CastAtom(Testing::MakeListAtom({MakeAtom(std::uint8_t{1})}), TypeCode::Object); },
                    TypeCode::Object, TypeCode::U8);
}

TEST(ObjectAtomConversion, CellsUnboxOnlyToTheirAcceptedTargets) {
  const TAtomRef floatCell = ObjectAtom(new TQelBFloat(1.5f));
  EXPECT_EQ(GetAtomValue<float>(*CastAtom(floatCell, TypeCode::Float)), 1.5f);
  EXPECT_EQ(GetAtomValue<double>(*CastAtom(floatCell, TypeCode::Double)), 1.5);
  EXPECT_FALSE(ConvertAtom(floatCell, TypeCode::Int));
  ExpectInvalidCast([&] { CastAtom(floatCell, TypeCode::Int); }, TypeCode::Int, TypeCode::Object);

  // Unsigned takes an integer's bit pattern; a twin counts as its plain class.
  EXPECT_EQ(GetAtomValue<std::uint32_t>(
                *CastAtom(ObjectAtom(new TQelBMutableInteger(-1)), TypeCode::Unsigned)),
            4294967295u);
  // File names come from text cells only.
  EXPECT_EQ(GetAtomValue<TFileName>(
                *CastAtom(ObjectAtom(new TQelBString("GameData:a/b.ndf")), TypeCode::FileName)),
            TFileName("GameData:a/b.ndf"));
  EXPECT_FALSE(
      ConvertAtom(ObjectAtom(new TQelBFileName(TFileName("GameData:a"))), TypeCode::FileName));
  EXPECT_TRUE(CastAtom(ObjectAtom(new TQelBRGB(Vector4{1, 2, 3, 4})), TypeCode::Float4)
                  ->Equals(*MakeAtom(Vector4{1, 2, 3, 4})));
  // Empty references and objects that are not cells give nothing.
  EXPECT_FALSE(ConvertAtom(MakeAtom(refptr<TBaseClass>()), TypeCode::Int));
  EXPECT_FALSE(ConvertAtom(ObjectAtom(new ReflectionTest::TTestShape()), TypeCode::Int));
}

TEST(ObjectAtomConversion, AMirrorOfACellUnboxesAsTheCell) {
  TDynamicInstance::TInScopeMetaClass *mirror = GetMirrorMetaClass(TQelBInteger::StaticMetaClass());
  ASSERT_NE(mirror, nullptr);
  refptr<TBaseClass> instance(mirror->CreateInstance());
  mirror->FindProperty("Value")->SetFromAtom(*instance, MakeAtom(7));
  EXPECT_EQ(GetAtomValue<float>(*CastAtom(MakeAtom(instance), TypeCode::Float)), 7.0f);
  // Without a value there is nothing to read.
  refptr<TBaseClass> empty(mirror->CreateInstance());
  EXPECT_FALSE(ConvertAtom(MakeAtom(empty), TypeCode::Int));
}

TEST(AtomTraitsConversion, ElementsFollowTheirTraits) {
  const TAtomRef list = Testing::MakeListAtom({MakeAtom(1), MakeAtom(2)});
  const TAtomRef converted =
      CastAtomToTraits(list, &TPropertyTraits<evector<std::int32_t>>::Instance());
  EXPECT_NE(converted.Get(), list.Get()) << "a new list even when no element changes";
  EXPECT_TRUE(converted->Equals(*list));

  const TAtomRef floats = CastAtomToTraits(list, &TPropertyTraits<evector<float>>::Instance());
  EXPECT_TRUE(floats->Equals(*Testing::MakeListAtom({MakeAtom(1.0f), MakeAtom(2.0f)})));

  const auto &pairTraits = TPropertyTraits<QelPair<std::int32_t, std::int32_t>>::Instance();
  const TAtomRef pair(new TPairAtom(MakeAtom(1), MakeAtom(2.5f)));
  ExpectInvalidCast([&] { CastAtomToTraits(pair, &pairTraits); }, TypeCode::Int, TypeCode::Float);
  const TAtomRef goodPair(new TPairAtom(MakeAtom(1), MakeAtom(2.0f)));
  EXPECT_TRUE(CastAtomToTraits(goodPair, &pairTraits)->Equals(TPairAtom(MakeAtom(1), MakeAtom(2))));

  // A list cell gives its list.
  const TAtomRef cell = CastAtom(list, TypeCode::Object);
  const TAtomRef fromCell =
      CastAtomToTraits(cell, &TPropertyTraits<evector<refptr<TQelBInteger>>>::Instance());
  ASSERT_EQ(fromCell->GetTypeCode(), TypeCode::List);
  EXPECT_EQ(static_cast<const TVectorAtom &>(*fromCell).Elements.size(), 2u);
  // A dictionary needs a dictionary.
  ExpectInvalidCast(
      [&] {
        CastAtomToTraits(list, &TPropertyTraits<TFastHashMap<std::int32_t, float>>::Instance());
      },
      TypeCode::Dico, TypeCode::List);
  // Without traits the source itself comes back; other codes go through ConvertAtom.
  EXPECT_EQ(ConvertAtomToTraits(list, nullptr).Get(), list.Get());
  EXPECT_TRUE(
      CastAtomToTraits(MakeAtom(3), &TPropertyTraits<double>::Instance())->Equals(*MakeAtom(3.0)));
}

TEST(AtomTraitsConversion, ObjectReferencesAreCheckedAgainstTheRequiredClass) {
  const auto &shapeTraits = TPropertyTraits<refptr<ReflectionTest::TTestShape>>::Instance();
  const TAtomRef unrelated = ObjectAtom(new TQelBInteger(1));
  ExpectInvalidCast([&] { CastAtomToTraits(unrelated, &shapeTraits); }, TypeCode::Object,
                    TypeCode::Object);
  const TAtomRef circle = ObjectAtom(new ReflectionTest::TTestCircle());
  EXPECT_EQ(CastAtomToTraits(circle, &shapeTraits).Get(), circle.Get());
  const TAtomRef empty = MakeAtom(refptr<TBaseClass>());
  EXPECT_EQ(CastAtomToTraits(empty, &shapeTraits).Get(), empty.Get());
  // A plain value is boxed first, then checked.
  const auto &cellTraits = TPropertyTraits<refptr<TQelBBase>>::Instance();
  EXPECT_EQ(cellTraits.GetMetaClass(), TQelBBase::StaticMetaClass());
  EXPECT_EQ(TPropertyTraits<const TQelBBase *>::Instance().GetMetaClass(),
            TQelBBase::StaticMetaClass());
  const TAtomRef boxed = CastAtomToTraits(MakeAtom(4), &cellTraits);
  EXPECT_EQ(ObjectOf(boxed)->GetMetaClass(), TQelBInteger::StaticMetaClass());
  // A dynamic instance counts as the class it mirrors.
  TDynamicInstance::TInScopeMetaClass *mirror =
      GetMirrorMetaClass(ReflectionTest::TTestCircle::StaticMetaClass());
  const TAtomRef mirrored = ObjectAtom(mirror->CreateInstance());
  EXPECT_EQ(CastAtomToTraits(mirrored, &shapeTraits).Get(), mirrored.Get());
}

TEST(AtomTraitsConversion, HolderForms) {
  const TNDFAtom holder(MakeAtom(2));
  const refptr<TNDFAtom> converted =
      CastNDFAtomToTraits(holder, &TPropertyTraits<float>::Instance());
  EXPECT_TRUE(converted->GetAtom()->Equals(*MakeAtom(2.0f)));
  EXPECT_FALSE(ConvertNDFAtomToTraits(holder, &TPropertyTraits<TFileName>::Instance()));
  EXPECT_THROW(CastNDFAtomToTraits(holder, &TPropertyTraits<TFileName>::Instance()), EInvalidCast);
}

} // namespace
} // namespace Qelvane::RTTI
