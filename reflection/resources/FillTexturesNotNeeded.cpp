#include "reflection/resources/FillTexturesNotNeeded.h"

#include "core/runtime/FastToken.h"

namespace Qelvane {

void TFillTexturesNotNeeded::MoveNotNeededAside() {
  TScopedLock lock(Lock);
  SetAside.merge(NotNeeded);
  NotNeeded.clear();
}

bool TFillTexturesNotNeeded::TakeName(const TFileName &name) {
  TScopedLock lock(Lock);
  if (NotNeeded.erase(name) != 0) {
    return true;
  }
  if (NotNeeded.erase(name.WithAlias(TMountAliasToken())) != 0) {
    return true;
  }
  Missed.insert(name);
  return false;
}

TNotNeededFileNames::TNameSet TFillTexturesNotNeeded::GetSetAside() {
  TScopedLock lock(Lock);
  return SetAside;
}

TNotNeededFileNames::TNameSet TFillTexturesNotNeeded::GetMissed() {
  TScopedLock lock(Lock);
  return Missed;
}

} // namespace Qelvane
