#include "reflection/rtti/MetaClassRegistration.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClass.h"

namespace Qelvane::RTTI {

namespace {

// Constant-initialised: records link themselves during static initialisation, in any order.
constinit TMetaClassRegistration *ListHeads[TMetaClassRegistration::ListCount] = {};

} // namespace

TMetaClassRegistration::TMetaClassRegistration(std::uint32_t listIndex, TMetaClassGetter getter,
                                               TRegistrationFunction registration,
                                               std::uint32_t flags)
    : MemoryDomain(Domain::DefaultDomain()), ListIndex(listIndex), MetaClassGetter(getter),
      Registration(registration), Flags(flags) {
  if (listIndex < ListCount) {
    Next = ListHeads[listIndex];
    ListHeads[listIndex] = this;
  }
}

TMetaClassRegistration::~TMetaClassRegistration() {
  if (ListIndex >= ListCount) {
    return;
  }
  for (TMetaClassRegistration **link = &ListHeads[ListIndex]; *link != nullptr;
       link = &(*link)->Next) {
    if (*link == this) {
      *link = Next;
      return;
    }
  }
}

TMetaClassRegistration *TMetaClassRegistration::GetFirst(std::uint32_t listIndex) {
  return listIndex < ListCount ? ListHeads[listIndex] : nullptr;
}

void RegisterClassesOfList(std::uint32_t listIndex) {
  TRegistrationMap pending;
  for (TMetaClassRegistration *record = TMetaClassRegistration::GetFirst(listIndex);
       record != nullptr; record = record->GetNext()) {
    TMetaClass *metaClass = record->GetMetaClassGetter()();
    auto entry = pending.FindOrInsert(metaClass);
    if (entry.Inserted) {
      entry.Item->second = record;
    }
  }
  while (!pending.empty()) {
    RegisterWithParentsFirst(pending, pending.begin()->first);
  }
}

void RegisterWithParentsFirst(TRegistrationMap &pending, TMetaClass *metaClass) {
  if (metaClass->IsRegistered()) {
    pending.Erase(metaClass);
    return;
  }
  TMetaClassRegistration *record = pending.GetValueOrDefault(metaClass, nullptr);
  if (record == nullptr) {
    const TClassNameToken name = metaClass->GetName();
    const TStringStreamableImpl<TClassNameToken> parameter(name);
    ReportDataError(__LINE__,
                    u"La classe %1 n'est ni enregistr\u00E9e, ni enregistr\u00E9e automatiquement",
                    {&parameter});
  }
  if (TMetaClass *parent = metaClass->GetParent()) {
    RegisterWithParentsFirst(pending, parent);
  }
  if (record != nullptr) {
    record->GetRegistrationFunction()(record->GetFlags(), record->GetMemoryDomain());
    pending.Erase(metaClass);
  }
}

} // namespace Qelvane::RTTI
