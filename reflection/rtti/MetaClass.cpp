#include "reflection/rtti/MetaClass.h"

#include "core/memory/Allocation.h"
#include "core/runtime/Exception.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassPoolHolder.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClassRegistry.h"

namespace Qelvane::RTTI {

namespace {

// The entry of `table` named `name`, or null.
template <class Table>
const TMetaClass::TPropertyEntry *FindEntry(const Table &table, TPropertyNameToken name) {
  for (const TMetaClass::TPropertyEntry &entry : table) {
    if (entry.Name == name) {
      return &entry;
    }
  }
  return nullptr;
}

// The parent's entries in its order, then the own entries whose name is new.
template <class Table> void MergeInherited(Table &own, const Table &inherited) {
  Table merged(inherited);
  for (const TMetaClass::TPropertyEntry &entry : own) {
    if (FindEntry(merged, entry.Name) == nullptr) {
      merged.push_back(entry);
    }
  }
  own = std::move(merged);
}

} // namespace

TMetaClass::TMetaClass(TMetaClass *parent, TCreator creator, const char *name,
                       std::uint32_t instanceSize, bool isAbstract)
    : TMetaClass(parent, creator, TClassNameToken(name), instanceSize, isAbstract) {}

TMetaClass::TMetaClass(TMetaClass *parent, TCreator creator, TClassNameToken name,
                       std::uint32_t instanceSize, bool isAbstract)
    : InstanceSize(instanceSize), Creator(creator), Name(name), Parent(parent),
      Abstract(isAbstract), MemoryDomain(Domain::DefaultDomain()) {}

TMetaClass::~TMetaClass() {
  if (TClassPoolHolder *holder = ClassPool.exchange(nullptr)) {
    ReleaseStrongReference(holder);
  }
}

void *TMetaClass::GetAuxiliaryPointer() const {
  return nullptr;
}

bool TMetaClass::IsDynamic() const {
  return false;
}

void *TMetaClass::AllocateInstance(std::size_t size) {
  void *block;
  if (TClassPoolHolder *holder = ClassPool.load(std::memory_order_acquire)) {
    // A derived class that did not declare its own allocation would not fit in the blocks.
    if (size > holder->GetBlockSize()) {
      ThrowBadAlloc(size);
    }
    block = holder->GetPool().Allocate();
  } else {
    block = Qelvane_mallocEx(AllocationKindObject, size, true, GetMemoryDomain());
  }
  LiveInstances.fetch_add(1, std::memory_order_acq_rel);
  return block;
}

void TMetaClass::FreeInstance(void *block) {
  if (block == nullptr) {
    return;
  }
  if (TClassPoolHolder *holder = ClassPool.load(std::memory_order_acquire)) {
    holder->GetPool().Free(block);
  } else {
    DeallocateBlock(block, GetMemoryDomain());
  }
  LiveInstances.fetch_sub(1, std::memory_order_acq_rel);
}

TBaseClass *TMetaClass::CreateInstance() const {
  return Creator != nullptr ? Creator() : nullptr;
}

bool TMetaClass::InheritsFrom(const TMetaClass *other) const {
  for (const TMetaClass *metaClass = this; metaClass != nullptr; metaClass = metaClass->Parent) {
    if (metaClass == other) {
      return true;
    }
  }
  return false;
}

bool TMetaClass::IsKindOf(const TBaseClass *object) const {
  return object != nullptr && object->GetMetaClass()->InheritsFrom(this);
}

std::int32_t TMetaClass::RegisterProperty(const refptr<IAbstractProperty> &property) {
  const TPropertyNameToken name = property->GetName();
  if (FindEntry(Properties, name) != nullptr) {
    const TStringStreamableImpl<TClassNameToken> className(Name);
    const TStringStreamableImpl<TPropertyNameToken> propertyName(name);
    ReportDataError(__LINE__, u"In class : %1 the property %2 was registered twice!",
                    {&className, &propertyName});
    return PropertyAlreadyRegistered;
  }
  Properties.push_back(TPropertyEntry{name, property});
  return PropertyAdded;
}

void TMetaClass::RegisterPropertyAlias(TPropertyNameToken alias, TPropertyNameToken target) {
  const TPropertyEntry *original = FindEntry(Properties, target);
  if (original == nullptr) {
    const TStringStreamableImpl<TClassNameToken> className(Name);
    const TStringStreamableImpl<TPropertyNameToken> aliasName(alias);
    const TStringStreamableImpl<TPropertyNameToken> targetName(target);
    ReportDataError(__LINE__,
                    u"In class : %1 property alias (%2). The original property %3 was not found",
                    {&className, &aliasName, &targetName});
    return;
  }
  Aliases.push_back(TPropertyEntry{alias, original->Property});
}

IAbstractProperty *TMetaClass::FindProperty(TPropertyNameToken name) const {
  if (const TPropertyEntry *entry = FindEntry(Properties, name)) {
    return entry->Property.Get();
  }
  if (const TPropertyEntry *entry = FindEntry(Aliases, name)) {
    return entry->Property.Get();
  }
  return nullptr;
}

IAbstractProperty *TMetaClass::FindProperty(const char *name) const {
  return name != nullptr ? FindProperty(TPropertyNameToken(name)) : nullptr;
}

bool TMetaClass::FindPropertyIgnoringCase(const char *name, TPropertyNameToken &found) const {
  if (name == nullptr) {
    return false;
  }
  for (const TPropertyEntry &entry : Properties) {
    const TQelString<char> &text = entry.Name.GetEntry();
    if (text.IsSameText(name) && !(text == name)) {
      found = entry.Name;
      return true;
    }
  }
  return false;
}

void TMetaClass::EnsureRegistered(TRegisterProperties registerProperties, std::uint32_t flags,
                                  Domain::TMemoryDomainTag *domain) {
  if (IsRegistered()) {
    return;
  }
  TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  if (registry == nullptr) {
    throw EException("A class was registered before the meta-class registry was created");
  }
  if (registerProperties != nullptr) {
    registerProperties(this);
  }
  TScopedLock guard(Lock);
  if (IsRegistered()) {
    return;
  }
  RegistrationFlags = flags;
  if (domain != nullptr) {
    MemoryDomain.store(domain, std::memory_order_release);
  }
  if ((flags & FlagOptionA) != 0) {
    OptionA = true;
  }
  if ((flags & FlagOptionB) != 0) {
    OptionB = true;
  }
  if ((flags & FlagPooled) != 0) {
    AttachClassPool((flags & FlagOwnPool) != 0);
  }
  if (Parent != nullptr) {
    InheritParentTables();
  }
  registry->Register(this);
  Registered.store(true, std::memory_order_release);
}

void TMetaClass::CopyOptionsFrom(const TMetaClass &other) {
  TScopedLock guard(Lock);
  OptionA = other.OptionA;
  OptionB = other.OptionB;
}

void TMetaClass::AttachClassPool(bool ownPool) {
  // Instances already taken from the heap must go back to the heap: a class that has live
  // instances keeps allocating there.
  if (LiveInstances.load(std::memory_order_acquire) != 0) {
    return;
  }
  Pooled = true;
  Domain::TMemoryDomainTag *domain = GetMemoryDomain();
  refptr<TClassPoolHolder> holder =
      ownPool ? refptr<TClassPoolHolder>(new TClassPoolHolder(InstanceSize, domain, Name.c_str()))
              : GetSharedClassPool(domain, InstanceSize);
  AddStrongReference(holder.Get());
  if (TClassPoolHolder *previous = ClassPool.exchange(holder.Get(), std::memory_order_acq_rel)) {
    ReleaseStrongReference(previous);
  }
}

void TMetaClass::InheritParentTables() {
  MergeInherited(Properties, Parent->Properties);
  MergeInherited(Aliases, Parent->Aliases);
}

void TMetaClass::ReleaseRegistration() {
  TScopedLock guard(Lock);
  Properties.Clear();
  Aliases.Clear();
  RegistrationFlags = 0;
  OptionA = false;
  OptionB = false;
  Registered.store(false, std::memory_order_release);
}

TLockFreeBlockPool *TMetaClass::GetPool() const {
  TClassPoolHolder *holder = ClassPool.load(std::memory_order_acquire);
  return holder != nullptr ? &holder->GetPool() : nullptr;
}

std::uint32_t TMetaClass::TrimPool() {
  TScopedLock guard(Lock);
  TClassPoolHolder *holder = ClassPool.load(std::memory_order_acquire);
  return holder != nullptr ? holder->GetPool().ReleaseFreeChunks() : 0;
}

} // namespace Qelvane::RTTI
