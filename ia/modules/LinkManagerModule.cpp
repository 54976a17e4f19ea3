#include "ia/modules/LinkManagerModule.h"

#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TLinkManagerModuleDescriptor, 0, nullptr)

namespace {
const TLinkKind &ResourceLinkKind() {
  static const TLinkKind kind(TLink::kResourceLinkKind);
  return kind;
}
} // namespace

const evector<refptr<TLink>> &TLinkTable::GetLinks(const TLinkKind &kind) const {
  for (const TEntry &entry : Entries) {
    if (entry.Kind == kind) {
      return entry.Links;
    }
  }
  static const evector<refptr<TLink>> none;
  return none;
}

void TLinkTable::Add(const TLinkKind &kind, TLink *link) {
  for (TEntry &entry : Entries) {
    if (entry.Kind == kind) {
      entry.Links.push_back(refptr<TLink>(link));
      return;
    }
  }
  TEntry entry;
  entry.Kind = kind;
  entry.Links.push_back(refptr<TLink>(link));
  Entries.push_back(std::move(entry));
}

void TLinkTable::Remove(const TLinkKind &kind, const TLink *link) {
  for (TEntry &entry : Entries) {
    if (entry.Kind != kind) {
      continue;
    }
    for (std::uint32_t i = 0; i < entry.Links.size(); ++i) {
      if (entry.Links[i].Get() == link) {
        entry.Links.EraseAt(i);
        return;
      }
    }
  }
}

void TLink::Connect() {
  // The ends' tables take references; this one keeps the link alive until they have.
  refptr<TLink> keep(this);
  if (EndA != nullptr) {
    EndA->GetLinkTable().Add(ResourceLinkKind(), this);
  }
  if (EndB != nullptr) {
    EndB->GetLinkTable().Add(ResourceLinkKind(), this);
  }
  Connected = 1;
}

void TLink::Disconnect() {
  refptr<TLink> keep(this);
  if (EndA != nullptr) {
    EndA->GetLinkTable().Remove(ResourceLinkKind(), this);
  }
  if (EndB != nullptr) {
    EndB->GetLinkTable().Remove(ResourceLinkKind(), this);
  }
  Connected = 0;
}

TModuleInstance *TLinkManagerModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                              TModularUnitDynamicParameters &,
                                                              TUnitCreationParameters &) const {
  return new TLinkManagerModule(this);
}

const evector<refptr<TLink>> &TLinkManagerModule::GetLinks() const {
  return Links.GetLinks(ResourceLinkKind());
}

void TLinkManagerModule::DisconnectAll() {
  const evector<refptr<TLink>> copy = GetLinks();
  for (const refptr<TLink> &link : copy) {
    link->Disconnect();
  }
}

} // namespace Qelvane::IA
