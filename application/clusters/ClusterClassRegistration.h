#pragma once
// The step that registers every reflected class of both registration lists, list 0 first, each
// parent before its subclasses, before the first data file names one.
#include "application/clusters/ClusterInitialisationJustOneTime.h"

namespace Qelvane {

class TClusterClassRegistration : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterClassRegistration, TClusterInitialisationJustOneTime)

  // Registers the classes of list 0, then of list 1.
  void DoRun() override;
};

} // namespace Qelvane
