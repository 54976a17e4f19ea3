#include "ia/teams/ValidatedGhosts.h"

#include "ia/modular/ModuleInstance.h"
#include "ia/states/CompanyQueries.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/ControllerModuleOf.h"

namespace Qelvane::IA {
namespace {

const IPlacementGhostModule *GhostModuleOf(TModularUnitId unit) {
  return ControllerModuleOf<IPlacementGhostModule>(
      &TControllerNamesManager::GetGhostManagerControllerName, unit, true);
}

// The company the unit's company-unit module names; invalid without such a module.
TModularUnitId CompanyModuleOf(TModularUnitId unit) {
  const auto *member = ControllerModuleOf<ICompanyMemberModule>(
      &TControllerNamesManager::GetCompanyUnitControllerName, unit, true);
  return member != nullptr ? member->GetCompanyId() : TModularUnitId();
}

bool SameXYZ(const Vector3 &a, const Vector3 &b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The ghost stands at the point, or names a next ghost that does.
bool StandsAt(TModularUnitId ghost, const Vector3 &point) {
  const IPlacementGhostModule *module = GhostModuleOf(ghost);
  if (module == nullptr) {
    return false;
  }
  if (SameXYZ(module->GetGhostPosition(), point)) {
    return true;
  }
  const IPlacementGhostModule *next = GhostModuleOf(module->GetNextGhost());
  return next != nullptr && SameXYZ(next->GetGhostPosition(), point);
}

// Where the company stands: its own ghost module's position, else its unit's.
bool CompanyPosition(TModularUnitId company, Vector3 &position) {
  if (const IPlacementGhostModule *module = GhostModuleOf(company)) {
    position = module->GetGhostPosition();
    return true;
  }
  if (const auto *unit = dynamic_cast<const TBaseUnite *>(company.GetUnit())) {
    position = unit->GetPosition3D();
    return true;
  }
  return false;
}

} // namespace

void TValidatedGhosts::TakeAt(evector<TModularUnitId> &list, const Vector3 &point, bool unitRule,
                              evector<TModularUnitId> &out) {
  TModularUnitId sought;
  std::uint32_t kept = 0;
  bool ended = false;
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const TModularUnitId ghost = list[i];
    bool taken = false;
    if (ended) {
      // The walk ended: the rest stays.
    } else if (sought.IsValid()) {
      taken = CompanyModuleOf(ghost) == sought;
    } else {
      const TModularUnitId company = CompanyModuleOf(ghost);
      Vector3 at;
      if (unitRule && company.IsValid() && CompanyPosition(company, at) && at.x == point.x &&
          at.y == point.y) {
        taken = true;
        sought = company;
      } else if (StandsAt(ghost, point)) {
        taken = true;
        // A unit ghost that matched by its own place is taken alone; a building ghost brings its
        // company, when it has one.
        if (!unitRule && company.IsValid()) {
          sought = company;
        } else {
          ended = true;
        }
      }
    }
    if (taken) {
      out.push_back(ghost);
    } else {
      list[kept++] = ghost;
    }
  }
  list.Resize(kept);
}

void TValidatedGhosts::TakeBuildingGhostsAt(const Vector3 &point, evector<TModularUnitId> &out) {
  TakeAt(Buildings, point, false, out);
}

void TValidatedGhosts::TakeUnitGhostsAt(const Vector3 &point, evector<TModularUnitId> &out) {
  TakeAt(Units, point, true, out);
}

void TValidatedGhosts::Clear() {
  Buildings.Clear();
  Units.Clear();
}

} // namespace Qelvane::IA
