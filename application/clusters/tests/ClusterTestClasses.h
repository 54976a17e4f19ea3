#pragma once
// Clusters for the cluster tests: each logs its steps into a shared journal and can be told to
// throw from its run or clean-up.
#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "application/clusters/ClusterInitialisationWithSubClusters.h"

#include <functional>
#include <string>

namespace Qelvane::ClusterTest {

std::string &Journal();

class TLoggingCluster : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TLoggingCluster, TClusterInitialisation)
  void DoRun() override;
  void DoCleanUp() override;
  std::string Name = "?";
  std::function<void()> RunFailure;
  std::function<void()> CleanUpFailure;
};

class TLoggingOneTimeCluster : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TLoggingOneTimeCluster, TClusterInitialisationJustOneTime)
  void DoRun() override;
  void DoCleanUp() override;
  std::function<void()> RunFailure;
};

class TLoggingParentCluster : public TClusterInitialisationWithSubClusters {
  QEL_DECLARE_CLASS(TLoggingParentCluster, TClusterInitialisationWithSubClusters)
  void DoRun() override { Journal() += "P+"; }
  void DoCleanUp() override { Journal() += "P-"; }
  void BeforeSubClustersRun() override { Journal() += "<"; }
  void AfterSubClustersRun() override { Journal() += ">"; }
  void BeforeSubClustersCleanUp() override { Journal() += "["; }
  void AfterSubClustersCleanUp() override { Journal() += "]"; }
};

} // namespace Qelvane::ClusterTest
