#pragma once
// The step that creates the process-wide NDF object database before any data is loaded, and
// deletes it when the start-up is undone.
#include "application/clusters/ClusterInitialisationJustOneTime.h"

namespace Qelvane {

class TClusterInitDatabase : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterInitDatabase, TClusterInitialisationJustOneTime)

  // Creates the database (it becomes the instance).
  void DoRun() override;
  // Deletes the instance.
  void DoCleanUp() override;
};

} // namespace Qelvane
