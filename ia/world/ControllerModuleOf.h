// How queries reach one of a unit's modules without holding the unit: the named world controller
// keeps its modules by unit slot, in an active and an inactive list.
#pragma once

#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

namespace Qelvane::IA {

// The module of type T the named controller holds at the unit's slot, from its active list and,
// when alsoInactive, its inactive one; null when the unit, the controller or such a module is
// missing.
template <class T>
const T *ControllerModuleOf(TControllerNameToken (TControllerNamesManager::*getter)() const,
                            TModularUnitId unit, bool alsoInactive) {
  if (!unit.IsValid()) {
    return nullptr;
  }
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  if (controller == nullptr) {
    return nullptr;
  }
  for (bool active : {true, false}) {
    if (!active && !alsoInactive) {
      break;
    }
    const TModuleTableView table = controller->GetModuleList(active);
    if (unit.GetSlot() < table.Count) {
      if (const auto *module = dynamic_cast<const T *>(table.Data[unit.GetSlot()])) {
        return module;
      }
    }
  }
  return nullptr;
}

} // namespace Qelvane::IA
