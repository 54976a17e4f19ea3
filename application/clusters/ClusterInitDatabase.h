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

// The step that registers every reflected class of both registration lists, list 0 first, each
// parent before its subclasses, before the first data file names one.
class TClusterClassRegistration : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterClassRegistration, TClusterInitialisationJustOneTime)

  void DoRun() override;
};

} // namespace Qelvane
