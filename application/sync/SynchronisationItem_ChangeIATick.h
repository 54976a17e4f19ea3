// The tick notice: the simulation thread posts one at the start of every tick. It does nothing on
// the simulation side; on the main thread its AfterExecute feeds the tick pacing, after which the
// receiving list deletes it. Notices come from a pool of their own, as there is one every tick.
#pragma once

#include "application/sync/SynchronisationItem3D.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane {

class TSynchronisationItem_ChangeIATick final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSynchronisationItem_ChangeIATick)

  // Runs the queue's tick pacing, then hands the notice to the receiving list for deletion.
  void AfterExecute() override;
};

} // namespace Qelvane
