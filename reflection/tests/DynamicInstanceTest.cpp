// Dynamic classes and instances, mirrors of ordinary classes and copying object graphs into them.
#include "reflection/rtti/DynamicInstance.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/DynamicProperty.h"
#include "reflection/rtti/NdfDatabaseLink.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/VectorAtom.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI {

// A node of an object graph: a reference to another node, a number, a list, a read-only value
// and one that copies skip.
class TMirrorTestNode : public TBaseClass {
  QEL_DECLARE_CLASS(TMirrorTestNode, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
  std::int32_t GetConstant() const { return 99; }

  refptr<TBaseClass> Next;
  std::int32_t Count = 0;
  evector<std::int32_t> Values;
  std::int32_t Skipped = 0;
};

QEL_IMPLEMENT_CLASS(TMirrorTestNode, 0, &TMirrorTestNode::RegisterProperties)

void TMirrorTestNode::RegisterProperties(TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<refptr<TBaseClass>>::Create(
          "Next", &TMirrorTestNode::Next)));
  metaClass->RegisterProperty(refptr<IAbstractProperty>(
      TPropertyFastAndDumbReadWriteField<std::int32_t>::Create("Count", &TMirrorTestNode::Count)));
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<evector<std::int32_t>>::Create(
          "Values", &TMirrorTestNode::Values)));
  metaClass->RegisterProperty(TProperty<std::int32_t, TMirrorTestNode>::Create("Constant")
                                  ->SetGetterMethod(&TMirrorTestNode::GetConstant));
  metaClass->RegisterProperty(TProperty<std::int32_t, TMirrorTestNode>::Create("Skipped")
                                  ->SetReadAccessKind(PropertyAccessKind::NoStoredValue)
                                  ->SetSetterField(&TMirrorTestNode::Skipped));
  metaClass->RegisterPropertyAlias(TPropertyNameToken("Amount"), TPropertyNameToken("Count"));
}

namespace {

using TDynamicMeta = TDynamicInstance::TInScopeMetaClass;

refptr<TDynamicMeta> MakeDynamicClass(const char *name, int propertyCount) {
  refptr<TDynamicMeta> metaClass(new TDynamicMeta(name, nullptr));
  for (int i = 0; i < propertyCount; ++i) {
    const std::string propertyName = std::string(name) + "_" + std::to_string(i);
    AddDynamicProperty(*metaClass, TPropertyNameToken(propertyName.c_str()), nullptr, false, false);
  }
  return metaClass;
}

const IAbstractProperty &PropertyAt(const TMetaClass &metaClass, std::uint32_t index) {
  return *metaClass.GetProperties()[index].Property;
}

TEST(DynamicInstance, SlotsStoreAtomsAsTheyCome) {
  refptr<TDynamicMeta> metaClass = MakeDynamicClass("TDynamicSlots", 2);
  refptr<TBaseClass> instance(metaClass->CreateInstance());
  auto &dynamic = static_cast<TDynamicInstance &>(*instance);
  EXPECT_EQ(instance->GetMetaClass(), metaClass.Get());
  EXPECT_TRUE(instance->GetMetaClass()->IsDynamic());
  ASSERT_EQ(dynamic.GetValues().size(), 2u);
  for (const auto &entry : metaClass->GetProperties()) {
    EXPECT_FALSE(entry.Property->CreateAtom(*instance));
    EXPECT_EQ(entry.Property->GetTypeCode(), TypeCode::Variant);
    EXPECT_EQ(entry.Property->GetTraits().GetTypeCode(), TypeCode::Variant);
  }
  // Slots 2 to 5 are added after the instance was made.
  refptr<TDynamicMeta> grown = metaClass;
  for (const char *name : {"TDynamicSlots_2", "TDynamicSlots_3", "TDynamicSlots_4"}) {
    AddDynamicProperty(*grown, TPropertyNameToken(name), nullptr, false, false);
  }
  const TAtomRef text = MakeAtom(TQelString<char>("stored as is"));
  PropertyAt(*metaClass, 3).SetFromAtom(*instance, text);
  ASSERT_EQ(dynamic.GetValues().size(), 4u);
  EXPECT_FALSE(dynamic.GetValues()[2]);
  EXPECT_EQ(dynamic.GetValues()[3].Get(), text.Get());
  EXPECT_EQ(PropertyAt(*metaClass, 3).CreateAtom(*instance).Get(), text.Get());

  PropertyAt(*metaClass, 4).SetFromAtom(*instance, TAtomRef());
  EXPECT_EQ(dynamic.GetValues().size(), 4u) << "a null atom past the end changes nothing";
  PropertyAt(*metaClass, 3).SetFromAtom(*instance, TAtomRef());
  EXPECT_FALSE(dynamic.GetValues()[3]);

  // Copying between instances goes through the atoms.
  refptr<TBaseClass> other(metaClass->CreateInstance());
  PropertyAt(*metaClass, 0).SetFromAtom(*instance, MakeAtom(5));
  PropertyAt(*metaClass, 0).CopyValue(*instance, *other);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*PropertyAt(*metaClass, 0).CreateAtom(*other)), 5);
}

