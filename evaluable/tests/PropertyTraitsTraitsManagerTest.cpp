#include "evaluable/PropertyTraitsTraitsManager.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {

// An object holding a value type chosen by the data.
class TTraitsHolderTestObject : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TTraitsHolderTestObject, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<RTTI::TAbstractPropertyTraits *>::Create(
            "Type", &TTraitsHolderTestObject::Type)));
  }
  RTTI::TAbstractPropertyTraits *Type = nullptr;
};
QEL_IMPLEMENT_CLASS(TTraitsHolderTestObject, 0, &TTraitsHolderTestObject::RegisterProperties)

namespace {

using TTraitsOfFloat3 = RTTI::TPropertyTraits<QelVector<float, 3>>;

TEST(PropertyTraitsTraitsManager, NamesGiveTheTraitsOfTheirTypes) {
  const TPropertyTraitsTraitsManager &manager = TPropertyTraitsTraitsManager::Get();
  EXPECT_EQ(manager.GetCount(), 28u);
  EXPECT_EQ(manager.Find(TQelString<char>("float3")),
            &TTraitsOfFloat3::Instance());
  EXPECT_EQ(manager.Find(TQelString<char>("estring"))->GetTypeCode(), RTTI::TypeCode::String);
  EXPECT_EQ(manager.Find(TQelString<char>("int2"))->GetTypeCode(), RTTI::TypeCode::Int2);
  EXPECT_EQ(manager.Find(TQelString<char>("PWeakAndRefCountableWithVirtualDestructor"))
                ->GetTypeCode(),
            RTTI::TypeCode::WeakAndRefCountable);
  EXPECT_EQ(manager.Find(TQelString<char>("float2")), nullptr) << "not a registered name";
}

TEST(PropertyTraitsTraitsManager, TraitsPropertyStoresTheNamedTraits) {
  refptr<TTraitsHolderTestObject> object(new TTraitsHolderTestObject());
  const RTTI::IAbstractProperty *type =
      TTraitsHolderTestObject::StaticMetaClass()->FindProperty("Type");
  ASSERT_NE(type, nullptr);
  type->SetFromAtom(*object, RTTI::MakeAtom(TQelString<char>("float3")));
  EXPECT_EQ(object->Type, &TTraitsOfFloat3::Instance());
  EXPECT_EQ(RTTI::AtomTo<TQelString<char>>(type->CreateAtom(*object)), "float3");
  type->SetFromAtom(*object, RTTI::MakeAtom(TQelString<char>("")));
  EXPECT_EQ(object->Type, nullptr);
  type->SetFromAtom(*object, RTTI::MakeAtom(TQelString<char>("nosuchtype")));
  EXPECT_EQ(object->Type, nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable
