// The reflected pause lock: data objects that pause the game (a menu's description, a replay
// control) own one. It starts released with priority 1 and is released when it dies.
#pragma once

#include "application/tasks/PauseLock.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TSharablePauseLock : public RTTI::TBaseClass, public TPauseLock {
  QEL_DECLARE_CLASS(TSharablePauseLock, RTTI::TBaseClass)

  // The priority of locks that data creates: equal to the window's, so a run request of the
  // same priority overrides them.
  static constexpr std::int32_t DefaultPriority = 1;

  // Released, priority 1.
  TSharablePauseLock() : TPauseLock(DefaultPriority) {}
};

} // namespace Qelvane