TEST(DynamicInstance, TraitsGiveTheTypeCode) {
  refptr<TDynamicMeta> metaClass(new TDynamicMeta("TDynamicTyped", nullptr));
  AddDynamicProperty(*metaClass, TPropertyNameToken("Typed"), &TPropertyTraits<float>::Instance(),
                     false, true);
  const IAbstractProperty &property = PropertyAt(*metaClass, 0);
  EXPECT_EQ(property.GetTypeCode(), TypeCode::Float);
  EXPECT_TRUE(property.GetAccessFlag());
  EXPECT_EQ(property.GetDynamicTraits(), nullptr);
}

class TCountingResolver final : public TAbstractDynamicPropertyResolver {
public:
  explicit TCountingResolver(int &calls) : Calls(calls) {}
  void Resolve(TAtomRef &out, TDynamicInstance &, const TDynamicProperty &property) override {
    ++Calls;
    out = MakeAtom(property.GetSlotIndex() * 10);
  }
  int &Calls;
};

TEST(DynamicInstance, AResolverSuppliesAndStoresMissingValues) {
  refptr<TDynamicMeta> metaClass = MakeDynamicClass("TDynamicResolved", 2);
  refptr<TBaseClass> instance(metaClass->CreateInstance());
  int calls = 0;
  static_cast<TDynamicInstance &>(*instance).SetResolver(new TCountingResolver(calls));
  EXPECT_EQ(GetAtomValue<std::int32_t>(*PropertyAt(*metaClass, 1).CreateAtom(*instance)), 10);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*PropertyAt(*metaClass, 1).CreateAtom(*instance)), 10);
  EXPECT_EQ(calls, 1) << "the resolved value was stored";
  static_cast<TDynamicInstance &>(*instance).SetResolver(nullptr);
  EXPECT_FALSE(PropertyAt(*metaClass, 0).CreateAtom(*instance));
}

TEST(DynamicInstance, LoadingOneIsReportedAndGoesOn) {
  TestSupport::MessageBoxCapture boxes;
  refptr<TDynamicMeta> metaClass = MakeDynamicClass("TDynamicLoaded", 0);
  refptr<TBaseClass> instance(metaClass->CreateInstance());
  static_cast<TDynamicInstance &>(*instance).SetNameAndExport("LoadedName");
  instance->CallQelLoaded(nullptr);
  EXPECT_TRUE(instance->IsQelLoaded());
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_NE(requests[0].text.find(u"TDynamicInstance"), std::u16string::npos);
  EXPECT_NE(requests[0].text.find(u"Type : TDynamicLoaded"), std::u16string::npos);
  EXPECT_NE(requests[0].text.find(u"DatabaseName : LoadedName"), std::u16string::npos);
}

