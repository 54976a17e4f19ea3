#include "reflection/rtti/BaseClass.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/NdfDatabaseLink.h"

namespace Qelvane::RTTI {

TBaseClass::TBaseClass(const TBaseClass &other) : TAbstractBaseClass(other) {}

TBaseClass::~TBaseClass() {
  if (IsExportedInNdfDatabase()) {
    const TNdfDatabaseLink *link = GetNdfDatabaseLink();
    if (link != nullptr && link->RemoveObject != nullptr) {
      link->RemoveObject(*this);
    }
  }
}

TQelString<char> TBaseClass::GetDebugName() const {
  TQelString<char> text;
  const TNdfDatabaseLink *link = GetNdfDatabaseLink();
  if (IsExportedInNdfDatabase() && link != nullptr && link->GetObjectNameText != nullptr) {
    text = link->GetObjectNameText(*this);
  }
  if (const TMetaClass *metaClass = GetMetaClass()) {
    text += " de type : ";
    text += metaClass->GetName().GetEntry();
  }
  return text;
}

TMetaClass *TBaseClass::GetMetaClass() const {
  return StaticMetaClass();
}

TBaseClass *TBaseClass::Clone() {
  if (IsExportedInNdfDatabase()) {
    return this;
  }
  TMetaClass *metaClass = GetMetaClass();
  TBaseClass *copy = metaClass->CreateInstance();
  if (copy == nullptr) {
    return nullptr;
  }
  try {
    for (const TMetaClass::TPropertyEntry &entry : metaClass->GetProperties()) {
      const IAbstractProperty &property = *entry.Property;
      if (!property.GetAccessFlag() && property.IsReadable() && property.IsWritable()) {
        property.CopyValue(*this, *copy);
      }
    }
    copy->OnClonedFrom(*this);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

void TBaseClass::GetNdfNameForDisplay(TNdfName &name) const {
  const TNdfDatabaseLink *link = GetNdfDatabaseLink();
  if (link == nullptr) {
    return;
  }
  if (IsExportedInNdfDatabase()) {
    link->GetObjectName(*this, name);
  } else {
    link->ParseName("NOT IN DATABASE RECOVERY : ", name);
  }
}

void TBaseClass::GetNdfName(TNdfName &name) const {
  const TNdfDatabaseLink *link = GetNdfDatabaseLink();
  if (link == nullptr) {
    return;
  }
  if (IsExportedInNdfDatabase()) {
    link->GetObjectName(*this, name);
  } else {
    link->ParseName("", name);
  }
}

TBaseClass *TBaseClass::GetSelf() {
  return this;
}

void TBaseClass::QelLoaded(TQelLoadedContext *) {
  std::atomic_ref<std::uint8_t>(State).fetch_or(StateLoaded, std::memory_order_relaxed);
}

void TBaseClass::OnClonedFrom(const TBaseClass &source) {
  if (source.IsQelLoaded()) {
    CallQelLoaded(nullptr);
  }
}

void TBaseClass::CallQelLoaded(TQelLoadedContext *context) {
  if (IsQelLoaded()) {
    return;
  }
  QelLoaded(context);
  if (!IsQelLoaded()) {
    const TClassNameToken name = GetMetaClass()->GetName();
    const TStringStreamableImpl<TClassNameToken> className(name);
    ReportDataError(__LINE__,
                    u"Un appel au QelLoaded du parent parent a \u00E9t\u00E9 oubli\u00E9 "
                    u"[parent_type::] dans le QelLoaded de %1",
                    {&className});
    std::atomic_ref<std::uint8_t>(State).fetch_or(StateLoaded, std::memory_order_relaxed);
  }
}

void TBaseClass::SetExportedInNdfDatabase(bool exported) {
  std::atomic_ref<std::uint8_t> state(State);
  if (exported) {
    state.fetch_or(StateExported, std::memory_order_release);
  } else {
    // Releases the database's last use of the object to a destructor that reads the bit clear.
    state.fetch_and(static_cast<std::uint8_t>(~StateExported), std::memory_order_release);
  }
}

void TBaseClass::SetRebindableFlag(bool rebindable) {
  std::atomic_ref<std::uint8_t> state(State);
  if (rebindable) {
    state.fetch_or(StateRebindable, std::memory_order_relaxed);
  } else {
    state.fetch_and(static_cast<std::uint8_t>(~StateRebindable), std::memory_order_relaxed);
  }
}

TMetaClass *TBaseClass::StaticMetaClass() {
  static TMetaClass *const metaClass =
      Detail::CreateStaticMetaClass<TBaseClass>(nullptr, "TBaseClass");
  return metaClass;
}

void TBaseClass::EnsureMetaClassRegistered(std::uint32_t flags, Domain::TMemoryDomainTag *domain) {
  StaticMetaClass()->EnsureRegistered(nullptr, flags, domain);
}

TBaseClass *TBaseClass::CreateInstanceOfClass() {
  return Detail::CreateInstanceOf<TBaseClass>();
}

void *TBaseClass::operator new(std::size_t size) {
  return StaticMetaClass()->AllocateInstance(size);
}

void TBaseClass::operator delete(void *block) noexcept {
  StaticMetaClass()->FreeInstance(block);
}

QEL_CLASS_RECORD(TBaseClass, TMetaClassRegistration::DefaultList, 0)

} // namespace Qelvane::RTTI
