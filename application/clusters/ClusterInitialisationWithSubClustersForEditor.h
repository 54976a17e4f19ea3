#pragma once
// A list of editor-only steps. The engine runs without the editor, so running it does nothing and
// its clean-up then finds nothing to undo; data may still describe it ("LoadItIfInGenerateAll").
#include "application/clusters/ClusterInitialisationWithSubClusters.h"

namespace Qelvane {

class TClusterInitialisationWithSubClustersForEditor
    : public TClusterInitialisationWithSubClusters {
  QEL_DECLARE_CLASS(TClusterInitialisationWithSubClustersForEditor,
                    TClusterInitialisationWithSubClusters)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Nothing runs: neither the sub-clusters nor the step's own work.
  void Run() override {}

  bool LoadItIfInGenerateAll = false;
};

} // namespace Qelvane