TEST(DynamicInstance, TheStaticClassIsRegistered) {
  TMetaClass *metaClass = TDynamicInstance::StaticMetaClass();
  EXPECT_TRUE(metaClass->IsRegistered());
  EXPECT_TRUE(metaClass->IsDynamic());
  EXPECT_FALSE(metaClass->IsAbstract());
  EXPECT_EQ(metaClass->GetParent(), TBaseClass::StaticMetaClass());
  refptr<TBaseClass> instance(metaClass->CreateInstance());
  EXPECT_EQ(instance->GetMetaClass(), metaClass);
}

TEST(DynamicInstance, ReleasedOnAnotherThreadGoesBackToItsPool) {
  const std::int32_t alive = TDynamicInstance::GetLiveInstanceCount();
  refptr<TBaseClass> instance;
  refptr<TDynamicMeta> metaClass;
  TestSupport::RunOnRegisteredThread([&] {
    metaClass = MakeDynamicClass("TDynamicCrossThread", 3);
    instance = metaClass->CreateInstance();
    PropertyAt(*metaClass, 2).SetFromAtom(*instance, MakeAtom(1));
  });
  EXPECT_EQ(TDynamicInstance::GetLiveInstanceCount(), alive + 1);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*PropertyAt(*metaClass, 2).CreateAtom(*instance)), 1);
  instance = nullptr;
  metaClass = nullptr;
  EXPECT_EQ(TDynamicInstance::GetLiveInstanceCount(), alive);
}

TEST(DynamicMirror, MirrorsTheWritablePropertiesAndAliases) {
  TDynamicMeta *mirror = GetMirrorMetaClass(TMirrorTestNode::StaticMetaClass());
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(GetMirrorMetaClass(TMirrorTestNode::StaticMetaClass()), mirror);
  EXPECT_TRUE(mirror->IsBuilt());
  EXPECT_TRUE(mirror->IsRegistered());
  EXPECT_EQ(mirror->GetName(), TMirrorTestNode::StaticMetaClass()->GetName());
  EXPECT_EQ(mirror->GetSourceMetaClass(), TMirrorTestNode::StaticMetaClass());
  EXPECT_EQ(GetStaticClassOf(mirror), TMirrorTestNode::StaticMetaClass());
  EXPECT_EQ(mirror->GetParent(), TDynamicInstance::StaticMetaClass());
  ASSERT_NE(mirror->FindProperty("MetaClass"), nullptr);
  EXPECT_FALSE(mirror->FindProperty("MetaClass")->IsWritable());
  EXPECT_NE(mirror->FindProperty("Next"), nullptr);
  EXPECT_NE(mirror->FindProperty("Values"), nullptr);
  EXPECT_EQ(mirror->FindProperty("Amount"), mirror->FindProperty("Count"));
  EXPECT_EQ(mirror->FindProperty("Constant"), nullptr) << "read-only properties are not mirrored";
  ASSERT_NE(mirror->FindProperty("Skipped"), nullptr);
  EXPECT_TRUE(mirror->FindProperty("Skipped")->GetAccessFlag());

  refptr<TBaseClass> instance(mirror->CreateInstance());
  const TAtomRef metaAtom = mirror->FindProperty("MetaClass")->CreateAtom(*instance);
  EXPECT_EQ(GetAtomValue<const TMetaClass *>(*metaAtom), mirror);
}

