#pragma once
// The step around the configuration form: it runs its sub-cluster and cleans it up only when it
// ran it. Its other properties are read by the front end through the references it keeps.
#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "application/clusters/DataOnlyClusters.h"

namespace Qelvane {

class TClusterConfigForm : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterConfigForm, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Marks the step as run, then runs "SubCluster" (when set).
  void DoRun() override;
  // Cleans "SubCluster" up when the step ran.
  void DoCleanUp() override;

  refptr<TClusterConfig> ClusterConfig;
  refptr<TClusterInitialisation> SubCluster;
  TQelString<char> ShowConfigFormOption;
  TQelString<char> LaunchOutgameIfNotShownOption;

private:
  bool HasRun = false;
};

} // namespace Qelvane
