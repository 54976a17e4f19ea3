#include "reflection/rtti/DynamicInstance.h"

#include "core/runtime/CriticalSection.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/DynamicProperty.h"
#include "reflection/rtti/NdfDatabaseLink.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/VectorAtom.h"

#include <atomic>
#include <utility>

namespace Qelvane::RTTI {

static std::atomic<std::int32_t> DynamicInstancesAlive{0};

// ---- Instances -----------------------------------------------------------------------------

TDynamicInstance::TDynamicInstance(TInScopeMetaClass *metaClass) : MetaClass(metaClass) {
  Values.Resize(static_cast<std::uint32_t>(metaClass->GetProperties().size()));
  DynamicInstancesAlive.fetch_add(1, std::memory_order_acq_rel);
}

TDynamicInstance::~TDynamicInstance() {
  // The database never held this object under its name: its own destructor must not remove it.
  SetExportedInNdfDatabase(false);
  delete Resolver;
  DynamicInstancesAlive.fetch_sub(1, std::memory_order_acq_rel);
}

TMetaClass *TDynamicInstance::StaticMetaClass() {
  static TMetaClass *const metaClass = [] {
    TMetaClass *made = Detail::CreateStaticMetaClass<TDynamicInstance>(
        TBaseClass::StaticMetaClass(), "TDynamicInstance");
    // Instances hold counted references to their class; this one lives as long as the process.
    AddStrongReference(made);
    return made;
  }();
  return metaClass;
}

void TDynamicInstance::EnsureMetaClassRegistered(std::uint32_t flags,
                                                 Domain::TMemoryDomainTag *domain) {
  Detail::EnsureClassRegistered<TDynamicInstance>(nullptr, flags, domain);
}

TBaseClass *TDynamicInstance::CreateInstanceOfClass() {
  return Create(static_cast<TInScopeMetaClass *>(StaticMetaClass()));
}

TDynamicInstance *TDynamicInstance::Create(TInScopeMetaClass *metaClass) {
  return new TDynamicInstance(metaClass);
}

TMetaClass *TDynamicInstance::GetMetaClass() const {
  return MetaClass.Get();
}

void TDynamicInstance::GetNdfNameForDisplay(TNdfName &name) const {
  GetNdfName(name);
}

void TDynamicInstance::GetNdfName(TNdfName &name) const {
  const TNdfDatabaseLink *link = GetNdfDatabaseLink();
  if (link != nullptr && link->ParseName != nullptr) {
    link->ParseName(NameText.c_str() != nullptr ? NameText.c_str() : "", name);
  }
}

void TDynamicInstance::QelLoaded(TQelLoadedContext *context) {
  TBaseClass::QelLoaded(context);
  const TClassNameToken className = MetaClass->GetName();
  const TStringStreamableImpl<TClassNameToken> type(className);
  const TStringStreamableImpl<TQelString<char>> name(NameText);
  ReportDataError(__LINE__,
                  u"Chargement d'une TDynamicInstance : une erreur grave en amont l'a fait "
                  u"s\u00E9rialiser.\nType : %1\nDatabaseName : %2",
                  {&type, &name});
}

void TDynamicInstance::SetResolver(TAbstractDynamicPropertyResolver *resolver) {
  if (resolver != Resolver) {
    delete Resolver;
    Resolver = resolver;
  }
}

void TDynamicInstance::SetNameAndExport(const TQelString<char> &name) {
  NameText = name;
  SetExportedInNdfDatabase(true);
}

std::int32_t TDynamicInstance::GetLiveInstanceCount() {
  return DynamicInstancesAlive.load(std::memory_order_acquire);
}

QEL_CLASS_RECORD(TDynamicInstance, TMetaClassRegistration::DefaultList, TMetaClass::FlagPooled)

// ---- Dynamic classes -----------------------------------------------------------------------

using TDynamicMeta = TDynamicInstance::TInScopeMetaClass;

static TMetaClass *DynamicParentOr(TMetaClass *parent) {
  return parent != nullptr ? parent : TDynamicInstance::StaticMetaClass();
}

TDynamicMeta::TInScopeMetaClass(TMetaClass *parent, TCreator creator, const char *name,
                                std::uint32_t instanceSize, bool)
    // Dynamic instances are made by their class, never default-constructed, yet not abstract.
    : TBaseClass::TInScopeMetaClass(parent, creator, name, instanceSize, false), Built(true) {}

TDynamicMeta::TInScopeMetaClass(const char *name, TMetaClass *parent)
    : TBaseClass::TInScopeMetaClass(DynamicParentOr(parent),
                                    &TDynamicInstance::CreateInstanceOfClass, name,
                                    sizeof(TDynamicInstance), false) {}

TDynamicMeta::TInScopeMetaClass(TClassNameToken name, TMetaClass *parent)
    : TBaseClass::TInScopeMetaClass(DynamicParentOr(parent),
                                    &TDynamicInstance::CreateInstanceOfClass, name,
                                    sizeof(TDynamicInstance), false) {
  PublishMetaClassProperty();
}

TDynamicMeta::TInScopeMetaClass(const TMetaClass *source)
    : TBaseClass::TInScopeMetaClass(TDynamicInstance::StaticMetaClass(),
                                    &TDynamicInstance::CreateInstanceOfClass, source->GetName(),
                                    sizeof(TDynamicInstance), false),
      Source(source) {
  PublishMetaClassProperty();
  BuildFromSource();
}

void TDynamicMeta::PublishMetaClassProperty() {
  using TMetaClassProperty = TProperty<const TMetaClass *, TDynamicInstance>;
  RegisterProperty(TMetaClassProperty::Create("MetaClass")
                       ->SetGetterMethod(&TDynamicInstance::GetMetaClassForProperty));
}

TBaseClass *TDynamicMeta::CreateInstance() const {
  return TDynamicInstance::Create(const_cast<TDynamicMeta *>(this));
}

void TDynamicMeta::BuildFromSource() {
  if (Built || Building || Source == nullptr || !Source->IsRegistered()) {
    return;
  }
  Building = true;
  for (const TPropertyEntry &entry : Source->GetProperties()) {
    const IAbstractProperty &property = *entry.Property;
    if (property.IsWritable()) {
      AddDynamicProperty(*this, entry.Name, property.GetDynamicTraits(), false,
                         property.GetAccessFlag());
    }
  }
  for (const TPropertyEntry &alias : Source->GetPropertyAliases()) {
    RegisterPropertyAlias(alias.Name, alias.Property->GetName());
  }
  CopyOptionsFrom(*Source);
  MarkRegistered();
  Built = true;
  Building = false;
}

const TMetaClass *GetStaticClassOf(const TMetaClass *metaClass) {
  if (metaClass == nullptr || !metaClass->IsDynamic()) {
    return metaClass;
  }
  return static_cast<const TDynamicMeta *>(metaClass)->GetSourceMetaClass();
}

// ---- Mirrors -------------------------------------------------------------------------------

// The mirrors made so far, by source class, kept until the reflection module shuts down. The
// record itself is never destroyed: mirrors hold descriptors from pools that static destruction
// may already have taken down.
struct TDynamicMirrorRegistry {
  TCriticalSection Lock;
  TFastHashMap<const TMetaClass *, refptr<TDynamicMeta>> Mirrors;
};

static TDynamicMirrorRegistry &GetDynamicMirrorRegistry() {
  static TDynamicMirrorRegistry *const registry = new TDynamicMirrorRegistry();
  return *registry;
}

void ReleaseMirrorMetaClasses() {
  TDynamicMirrorRegistry &registry = GetDynamicMirrorRegistry();
  // Released outside the lock: a mirror's destruction may release further mirrors' instances.
  TFastHashMap<const TMetaClass *, refptr<TDynamicMeta>> released;
  {
    TScopedLock guard(registry.Lock);
    released = std::move(registry.Mirrors);
    registry.Mirrors.Clear();
  }
}

TDynamicMeta *GetMirrorMetaClass(const TMetaClass *source) {
  if (source == nullptr) {
    return nullptr;
  }
  if (source->IsDynamic()) {
    return static_cast<TDynamicMeta *>(const_cast<TMetaClass *>(source));
  }
  TDynamicMirrorRegistry &registry = GetDynamicMirrorRegistry();
  TScopedLock guard(registry.Lock);
  auto found = registry.Mirrors.FindOrInsert(source);
  if (found.Inserted) {
    found.Item->second = refptr<TDynamicMeta>(new TDynamicMeta(source));
  }
  TDynamicMeta *mirror = found.Item->second.Get();
  mirror->BuildFromSource();
  return mirror;
}

// ---- Copying graphs ------------------------------------------------------------------------

refptr<TBaseClass> CloneIntoDynamicInstances(const TBaseClass *source, TDynamicCloneMap &copies) {
  if (source == nullptr) {
    return refptr<TBaseClass>();
  }
  if (const auto *known = copies.Find(source)) {
    return known->second;
  }
  TDynamicMeta *mirror = GetMirrorMetaClass(source->GetMetaClass());
  refptr<TBaseClass> copy(mirror->CreateInstance());
  copies.FindOrInsert(source).Item->second = copy;
  const TMetaClass *sourceClass = source->GetMetaClass();
  for (const TMetaClass::TPropertyEntry &entry : mirror->GetProperties()) {
    const IAbstractProperty &target = *entry.Property;
    if (target.GetAccessFlag() || !target.IsReadable() || !target.IsWritable()) {
      continue;
    }
    const IAbstractProperty *from = sourceClass->FindProperty(entry.Name);
    if (from == nullptr || !from->IsReadable() || from->GetAccessFlag()) {
      continue;
    }
    target.SetFromAtom(*copy, DeepCopyAtom(from->CreateAtom(*source), copies));
  }
  if (source->IsExportedInNdfDatabase()) {
    const TNdfDatabaseLink *link = GetNdfDatabaseLink();
    TQelString<char> name;
    if (link != nullptr && link->GetObjectNameText != nullptr) {
      name = link->GetObjectNameText(*source);
    }
    static_cast<TDynamicInstance &>(*copy).SetNameAndExport(name);
  }
  return copy;
}

TAtomRef DeepCopyAtom(const TAtomRef &atom, TDynamicCloneMap &copies) {
  if (!atom) {
    return TAtomRef();
  }
  switch (atom->GetTypeCode()) {
  case TypeCode::Object:
    return MakeAtom(
        CloneIntoDynamicInstances(GetAtomValue<refptr<TBaseClass>>(*atom).Get(), copies));
  case TypeCode::List: {
    const auto &list = static_cast<const TVectorAtom &>(*atom);
    TVectorAtom::TElements elements;
    elements.ReserveDiscarding(list.Elements.size());
    for (const TAtomRef &element : list.Elements) {
      elements.push_back(DeepCopyAtom(element, copies));
    }
    return TAtomRef(new TVectorAtom(std::move(elements)));
  }
  case TypeCode::Dico: {
    const auto &dico = static_cast<const TDicoAtom &>(*atom);
    TDicoAtom::TElements elements;
    elements.ReserveDiscarding(dico.Elements.size());
    for (const TAtomKeyValue &entry : dico.Elements) {
      TAtomRef key = DeepCopyAtom(entry.first, copies);
      TAtomRef value = DeepCopyAtom(entry.second, copies);
      elements.push_back(TAtomKeyValue{std::move(key), std::move(value)});
    }
    return TAtomRef(new TDicoAtom(std::move(elements)));
  }
  case TypeCode::Pair: {
    const auto &pair = static_cast<const TPairAtom &>(*atom);
    TAtomRef first = DeepCopyAtom(pair.First, copies);
    TAtomRef second = DeepCopyAtom(pair.Second, copies);
    return TAtomRef(new TPairAtom(std::move(first), std::move(second)));
  }
  default:
    return atom;
  }
}

} // namespace Qelvane::RTTI