TEST(DynamicMirror, CloningACycleGivesInstancesThatReferenceEachOther) {
  refptr<TMirrorTestNode> first(new TMirrorTestNode());
  refptr<TMirrorTestNode> second(new TMirrorTestNode());
  first->Next = second.Get();
  second->Next = first.Get();
  first->Count = 1;
  second->Count = 2;
  first->Values = evector<std::int32_t>{4, 5};
  first->Skipped = 7;

  static const TNdfDatabaseLink link{
      [](TBaseClass &) {}, [](const TBaseClass &, TNdfName &) {}, [](const char *, TNdfName &) {},
      [](const TBaseClass &) { return TQelString<char>("ExportedFirst"); }};
  const TNdfDatabaseLink *previous = GetNdfDatabaseLink();
  SetNdfDatabaseLink(&link);
  first->SetExportedInNdfDatabase(true);

  TDynamicCloneMap copies;
  refptr<TBaseClass> copy = CloneIntoDynamicInstances(first.Get(), copies);
  first->SetExportedInNdfDatabase(false);
  SetNdfDatabaseLink(previous);

  ASSERT_TRUE(copy);
  TDynamicMeta *mirror = GetMirrorMetaClass(TMirrorTestNode::StaticMetaClass());
  EXPECT_EQ(copy->GetMetaClass(), mirror);
  EXPECT_EQ(copies.size(), 2u);
  const IAbstractProperty &next = *mirror->FindProperty("Next");
  const IAbstractProperty &count = *mirror->FindProperty("Count");
  const refptr<TBaseClass> copyOfSecond = GetAtomValue<refptr<TBaseClass>>(*next.CreateAtom(*copy));
  ASSERT_TRUE(copyOfSecond);
  EXPECT_EQ(copyOfSecond->GetMetaClass(), mirror);
  EXPECT_EQ(GetAtomValue<refptr<TBaseClass>>(*next.CreateAtom(*copyOfSecond)).Get(), copy.Get());
  EXPECT_EQ(GetAtomValue<std::int32_t>(*count.CreateAtom(*copy)), 1);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*count.CreateAtom(*copyOfSecond)), 2);
  const TAtomRef values = mirror->FindProperty("Values")->CreateAtom(*copy);
  ASSERT_TRUE(values);
  EXPECT_EQ(static_cast<const TVectorAtom &>(*values).Elements.size(), 2u);
  EXPECT_FALSE(mirror->FindProperty("Skipped")->CreateAtom(*copy)) << "flagged properties stay";
  EXPECT_TRUE(copy->IsExportedInNdfDatabase());
  EXPECT_STREQ(static_cast<const TDynamicInstance &>(*copy).GetNameText().c_str(), "ExportedFirst");
  EXPECT_FALSE(copyOfSecond->IsExportedInNdfDatabase());

  // Both graphs are cycles of counted references: break them.
  next.SetFromAtom(*copy, TAtomRef());
  first->Next = nullptr;
  EXPECT_FALSE(CloneIntoDynamicInstances(nullptr, copies));
}

TEST(DynamicMirror, DeepCopiesCopyContainersAndShareValues) {
  TDynamicCloneMap copies;
  const TAtomRef number = MakeAtom(3);
  EXPECT_EQ(DeepCopyAtom(number, copies).Get(), number.Get());
  TVectorAtom::TElements elements;
  elements.push_back(number);
  elements.push_back(TAtomRef());
  const TAtomRef list(new TVectorAtom(std::move(elements)));
  const TAtomRef copied = DeepCopyAtom(list, copies);
  EXPECT_NE(copied.Get(), list.Get());
  EXPECT_TRUE(copied->Equals(*list));

  // Objects inside containers become dynamic copies, met once.
  refptr<TMirrorTestNode> node(new TMirrorTestNode());
  const TAtomRef reference = MakeAtom(refptr<TBaseClass>(node.Get()));
  TDicoAtom::TElements entries;
  entries.push_back(TAtomKeyValue{reference, TAtomRef(new TPairAtom(number, reference))});
  const TAtomRef dico(new TDicoAtom(std::move(entries)));
  const TAtomRef copiedDico = DeepCopyAtom(dico, copies);
  const TAtomKeyValue &entry = static_cast<const TDicoAtom &>(*copiedDico).Elements[0];
  const refptr<TBaseClass> &keyCopy = GetAtomValue<refptr<TBaseClass>>(*entry.first);
  ASSERT_TRUE(keyCopy);
  EXPECT_TRUE(keyCopy->GetMetaClass()->IsDynamic());
  const auto &pairCopy = static_cast<const TPairAtom &>(*entry.second);
  EXPECT_EQ(pairCopy.First.Get(), number.Get());
  EXPECT_EQ(GetAtomValue<refptr<TBaseClass>>(*pairCopy.Second).Get(), keyCopy.Get());
  EXPECT_EQ(copies.size(), 1u);
}

} // namespace
} // namespace Qelvane::RTTI
