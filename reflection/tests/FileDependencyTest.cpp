#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "reflection/ndf/FileDependency.h"
#include "reflection/ndf/FileDependencyList.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/VectorAtom.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI::ReflectionTest {

TEST(FileDependency, EitherClassCreatedByNameReportsThatName) {
  for (const char *name : {"TFileDependency", "TFileDependencyList"}) {
    const TMetaClass *metaClass = TMetaClassRegistry::GetInstance()->FindMetaClass(name);
    ASSERT_NE(metaClass, nullptr) << name;
    const refptr<TBaseClass> object(metaClass->CreateInstance());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetMetaClass()->GetName(), TClassNameToken(name));
  }
}

TEST(FileDependency, PropertiesAcceptValuesKeepNothingAndReadAsNoValue) {
  const refptr<TBaseClass> dependency(TFileDependency::CreateInstanceOfClass());
  const TMetaClass &metaClass = *dependency->GetMetaClass();
  IAbstractProperty *shortName = metaClass.FindProperty("ShortFileName");
  IAbstractProperty *id = metaClass.FindProperty("FileIdString");
  ASSERT_NE(shortName, nullptr);
  ASSERT_NE(id, nullptr);
  shortName->SetFromAtom(*dependency, MakeAtom(TFileName("GameData:/Units/Tank.ndf")));
  id->SetFromAtom(*dependency, MakeAtom(TQelString<char>("1234")));
  EXPECT_TRUE(shortName->CreateAtom(*dependency)->IsDefault());
  EXPECT_TRUE(id->CreateAtom(*dependency)->IsDefault());
  // Copies and writers skip them.
  EXPECT_TRUE(shortName->GetAccessFlag());
  EXPECT_TRUE(id->GetAccessFlag());
  const refptr<TBaseClass> copy(dependency->Clone());
  EXPECT_EQ(copy->GetMetaClass(), &metaClass);
}

TEST(FileDependency, ListDropsTheEntriesItIsGiven) {
  const refptr<TBaseClass> list(TFileDependencyList::CreateInstanceOfClass());
  IAbstractProperty *entries = list->GetMetaClass()->FindProperty("FileDependencies");
  ASSERT_NE(entries, nullptr);
  const refptr<TBaseClass> first(TFileDependency::CreateInstanceOfClass());
  const refptr<TBaseClass> second(TFileDependency::CreateInstanceOfClass());
  TVectorAtom::TElements atoms;
  atoms.push_back(MakeAtom(first));
  atoms.push_back(MakeAtom(second));
  TAtomRef atom(new TVectorAtom(std::move(atoms)));
  entries->SetFromAtom(*list, atom);
  atom = nullptr;
  EXPECT_EQ(first->GetStrongCount(), 1);
  EXPECT_EQ(second->GetStrongCount(), 1);
  EXPECT_TRUE(entries->CreateAtom(*list)->IsDefault());
  EXPECT_TRUE(entries->GetAccessFlag());
  // The entries are checked to be file dependencies all the same.
  TVectorAtom::TElements wrong;
  wrong.push_back(MakeAtom(refptr<TBaseClass>(list)));
  EXPECT_ANY_THROW(entries->SetFromAtom(*list, TAtomRef(new TVectorAtom(std::move(wrong)))));
}

} // namespace Qelvane::RTTI::ReflectionTest
