#include "ia/world/TargetFinderProcessing.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

void TTargetFinderProcessing::ProcessSlice(float, TBaseUniteList &slice) {
  if (Steps == nullptr) {
    return;
  }
  // The iterations skip units that die during the slice.
  {
    TBaseUniteList::TIterator it(slice);
    while (it.Next()) {
      if (TBaseUnite *unit = it.Get()) {
        Steps->SearchTurretTargets(*unit);
      }
    }
  }
  TBaseUniteList::TIterator it(slice);
  while (it.Next()) {
    if (TBaseUnite *unit = it.Get()) {
      Steps->UpdateTargetFinding(*unit);
    }
  }
}

} // namespace Qelvane::IA
