#include "ia/states/CompanyQueries.h"

#include "ia/world/ControllerModuleOf.h"

namespace Qelvane::IA {

TModularUnitId GetCompanyOf(TModularUnitId unit) {
  const auto *member = ControllerModuleOf<ICompanyMemberModule>(
      &TControllerNamesManager::GetCompanyUnitControllerName, unit, true);
  return member != nullptr ? member->GetCompanyId() : unit;
}

void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) {
  units.ClearKeepingStorage();
  const auto *list = ControllerModuleOf<ICompanyUnitListModule>(
      &TControllerNamesManager::GetUnitListCompanyControllerName, GetCompanyOf(unit), true);
  if (list != nullptr) {
    for (TModularUnitId member : list->GetUnitList()) {
      units.push_back(member);
    }
  }
  if (units.empty()) {
    units.push_back(unit);
  }
}

evector<TModularUnitId> GetCompanyUnits(TModularUnitId unit) {
  evector<TModularUnitId> units;
  GetCompanyUnits(unit, units);
  return units;
}

} // namespace Qelvane::IA
