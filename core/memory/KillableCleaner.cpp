#include "core/memory/KillableCleaner.h"

#include "core/memory/Killable.h"

#include <utility>

namespace Qelvane {

TKillableCleanerDoNothing &TKillableCleanerDoNothing::GetInstance() {
  static TKillableCleanerDoNothing instance;
  return instance;
}

void TKillableCleanerDirectDelete::Clean(TKillable *killable) {
  delete killable;
}

void TKillableCleanerDelayDelete::DeleteAll() {
  if (Pending.empty()) {
    return;
  }
  evector<TKillable *> local(std::move(Pending));
  Pending = evector<TKillable *>();
  for (TKillable *killable : local) {
    delete killable;
  }
}

} // namespace Qelvane
