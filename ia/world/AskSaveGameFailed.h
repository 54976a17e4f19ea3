// The failed-save notice: a save that could not start (nothing serialised, no save service, no
// replay information for a replay) still ends its callback, on the main thread like every other
// end of a save, with the failure result. Saves that count themselves in flight are thus always
// counted out.
#pragma once

#include "application/sync/SynchronisationItem3D.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane {
class TOperationCallback;
}

namespace Qelvane::IA {

class TAskSaveGameFailed final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TAskSaveGameFailed)

  // Takes the callback (not null).
  explicit TAskSaveGameFailed(TOperationCallback *callback) : Callback(callback) {}
  // A notice that never reached the main thread deletes its callback, which ends it.
  ~TAskSaveGameFailed() override;
  // Main thread: the callback gets the failure result; then the notice goes.
  void AfterExecute() override;

private:
  TOperationCallback *Callback;
};

// Posts the notice for the callback; nothing for null. When the hand-over is closed the callback
// is deleted at once.
void PostSaveFailed(TOperationCallback *callback);

} // namespace Qelvane::IA
