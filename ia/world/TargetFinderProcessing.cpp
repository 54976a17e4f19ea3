#include "ia/world/TargetFinderProcessing.h"

#include "ia/states/StateMachineModule.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

void TTargetFinderProcessing::ProcessSlice(float, TBaseUniteList &slice) {
  // The iterations skip units that die during the slice.
  if (Steps != nullptr) {
    TBaseUniteList::TIterator it(slice);
    while (it.Next()) {
      if (TBaseUnite *unit = it.Get()) {
        Steps->SearchTurretTargets(*unit);
      }
    }
  }
  TBaseUniteList::TIterator it(slice);
  while (it.Next()) {
    TBaseUnite *unit = it.Get();
    if (unit == nullptr) {
      continue;
    }
    if (TStateMachineModule *machine = GetStateMachineModule(unit)) {
      machine->OnTargetFinderPass();
    }
    // The states may have had the unit killed: it is then skipped.
    if (Steps != nullptr && it.Get() != nullptr) {
      Steps->UpdateTargetFinding(*unit);
    }
    if (it.Get() != nullptr) {
      unit->UpdateOrientation();
    }
  }
}

} // namespace Qelvane::IA
