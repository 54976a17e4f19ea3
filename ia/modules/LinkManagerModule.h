// Links tie an object to the resource objects it works with (a building to its stocks, a
// cohort to its workplace). A link is a counted object entered in the link tables of both its
// ends under its kind; the link-manager module is the end a unit offers, and lets every link go
// when the unit goes away.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/Vector.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "reflection/rtti/AbstractBaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TLink;
using TLinkKind = TFastToken15;

// The links of an object by kind, each kind's links in the order they were entered.
class TLinkTable {
public:
  // The links of the kind (an empty list when there are none).
  const evector<refptr<TLink>> &GetLinks(const TLinkKind &kind) const;
  void Add(const TLinkKind &kind, TLink *link);
  // Removes the link's entry under the kind; nothing when absent.
  void Remove(const TLinkKind &kind, const TLink *link);

private:
  struct TEntry {
    TLinkKind Kind;
    evector<refptr<TLink>> Links;
  };
  evector<TEntry> Entries;
};

// An object that can be the end of a link.
class ILinkEnd {
public:
  virtual ~ILinkEnd() = default;
  virtual TLinkTable &GetLinkTable() = 0;
};

class TLink : public RTTI::TWeakAndRefCountableWithVirtualDestructor {
public:
  // The kind under which links enter their ends' tables.
  static constexpr const char *kResourceLinkKind = "LinkManagerForResources";

  TLink(ILinkEnd *endA, ILinkEnd *endB) : EndA(endA), EndB(endB) {}

  // Enters the link in A's table, then in B's, under the resource kind; the link stays alive for
  // the call even when the last outside reference goes meanwhile.
  void Connect();
  // Removes the link from A's table, then from B's.
  void Disconnect();
  bool IsConnected() const { return Connected != 0; }
  ILinkEnd *GetEndA() const { return EndA; }
  ILinkEnd *GetEndB() const { return EndB; }

private:
  ILinkEnd *EndA;
  ILinkEnd *EndB;
  std::uint8_t Connected = 0;
};

class TLinkManagerModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TLinkManagerModuleDescriptor, TModuleDescriptor)

  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;
};

class TLinkManagerModule : public TModuleInstance, public ILinkEnd {
public:
  explicit TLinkManagerModule(const TLinkManagerModuleDescriptor *descriptor)
      : TModuleInstance(descriptor) {}

  TLinkTable &GetLinkTable() override { return Links; }
  // The module's resource links.
  const evector<refptr<TLink>> &GetLinks() const;
  // Disconnects every link the module holds, in order, from a copy of the list (each
  // disconnection shortens the module's own list).
  void DisconnectAll();

private:
  TLinkTable Links;
};

} // namespace Qelvane::IA
