// Which company a unit belongs to and who its members are. A member unit's company module holds
// its company's handle; the company unit's list module holds the members in company order (the
// leader first). The queries find both modules in the world's named controllers, and answer for a
// unit outside any company as for a company of one.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <span>

namespace Qelvane::IA {

// The company module of a member unit.
class ICompanyMemberModule {
public:
  virtual ~ICompanyMemberModule() = default;
  // The company's handle; -1 for none.
  virtual TModularUnitId GetCompanyId() const = 0;
};

// The unit list module of a company unit.
class ICompanyUnitListModule {
public:
  virtual ~ICompanyUnitListModule() = default;
  // The members in company order, the leader first.
  virtual std::span<const TModularUnitId> GetUnitList() const = 0;
};

// The company held by the unit's company module; the unit itself without one.
TModularUnitId GetCompanyOf(TModularUnitId unit);
// The members of the unit's company; the unit alone when it has no company or the company's list
// is empty.
evector<TModularUnitId> GetCompanyUnits(TModularUnitId unit);
// The same into a list the caller keeps (emptied first), for callers that must not allocate.
void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units);

} // namespace Qelvane::IA
