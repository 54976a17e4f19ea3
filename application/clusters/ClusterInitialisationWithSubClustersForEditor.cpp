#include "application/clusters/ClusterInitialisationWithSubClustersForEditor.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterInitialisationWithSubClustersForEditor, 0,
                    &TClusterInitialisationWithSubClustersForEditor::RegisterProperties)

void TClusterInitialisationWithSubClustersForEditor::RegisterProperties(
    RTTI::TMetaClass *metaClass) {
  ClusterDetail::RegisterBoolField(metaClass, "LoadItIfInGenerateAll",
                                   &TClusterInitialisationWithSubClustersForEditor::LoadItIfInGenerateAll);
}

} // namespace Qelvane
