#include "reflection/rtti/MetaClassRegistry.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassNotRegistered.h"

namespace Qelvane::RTTI {

namespace {

// The texts keep the accented letters as the data tools have always shown them.
constexpr const char16_t *kTwoMetaClassesWithOneName =
    u"Tentative d'enregistrement de deux MetaClass diff\u00C3\u00A9rentes avec le m\u00C3\u00AAme "
    u"nom : %1";
constexpr const char16_t *kAliasToUnregisteredMetaClass =
    u"Cr\u00E9ation d'un alias vers une MetaClass non enregistr\u00E9e : %1";

void ReportTwoMetaClassesWithOneName(TClassNameToken name) {
  const TStringStreamableImpl<TClassNameToken> parameter(name);
  ReportDataError(__LINE__, kTwoMetaClassesWithOneName, {&parameter});
}

} // namespace

TMetaClassRegistry::TMetaClassRegistry() : Meta::TSingleton<TMetaClassRegistry, 0>(this) {}

TMetaClassRegistry::~TMetaClassRegistry() = default;

TMetaClass *TMetaClassRegistry::MapName(TClassNameToken name, TMetaClass *metaClass,
                                        bool isClassName) {
  TWriterLockGuard guard(Lock);
  auto found = Names.FindOrInsert(name);
  if (found.Inserted) {
    found.Item->second = metaClass;
    if (isClassName) {
      RegisteredClasses.FindOrInsert(metaClass);
    }
  }
  return found.Item->second;
}

void TMetaClassRegistry::Register(TMetaClass *metaClass) {
  // Reported once the lock is left: the box may wait for the user.
  if (MapName(metaClass->GetName(), metaClass, true) != metaClass) {
    ReportTwoMetaClassesWithOneName(metaClass->GetName());
  }
}

TMetaClass *TMetaClassRegistry::FindMetaClass(TClassNameToken name) const {
  TReaderLockGuard guard(Lock);
  return Names.GetValueOrDefault(name, nullptr);
}

TMetaClass *TMetaClassRegistry::FindMetaClass(const char *name) const {
  // Names come from data files: a name the token table does not hold names no class, and
  // interning it would keep it in the table for good.
  TClassNameToken token;
  if (name == nullptr || !TClassNameToken::TryFind(name, token)) {
    return nullptr;
  }
  return FindMetaClass(token);
}

TMetaClass *TMetaClassRegistry::GetMetaClass(TClassNameToken name) const {
  TMetaClass *metaClass = FindMetaClass(name);
  if (metaClass == nullptr) {
    throw EMetaClassNotRegistered(name);
  }
  return metaClass;
}

TMetaClass *TMetaClassRegistry::GetMetaClass(const char *name) const {
  TMetaClass *metaClass = FindMetaClass(name);
  if (metaClass == nullptr) {
    throw EMetaClassNotRegistered(name != nullptr ? name : "");
  }
  return metaClass;
}

void TMetaClassRegistry::AddSkippedClassName(TClassNameToken name) {
  SkippedClassNames.FindOrInsert(name);
}

bool TMetaClassRegistry::IsSkippedClassName(TClassNameToken name) const {
  return SkippedClassNames.Contains(name);
}

void TMetaClassRegistry::AddClassAlias(TClassNameToken existing, TClassNameToken alias) {
  TMetaClass *metaClass = FindMetaClass(existing);
  if (metaClass == nullptr) {
    const TStringStreamableImpl<TClassNameToken> parameter(existing);
    ReportDataError(__LINE__, kAliasToUnregisteredMetaClass, {&parameter});
    return;
  }
  AddClassAlias(metaClass, alias);
}

void TMetaClassRegistry::AddClassAlias(const char *existing, const char *alias) {
  AddClassAlias(TClassNameToken(existing != nullptr ? existing : ""),
                TClassNameToken(alias != nullptr ? alias : ""));
}

void TMetaClassRegistry::AddClassAlias(TMetaClass *metaClass, TClassNameToken alias) {
  if (MapName(alias, metaClass, false) != metaClass) {
    ReportTwoMetaClassesWithOneName(alias);
  }
}

void TMetaClassRegistry::ReleaseRegisteredClasses() {
  TFastHashSet<TMetaClass *> released;
  {
    TWriterLockGuard guard(Lock);
    released = std::move(RegisteredClasses);
    RegisteredClasses.Clear();
    Names.Clear();
  }
  for (TMetaClass *metaClass : released) {
    metaClass->ReleaseRegistration();
  }
}

std::uint32_t TMetaClassRegistry::TrimClassPools() const {
  TReaderLockGuard guard(Lock);
  std::uint32_t released = 0;
  for (TMetaClass *metaClass : RegisteredClasses) {
    released += metaClass->TrimPool();
  }
  return released;
}

std::uint32_t TMetaClassRegistry::GetRegisteredCount() const {
  TReaderLockGuard guard(Lock);
  return RegisteredClasses.size();
}

} // namespace Qelvane::RTTI
