#include "ia/modular/UnitQueryFacts.h"

#include "ia/modular/ModuleInstance.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

namespace Qelvane::IA {
namespace {

TUnitQueryFacts *InstalledQueryFacts = nullptr;

// The active module of the named controller at the unit's slot; null when the controller, the
// slot or the module is missing.
TModuleInstance *QueryModuleAt(TControllerNameToken (TControllerNamesManager::*getter)() const,
                               const TBaseUnite &unit) {
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  if (controller == nullptr || unit.GetId().GetHandle() < 0) {
    return nullptr;
  }
  const TModuleTableView table = controller->GetModuleList(true);
  const std::uint32_t slot = unit.GetId().GetSlot();
  return slot < table.Count ? table.Data[slot] : nullptr;
}

} // namespace

TUnitQueryFacts &TUnitQueryFacts::Get() {
  static TUnitQueryFacts defaults;
  return InstalledQueryFacts != nullptr ? *InstalledQueryFacts : defaults;
}

void TUnitQueryFacts::Install(TUnitQueryFacts *facts) { InstalledQueryFacts = facts; }

std::int32_t TUnitQueryFacts::GetExperienceLevel(const TBaseUnite &) const { return 0; }

std::int32_t TUnitQueryFacts::GetSupplyPercentage(const TBaseUnite &, std::int32_t) const {
  return 0;
}

const IDamageModuleFacts *TUnitQueryFacts::GetDamageModule(const TBaseUnite &unit) const {
  return dynamic_cast<const IDamageModuleFacts *>(
      QueryModuleAt(&TControllerNamesManager::GetDamageControllerName, unit));
}

const IStrategicAIModuleFacts *
TUnitQueryFacts::GetStrategicAIModule(const TBaseUnite &unit) const {
  return dynamic_cast<const IStrategicAIModuleFacts *>(
      QueryModuleAt(&TControllerNamesManager::GetIAStratControllerName, unit));
}

std::int32_t TUnitQueryFacts::GetArmourIdentifier(const TBaseUnite &unit) const {
  return unit.GetArmourKind();
}

} // namespace Qelvane::IA
