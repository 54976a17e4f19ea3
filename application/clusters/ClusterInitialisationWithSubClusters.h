#pragma once
// A step made of steps: its sub-clusters run in list order before its own work and are cleaned up
// in reverse after its own clean-up. Data fills "SubClusterList"; "DisableSubCluster" keeps the
// list from running while the step's own work and hooks still do.
#include "application/clusters/ClusterInitialisation.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

class TClusterInitialisationWithSubClusters : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationWithSubClusters, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterInitialisationWithSubClusters() = default;
  // Releases the list from the last entry to the first; nothing is cleaned up.
  ~TClusterInitialisationWithSubClusters() override;

  // Hooks around the list's run and clean-up; empty here.
  virtual void BeforeSubClustersRun() {}
  virtual void AfterSubClustersRun() {}
  virtual void BeforeSubClustersCleanUp() {}
  virtual void AfterSubClustersCleanUp() {}

  // Runs the sub-clusters in order (an already run one is reported and skipped), then this one.
  void Run() override;
  // Cleans this one up, then the sub-clusters from the last to the first.
  void CleanUp() override;

  // Appends a counted reference to the list.
  void AddSubCluster(TClusterInitialisation *cluster);
  // Releases every reference and empties the list.
  void ClearSubClusters();

  evector<refptr<TClusterInitialisation>> SubClusterList;
  bool DisableSubCluster = false;

protected:
  // Runs one entry (position counted from 1) unless it is already run.
  void RunSubCluster(TClusterInitialisation *cluster, std::size_t position);
};

} // namespace Qelvane
