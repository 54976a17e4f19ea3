#include "application/clusters/ClusterConfigForm.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterConfigForm, 0, &TClusterConfigForm::RegisterProperties)

void TClusterConfigForm::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterConfigForm;
  ClusterDetail::RegisterField(metaClass, "ClusterConfig", &Self::ClusterConfig);
  ClusterDetail::RegisterField(metaClass, "SubCluster", &Self::SubCluster);
  ClusterDetail::RegisterField(metaClass, "ShowConfigFormOption", &Self::ShowConfigFormOption);
  ClusterDetail::RegisterField(metaClass, "LaunchOutgameIfNotShownOption",
                               &Self::LaunchOutgameIfNotShownOption);
}

void TClusterConfigForm::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  HasRun = true;
  if (SubCluster) {
    SubCluster->Run();
  }
}

void TClusterConfigForm::DoCleanUp() {
  if (HasRun && SubCluster) {
    SubCluster->CleanUp();
  }
  TClusterInitialisationJustOneTime::DoCleanUp();
}

} // namespace Qelvane
