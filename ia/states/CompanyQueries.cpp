#include "ia/states/CompanyQueries.h"

#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

namespace Qelvane::IA {

namespace {

template <class T>
const T *CompanyModuleOf(TControllerNameToken (TControllerNamesManager::*getter)() const,
                         TModularUnitId unit) {
  if (!unit.IsValid()) {
    return nullptr;
  }
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  if (controller == nullptr) {
    return nullptr;
  }
  for (bool active : {true, false}) {
    const TModuleTableView table = controller->GetModuleList(active);
    if (unit.GetSlot() < table.Count) {
      if (const auto *module = dynamic_cast<const T *>(table.Data[unit.GetSlot()])) {
        return module;
      }
    }
  }
  return nullptr;
}

} // namespace

TModularUnitId GetCompanyOf(TModularUnitId unit) {
  const auto *member = CompanyModuleOf<ICompanyMemberModule>(
      &TControllerNamesManager::GetCompanyUnitControllerName, unit);
  return member != nullptr ? member->GetCompanyId() : unit;
}

void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) {
  units.ClearKeepingStorage();
  const auto *list = CompanyModuleOf<ICompanyUnitListModule>(
      &TControllerNamesManager::GetUnitListCompanyControllerName, GetCompanyOf(unit));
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
